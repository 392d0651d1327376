#pragma once

#include "support/game/ScreenPixels.h"
#include "support/game/ScreenProbe.h"
#include "support/game/TitleLaunch.h"

#include "battle/Plane.h"
#include "hangar/PlaneConfigScene.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"

#include "core/BackKey.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/Helper.h"
#include "ui/Text.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

/// A launch that has reached the title; each test writes the profile it needs into the real
/// store and then opens the hangar by a scene change, as the title's start button does.
class HangarLaunch : public TitleLaunch {
public:
    static PlaneConfigScene* hangar() {
        return screenprobe::screen<PlaneConfigScene>("PlaneConfigScene");
    }

protected:
    static constexpr int kFadeFrames = 30;   // 0.5 s
    static constexpr int kSettleFrames = 40; // a pop-up's fade and a little more
    static constexpr int kStepFrames = 70;   // a carousel step and its 1.1 s lock

    static LevelManager* profile() { return LevelManager::sharedLevelManager(); }
    static engine::Scene* scene() { return engine::Director::getInstance()->getRunningScene(); }
    static EncryptValueInt* cellOf(int value) {
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(value);
        return cell;
    }
    static int crystals() { return profile()->gConfig_returnCrystal()->getValue(); }
    static bool unlocked(int plane) {
        return profile()->gConfig_returnHeroLocked(plane)->getValue() == 1;
    }

    /// Goes to the screen `layerName` by `name` and waits for its fade to end.
    void open(const char* name, const char* layerName) {
        engine::Scene* before = scene();
        ASSERT_TRUE(navigateTo(name));
        ASSERT_TRUE(settleOn(layerName, before));
    }
    void openHangar() { open(scenes::kHangar, "PlaneConfigScene"); }
    void openHangarOn(int plane) {
        profile()->gConfig_setCurrHero(plane);
        openHangar();
    }
    /// Steps until the layer `layerName` is on a scene other than `before`, then a few frames.
    bool settleOn(const char* layerName, engine::Scene* before = nullptr) {
        const bool reached = screenprobe::stepUntil(*game, kMaxFrames, [&] {
            return scene() != before && scene() && scene()->getChildByName(layerName) != nullptr;
        });
        stepFrames(3);
        return reached;
    }

    /// A tap on the screen centre of `widget`, then one frame; false when there is none.
    bool tapOnScreen(engine::ui::Widget* widget) {
        if (!widget) {
            return false;
        }
        const engine::Size& size = widget->getContentSize();
        game->harness.tap(
            widget->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        stepFrames(1);
        return true;
    }
    /// The hangar's widget `name`, tapped where the player sees it.
    bool tapHangar(const char* name) {
        return hangar() && tapOnScreen(engine::ui::Helper::seekWidgetByName(hangar(), name));
    }

    /// How often the cue `file` has been played so far.
    int playedCount(const std::string& file) const {
        auto effects = audio->playedEffects();
        return static_cast<int>(std::count(effects.begin(), effects.end(), file));
    }

    template <class T> static T* front() { return dynamic_cast<T*>(ModalLayer::topModal()); }
    /// The text of the message window in front; "<no window>" when none is.
    static std::string frontWindowText() {
        auto* window = front<WindowsLayer>();
        if (!window) {
            return "<no window>";
        }
        auto* label = dynamic_cast<engine::ui::Text*>(
            engine::ui::Helper::seekWidgetByName(window->getRoot(), "Label_neirong"));
        return label ? label->getString() : "<no text>";
    }
    static std::string textOf(const std::string& key) {
        return StringHelper::getInstance()->getString(key);
    }
    static std::string numbered(const char* format, int n) {
        char text[64];
        std::snprintf(text, sizeof text, format, n);
        return text;
    }
    void closeAll() {
        for (int i = 0; i < 5 && ModalLayer::topModal(); ++i) {
            engine::pressBackKey();
            stepFrames(kSettleFrames);
        }
    }
    /// Where the player sees the model of plane `index` + 1 (design coordinates).
    static engine::Vec2 modelOnScreen(int index) {
        Plane* plane = hangar() ? hangar()->model(index) : nullptr;
        return plane ? screenpixels::onScreen(plane) : engine::Vec2(-99999, -99999);
    }
    /// The picture of the running scene as `name`.png in the folder VANTOR_SCREENSHOTS names,
    /// to look at; nothing when it is not set.
    static void screenshot(const std::string& name) {
        const char* folder = std::getenv("VANTOR_SCREENSHOTS");
        if (!folder || !*folder) {
            return;
        }
        screenpixels::Shot shot = screenpixels::take();
        if (shot.empty() || !shot.write(std::string(folder) + "/" + name + ".png")) {
            ADD_FAILURE() << "no screenshot " << name;
        }
    }
};
