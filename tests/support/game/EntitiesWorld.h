#pragma once

#include "battle/AirCraft.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <string>

class LevelManager;

namespace engine {
class Layer;
class Scene;
} // namespace engine

/// An aircraft with nothing added, for the rules of the base classes.
class TestCraft : public AirCraft {
public:
    static TestCraft* create() { return engine::createAutoreleased<TestCraft>(); }

protected:
    TestCraft() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};

/// A running scene with one layer that both pools use, a fixture folder of small stand-in
/// pictures and models (bullets, marks, missile, hero planes, enemy model 1 colour 1) and a
/// fresh profile store.
class EntitiesWorld : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes `bytes` to `name` under the fixture folder, making its folders.
    void write(const std::string& name, const std::string& bytes);

    testsupport::TempDir dir;
    LevelManager* profile = nullptr;
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
};
