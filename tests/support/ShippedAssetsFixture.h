#pragma once

#include "support/EngineFixture.h"

#include "base/Math.h"

namespace engine {
class Scene;
namespace ui {
class Widget;
}
} // namespace engine

/// A fresh engine that reads the built asset folder, with a running scene to add to. Every
/// cache the loaders fill (textures, frames, skeletons, layouts, models) is emptied at the end,
/// so each test starts cold and the leak check sees only what the test left.
class ShippedAssetsFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The layout `file` added to the running scene at `at`; null when it cannot be read.
    engine::ui::Widget* load(const char* file, engine::Vec2 at = engine::Vec2(0, 0));

    engine::Scene* scene = nullptr;
};
