#pragma once

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/FileUtils.h"
#include "scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "ui/ActionManagerEx.h"
#include "ui/GUIReader.h"
#include "ui/Widget.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

/// A running scene, an asset folder of its own (with the built assets behind it, for the
/// font) and the UI singletons reset after each test.
class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({assets.path(), VANTOR_TEST_ASSETS});
        scene = runScene();
    }
    void TearDown() override {
        engine::ui::ActionManagerEx::destroyInstance();
        engine::ui::GUIReader::destroyInstance();
        EngineFixture::TearDown();
        engine::FileUtils::destroyInstance();
    }

    /// A w x h opaque PNG named `name` in the test's asset folder.
    void writePng(const std::string& name, int w, int h) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
        ASSERT_EQ(IMG_SavePNG(surface, assets.file(name).c_str()), 0);
        SDL_FreeSurface(surface);
    }
    void writeAsset(const std::string& name, const std::string& text) {
        testsupport::writeFile(assets.file(name), text);
    }

    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    static void tap(const engine::Vec2& p) {
        dispatcher()->dispatchTouchBegan(1, p);
        dispatcher()->dispatchTouchEnded(1, p);
    }

    /// Records the touch events of `widget` as "name:PHASE".
    void record(engine::ui::Widget* widget) {
        widget->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                static const char* const names[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
                auto* w = static_cast<engine::ui::Widget*>(sender);
                events.push_back(w->getName() + ":" + names[static_cast<int>(type)]);
            });
    }

    testsupport::TempDir assets;
    engine::Scene* scene = nullptr;
    std::vector<std::string> events;
};
