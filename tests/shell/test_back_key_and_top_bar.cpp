// The phone's back key on the hangar-side screens: it closes the pop-up in front, else does the
// screen's own back; on the title it asks before quitting. And the top bar the hangar carries:
// the profile's currencies, refreshed, and the pop-ups of later versions as a notice.
#include "club/MainClubLayer.h"
#include "support/game/ScreenProbe.h"
#include "support/game/TitleLaunch.h"

#include "daily/MainHuoYueLayer.h"
#include "daily/MainTaskLayer.h"
#include "hangar/PlaneConfigScene.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/ProfileKeys.h"
#include "vocabulary/TextKeys.h"

#include "core/BackKey.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "scene/TransitionScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Half a second at 60 frames a second; waits add a frame or two so that a fade has ended before
// the check.
constexpr int kFadeFrames = 30;

LevelManager* lm() {
    return LevelManager::sharedLevelManager();
}

/// The message window in front, or null.
WindowsLayer* frontWindow() {
    return dynamic_cast<WindowsLayer*>(ModalLayer::topModal());
}

// A missing window or label gives "<no window>" rather than an empty string, so a failed
// comparison tells an absent window from a blank text.
std::string windowText() {
    WindowsLayer* window = frontWindow();
    auto* label = window ? dynamic_cast<engine::ui::Text*>(
                               engine::ui::Helper::seekWidgetByName(window, "Label_neirong"))
                         : nullptr;
    return label ? label->getString() : "<no window>";
}

std::string textOf(const char* key) {
    return StringHelper::getInstance()->getString(key);
}

class BackKey : public TitleLaunch {
protected:
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // checked here before stepping a game that may not have started.
    void SetUp() override {
        TitleLaunch::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        stepFrames(60); // the title's buttons are in place
    }

    void press() {
        engine::pressBackKey();
        stepFrames(1);
    }
    // While a fade runs, the running scene is the TransitionScene itself, so the wait passes over
    // it and looks for the named layer only in the scene that follows. It gives up after 90 frames
    // and returns false.
    bool settleOn(const char* screen) {
        return screenprobe::stepUntil(*game, 3 * kFadeFrames, [screen] {
            engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            return scene && !dynamic_cast<engine::TransitionScene*>(scene) &&
                   scene->getChildByName(screen);
        });
    }
    // The ASSERTs end only this helper; after a failure the calling test still runs its next line.
    void toHangar() {
        ASSERT_TRUE(screenprobe::tap(*game, "Button_start"));
        ASSERT_TRUE(settleOn("PlaneConfigScene"));
    }
};

TEST_F(BackKey, OnTheTitleItAsksAndASecondPressLeavesTheGameRunning) {
    press();
    EXPECT_EQ(windowText(), textOf(text_key::kOkExitGame));
    // The comparison above would also hold if the text key were missing and both sides were empty.
    EXPECT_FALSE(windowText().empty());
    press();
    EXPECT_EQ(frontWindow(), nullptr) << "closing: the key no longer reaches it";
    // The window stops being the top modal as soon as it starts to close, but its widgets stay in
    // the scene until the fade is over; only then can the button be gone.
    stepFrames(kFadeFrames + 1);
    EXPECT_EQ(screenprobe::widget("Button_ok"), nullptr);
    EXPECT_NE(title(), nullptr);
    // The title answers the finger again.
    toHangar();
}

TEST_F(BackKey, OnTheHangarItClosesThePopUpFirstThenGoesBack) {
    toHangar();
    ASSERT_TRUE(screenprobe::tap(*game, "Button_huoyue"));
    stepFrames(kFadeFrames + 1);
    ASSERT_NE(dynamic_cast<MainHuoYueLayer*>(ModalLayer::topModal()), nullptr);
    press();
    stepFrames(kFadeFrames + 1);
    EXPECT_EQ(ModalLayer::topModal(), nullptr);
    EXPECT_NE(screenprobe::screen<PlaneConfigScene>("PlaneConfigScene"), nullptr);
    // With no pop-up left in front, the same key now reaches the hangar and leads back to the
    // title.
    press();
    EXPECT_TRUE(settleOn("MainScene"));
}

// The key is pressed two frames into the change from title to hangar. Neither the quit question of
// the old screen nor the back step of the new one may come of it.
TEST_F(BackKey, DuringAFadeItDoesNothing) {
    ASSERT_TRUE(screenprobe::tap(*game, "Button_start"));
    stepFrames(2);
    ASSERT_NE(
        dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()),
        nullptr);
    press();
    ASSERT_TRUE(settleOn("PlaneConfigScene"));
    // Waits for longer than another fade, so a back step that was merely delayed would have left
    // the hangar by now.
    stepFrames(kFadeFrames + 2);
    EXPECT_NE(screenprobe::screen<PlaneConfigScene>("PlaneConfigScene"), nullptr);
    EXPECT_EQ(frontWindow(), nullptr);
}

using TopBar = BackKey;

TEST_F(TopBar, TheTopBarShowsTheProfileAndRefreshesEverySecond) {
    toHangar();
    EXPECT_EQ(screenprobe::text("Label_TiLi"),
              std::to_string(lm()->gConfig_returnTiLi()->getValue()));
    EXPECT_EQ(screenprobe::text("Label_coins"),
              std::to_string(lm()->gConfig_returnCoin()->getValue()));
    EXPECT_EQ(screenprobe::text("Label_crystal"),
              std::to_string(lm()->gConfig_returnCrystal()->getValue()));

    // Seven digits are enough to expose a number printed through a stream's default six-digit
    // precision: 1234567 would come out as 1.23457e+06.
    lm()->gConfig_addCoin(1234567);
    const std::string coins = std::to_string(lm()->gConfig_returnCoin()->getValue());
    // One frame more than the second between two refreshes.
    stepFrames(61);
    EXPECT_EQ(screenprobe::text("Label_coins"), coins) << "whole, never in exponent form";
}

TEST_F(TopBar, ItsPopUpsOpenOrShowANoticeAndChargeNothing) {
    toHangar();
    // Reads the stored coin value rather than the label, so the comparison at the end would notice
    // a charge that the top bar had not yet shown.
    const std::string before =
        DataConfigManager::sharedDataConfigManager()->loadDataFromSql(profile_key::kCoin);
    // The sign-in, the task board and the club open for real and close with the back key.
    for (const char* button : {"Button_huoyue", "Button_renwu", "Button_huodong"}) {
        // Names the button in a failure message, as the three passes share the same checks.
        SCOPED_TRACE(button);
        ASSERT_TRUE(screenprobe::tap(*game, button));
        stepFrames(kFadeFrames + 1);
        ModalLayer* popUp = ModalLayer::topModal();
        ASSERT_NE(popUp, nullptr);
        EXPECT_TRUE(dynamic_cast<MainHuoYueLayer*>(popUp) || dynamic_cast<MainTaskLayer*>(popUp) ||
                    dynamic_cast<MainClubLayer*>(popUp));
        press();
        stepFrames(kFadeFrames + 1);
        EXPECT_EQ(ModalLayer::topModal(), nullptr);
    }
    // The task board needs an owned plane.
    lm()->gConfig_setCurrHero(2);
    // The current plane is now one that the profile is expected not to own, so the button that
    // opened the task board in the loop gives the notice instead.
    ASSERT_TRUE(screenprobe::tap(*game, "Button_renwu"));
    EXPECT_EQ(windowText(), textOf(text_key::kNeedUnlock));
    EXPECT_EQ(DataConfigManager::sharedDataConfigManager()->loadDataFromSql(profile_key::kCoin),
              before);
}

} // namespace
