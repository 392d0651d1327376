#pragma once

#include "support/game/ScreenProbe.h"
#include "support/game/TitleLaunch.h"

#include "hangar/PlaneConfigScene.h"
#include "shell/ModalLayer.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"

#include "core/BackKey.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <string>

/// A launch that has reached the hangar the way a player does (title, start), for the shops
/// and their pop-ups; the profile is read and set through the real store.
class ShopLaunch : public TitleLaunch {
protected:
    static constexpr int kFadeFrames = 30;   // 0.5 s
    static constexpr int kSettleFrames = 40; // a pop-up's fade and a little more

    void SetUp() override {
        TitleLaunch::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        stepFrames(60); // the title's buttons are in place
        ASSERT_TRUE(screenprobe::tap(*game, "Button_start"));
        ASSERT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [] { return hangar() != nullptr; }));
        stepFrames(5);
    }

    static PlaneConfigScene* hangar() {
        return screenprobe::screen<PlaneConfigScene>("PlaneConfigScene");
    }
    static LevelManager* profile() { return LevelManager::sharedLevelManager(); }
    static engine::Scene* scene() { return engine::Director::getInstance()->getRunningScene(); }

    static EncryptValueInt* cellOf(int value) {
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(value);
        return cell;
    }
    static void setWallet(int stamina, int coins, int crystals) {
        profile()->gConfig_setTiLi(cellOf(stamina));
        profile()->gConfig_setCoin(cellOf(coins));
        profile()->gConfig_setCrystal(cellOf(crystals));
    }
    static int stamina() { return profile()->gConfig_returnTiLi()->getValue(); }
    static int coins() { return profile()->gConfig_returnCoin()->getValue(); }
    static int crystals() { return profile()->gConfig_returnCrystal()->getValue(); }

    /// The pop-up in front, if it is of class T.
    template <class T> static T* front() { return dynamic_cast<T*>(ModalLayer::topModal()); }
    /// Whether a pop-up of class T is anywhere in the running scene.
    template <class T> static bool onStage() {
        bool found = false;
        engine::Scene* running = scene();
        if (!running) {
            return false;
        }
        for (engine::Node* holder : running->getChildren()) {
            if (dynamic_cast<T*>(holder)) {
                found = true;
            }
            for (engine::Node* child : holder->getChildren()) {
                if (dynamic_cast<T*>(child)) {
                    found = true;
                }
            }
        }
        return found;
    }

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
    static std::string textOf(const char* key) {
        return StringHelper::getInstance()->getString(key);
    }

    /// A tap on the screen centre of `widget` (none when null: the test fails).
    void tapOnScreen(engine::ui::Widget* widget) {
        ASSERT_NE(widget, nullptr);
        const engine::Size& size = widget->getContentSize();
        game->harness.tap(
            widget->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        stepFrames(1);
    }
    /// The widget `name` inside the widget `parent` of the pop-up in front.
    static engine::ui::Widget* inFront(const std::string& parent, const std::string& name) {
        ModalLayer* modal = ModalLayer::topModal();
        if (!modal) {
            return nullptr;
        }
        engine::ui::Widget* outer = engine::ui::Helper::seekWidgetByName(modal->getRoot(), parent);
        return outer ? engine::ui::Helper::seekWidgetByName(outer, name) : nullptr;
    }
    static engine::ui::Widget* inFront(const std::string& name) {
        ModalLayer* modal = ModalLayer::topModal();
        return modal ? engine::ui::Helper::seekWidgetByName(modal->getRoot(), name) : nullptr;
    }

    /// The top bar button `name` of the hangar, tapped, and the pop-up's fade waited for.
    void openFromTopBar(const char* name) {
        ASSERT_NE(hangar(), nullptr);
        tapOnScreen(engine::ui::Helper::seekWidgetByName(hangar()->getTopBar(), name));
        stepFrames(kSettleFrames);
    }
    /// Whatever is in front goes the way the back key sends it, then the fade.
    void pressBack() {
        engine::pressBackKey();
        stepFrames(kSettleFrames);
    }
    /// Closes every pop-up with the back key.
    void closeAll() {
        for (int i = 0; i < 5 && ModalLayer::topModal(); ++i) {
            pressBack();
        }
    }
};
