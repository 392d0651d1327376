#pragma once

#include "support/game/ScreenProbe.h"
#include "support/game/StoredRows.h"
#include "support/game/TitleLaunch.h"

#include "hangar/PlaneConfigShengXingScene.h"
#include "hangar/PlaneConfigZhanjiScene.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/StockKinds.h"

#include "core/BackKey.h"
#include "ui/Helper.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

/// A launch from the seeded save that opens the level-up or star-up screen on a profile the test
/// sets, and reads them as the player sees them.
class UpgradeLaunch : public TitleLaunch {
protected:
    static constexpr int kSettleFrames = 40; // a fade and a little more

    static LevelManager* profile() { return LevelManager::sharedLevelManager(); }
    static EncryptValueInt* cellOf(int value) {
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(value);
        return cell;
    }
    /// The current plane, its level and stars.
    static void setPlane(int plane, int level, int stars) {
        profile()->gConfig_setCurrHero(plane);
        profile()->gConfig_setHeroDengji(cellOf(level), plane);
        profile()->gConfig_setHeroXingji(cellOf(stars), plane);
        profile()->gConfig_setHeroLocked(cellOf(1), plane);
    }
    static void setWallet(int coins, int crystals) {
        profile()->gConfig_setCoin(cellOf(coins));
        profile()->gConfig_setCrystal(cellOf(crystals));
    }
    static void setMaterials(const std::array<int, 4>& owned) {
        for (int k = 0; k < 4; ++k) {
            profile()->gConfig_setWuPinItems(cellOf(owned[k]), stock_kind::kFirstMaterial + k);
        }
    }
    static std::array<int, 4> materials() {
        std::array<int, 4> owned{};
        for (int k = 0; k < 4; ++k) {
            owned[k] =
                profile()->gConfig_returnWuPinItems(stock_kind::kFirstMaterial + k)->getValue();
        }
        return owned;
    }
    static int coins() { return profile()->gConfig_returnCoin()->getValue(); }
    static int crystals() { return profile()->gConfig_returnCrystal()->getValue(); }
    static int level(int plane) { return profile()->gConfig_returnHeroDengji(plane)->getValue(); }
    static int stars(int plane) { return profile()->gConfig_returnHeroXingji(plane)->getValue(); }

    static PlaneConfigZhanjiScene* levelUpScreen() {
        return screenprobe::screen<PlaneConfigZhanjiScene>(scenes::kFighterBay);
    }
    static PlaneConfigShengXingScene* starUpScreen() {
        return screenprobe::screen<PlaneConfigShengXingScene>(scenes::kStarUp);
    }

    /// The screen `name` through the game's own scene change, its fade passed.
    void open(const char* name) {
        ASSERT_TRUE(navigateTo(name));
        stepFrames(1); // the fade starts: the screen left is no longer the running one
        ASSERT_TRUE(screenprobe::stepUntil(*game, kSettleFrames * 2, [name] {
            return screenprobe::screen<engine::Node>(name) != nullptr;
        })) << name;
        stepFrames(5);
    }
    void tap(const std::string& widget) {
        ASSERT_TRUE(screenprobe::tap(*game, widget)) << widget;
        stepFrames(1);
    }

    /// Where the centre of `widget` is on the screen, in design coordinates.
    static engine::Vec2 onScreen(engine::ui::Widget* widget) {
        const engine::Size& size = widget->getContentSize();
        return widget->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    /// Whether the widget `name` of the running screen is within the 1080 x 1920 screen.
    static bool inReach(const std::string& name) {
        engine::ui::Widget* widget = screenprobe::widget(name);
        if (!widget) {
            return false;
        }
        const engine::Vec2 at = onScreen(widget);
        return at.x >= 0 && at.x <= 1080 && at.y >= 0 && at.y <= 1920;
    }

    static std::string frontWindowText() { return screenprobe::frontWindowText(); }
    static std::string textOf(const char* key) {
        return StringHelper::getInstance()->getString(key);
    }
    /// Closes every pop-up with the back key.
    void closeAll() { screenprobe::closePopups(*game, kSettleFrames); }

    std::vector<std::string> storedProfile() const {
        return testsupport::storedRows(writable.file("vantor.db3"));
    }
};
