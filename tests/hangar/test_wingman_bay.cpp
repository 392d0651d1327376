// The wingman bay played through taps from a seeded profile: unlock conditions and prices, the
// carousel and its pause, deploy and withdraw, level-ups, the back key, stored values that are
// out of range, and the deployed wingman in the next battle.
#include "support/game/ScreenPixels.h"
#include "support/game/ScreenProbe.h"
#include "support/game/TitleLaunch.h"

#include "battle/GameLayer.h"
#include "battle/GameScene.h"
#include "battle/LiaoJiModel.h"
#include "battle/Player.h"
#include "battle/PlayerLiaoji.h"
#include "hangar/PlaneConfigLiaoJiScene.h"
#include "hangar/PlaneConfigScene.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"
#include "storage/ProfileKeys.h"
#include "vocabulary/TextKeys.h"

#include "core/BackKey.h"
#include "core/Director.h"
#include "scene/TransitionScene.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace {

using Bay = PlaneConfigLiaoJiScene;

// The counts below assume 60 frames to the second, so this is half a second.
constexpr int kFadeFrames = 30;
// Longer than a fade; the tests step this many frames after a tap before they read a window or
// take a picture.
constexpr int kSettleFrames = 40;
constexpr int kMoveFrames = 60;  // 1.0 s
constexpr int kPauseFrames = 66; // 1.1 s

/// Where the screenshots go: beside the test run, to be looked at.
std::string shotPath(const std::string& name) {
    // A folder that is already there is no error, so each test can call this without checking.
    std::filesystem::create_directories("screens");
    return (std::filesystem::current_path() / "screens" / name).string();
}

// Drives the real bay by taps and reads back what stands on screen and what is stored. The stored
// state lives in the LevelManager singleton and the local storage, so a test sets up the profile
// first and then calls openBay, which builds the screen from it.
class WingmanBay : public TitleLaunch {
protected:
    static LevelManager* lm() { return LevelManager::sharedLevelManager(); }
    // Null until the bay is the current screen, so the helpers below check it before they use it.
    static Bay* bay() { return screenprobe::screen<Bay>("PlaneConfigLiaoJiScene"); }
    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    // While screens change, the running scene is the transition itself, not the bay or the hangar.
    static bool fading() { return dynamic_cast<engine::TransitionScene*>(running()) != nullptr; }

    static void setCrystals(int crystals) {
        // The balance is handed over in an EncryptValueInt cell, not as a plain int, and
        // crystals() unwraps it the same way.
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(crystals);
        lm()->gConfig_setCrystal(cell);
    }
    static int crystals() { return lm()->gConfig_returnCrystal()->getValue(); }
    static std::string shown() { return localStorageGetItem(profile_key::kWingmanCurrent); }
    // Takes raw text so that a test can store something no tap would produce, such as "abc". It
    // changes storage alone; the bay picks the value up at the next openBay.
    static void show(const std::string& stored) {
        localStorageSetItem(profile_key::kWingmanCurrent, stored);
    }

    /// The bay as the hangar opens it, after its fade.
    void openBay() {
        // Several tests reopen the bay while one is already showing. Without the old scene to
        // compare with, the wait below could end at once on the old bay, which was built from the
        // old profile.
        engine::Scene* before = running();
        // A failed ASSERT here leaves openBay but not the test that called it, so a test that uses
        // bay() directly may need its own check.
        ASSERT_TRUE(navigateTo(scenes::kWingmanBay));
        ASSERT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [before] {
            return running() != before && !fading() && bay() != nullptr;
        }));
        stepFrames(1);
    }

    engine::ui::Widget* find(const char* name) const {
        return bay() ? engine::ui::Helper::seekWidgetByName(bay()->getRoot(), name) : nullptr;
    }
    /// The centre of `name` on the 1080 x 1920 screen.
    engine::Vec2 onScreen(const char* name) const {
        // A missing widget gets a point far off the screen, so onStage answers false for it just
        // as for a widget parked outside, and a tap on it lands nowhere near the other buttons.
        engine::ui::Widget* w = find(name);
        if (!w) {
            return engine::Vec2(-9999, -9999);
        }
        const engine::Size& size = w->getContentSize();
        // The point is counted from the widget's lower left corner, so half the size is the centre
        // whatever the anchor point is.
        return w->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    /// A finger on `name` where it is drawn, as a player taps it.
    void tap(const char* name) {
        game->harness.tap(onScreen(name));
        stepFrames(1);
    }
    /// Whether `name` stands on screen (its centre inside the 1080 x 1920 screen).
    bool onStage(const char* name) const {
        const engine::Vec2 p = onScreen(name);
        return p.x >= 0 && p.x <= 1080 && p.y >= 0 && p.y <= 1920;
    }
    /// The text in `label` of the panel of wingman i.
    std::string panelText(int i, const char* label) const {
        engine::ui::Widget* panel = bay() ? bay()->getPanel(i) : nullptr;
        auto* text = dynamic_cast<engine::ui::Text*>(
            panel ? engine::ui::Helper::seekWidgetByName(panel, label) : nullptr);
        return text ? text->getString() : "<none>";
    }
    std::string buttonPrice(const char* button) const {
        // The unlock and the level-up button each hold a label of this name, so the search starts
        // at the button and not at the root of the bay.
        engine::ui::Widget* b = find(button);
        auto* text = dynamic_cast<engine::ui::Text*>(
            b ? engine::ui::Helper::seekWidgetByName(b, "Label_info_0") : nullptr);
        return text ? text->getString() : "<none>";
    }
    /// The wingman whose model stands in the centre of the screen; -1 when none does.
    int centred() const {
        for (int i = 0; i < Bay::kWingmanCount; ++i) {
            LiaoJiModel* model = bay() ? bay()->getModel(i) : nullptr;
            // 540 is the middle of the 1080 wide screen, and half a pixel is allowed for rounding
            // in the conversion. While the carousel moves no model passes this test unless it is
            // just crossing the middle.
            if (model && std::abs(screenpixels::onScreen(model).x - 540) < 0.5f) {
                return i;
            }
        }
        return -1;
    }

    static std::string frontWindowText() { return screenprobe::frontWindowText(); }
    static std::string textOf(const char* key) {
        return StringHelper::getInstance()->getString(key);
    }
    void closeWindows() { screenprobe::closePopups(*game, kSettleFrames, 3); }
    bool played(const std::string& cue) const { return TitleLaunch::played(cue); }
    int timesPlayed(const std::string& effect) const {
        int n = 0;
        for (const std::string& e : audio->playedEffects()) {
            // The comparison counts as 1 or 0, so n grows by one for each equal name.
            n += e == effect;
        }
        return n;
    }
};

TEST_F(WingmanBay, AfterAResetShowsWingmanZeroLockedWithItsFigures) {
    // Stage 4 is where the guide would lead to the free wingman, yet without the levels for it no
    // step may appear.
    lm()->gConfig_setNewuserguideType(4);
    openBay();
    ASSERT_NE(bay(), nullptr);
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(centred(), 0);
    EXPECT_TRUE(played("music/voice_liaoji_01.mp3"));
    // Too few levels for the free wingman: the guide waits.
    EXPECT_EQ(screenprobe::guideStepShown(), 0);
    EXPECT_TRUE(onStage("Button_unlock"));
    for (const char* hidden : {"Button_shengji", "Button_chuzhan", "Button_chuzhan_no"}) {
        EXPECT_FALSE(onStage(hidden)) << hidden;
    }
    // Slots are compared as centres: onScreen gives the middle of the button and kMainSlot is the
    // place it must hold.
    EXPECT_EQ(onScreen("Button_unlock"), Bay::kMainSlot);
    EXPECT_EQ(panelText(0, "Label_level"), "Lv. 1");
    EXPECT_EQ(panelText(0, "Label_shuxing02"), "10");
    EXPECT_EQ(buttonPrice("Button_unlock"), "0");
    // This button is off the screen here, but find goes by name and not by position, so its price
    // can still be read.
    EXPECT_EQ(buttonPrice("Button_shengji"), "50");
    // The panels waiting off screen show their own wingmen's figures too.
    EXPECT_EQ(panelText(1, "Label_level"), "Lv. 31");
    // The figure is the level times a factor of the wingman: 1 x 10 for wingman 0, and 41 x 12 =
    // 492 for wingman 2.
    EXPECT_EQ(panelText(2, "Label_shuxing02"), "492");

    stepFrames(kSettleFrames);
    screenpixels::take().write(shotPath("wingman_bay_locked.png"));
}

// One try at unlocking: the profile before the tap, the message expected and the balance left. A
// refusal must leave the crystals as they were.
struct UnlockCase {
    int wingman;
    int completed;
    int crystals;
    const char* refusal; // null: unlocked
    int crystalsAfter;
};

TEST_F(WingmanBay, UnlockAsksForEnoughLevelsThenForCrystals) {
    // The rows stand on both sides of each limit: 3 levels and no charge, 30 levels and 200
    // crystals, 40 levels and 300 crystals. With 29 levels and 5000 crystals the answer is about
    // levels, with 30 and 199 about crystals. The last row pays 300 out of 350 and keeps 50.
    const UnlockCase cases[] = {
        {0, 2, 1000, text_key::kNeedPass3, 1000},
        {0, 3, 0, nullptr, 0},
        {1, 29, 5000, text_key::kNeedPass30, 5000},
        {1, 30, 199, text_key::kNotCrystal, 199},
        {1, 30, 200, nullptr, 0},
        {2, 39, 5000, text_key::kNeedPass40, 5000},
        {2, 41, 299, text_key::kNotCrystal, 299},
        {2, 40, 350, nullptr, 50},
    };
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "wingman " << c.wingman << ", level " << c.completed
                                        << ", crystals " << c.crystals);
        // The rows share one profile, and an earlier row may have unlocked this wingman, so the
        // lock is put back first.
        lm()->gConfig_setLiaoji_Lock(c.wingman, 0);
        lm()->gConfig_setComplateLevel(c.completed);
        setCrystals(c.crystals);
        show(std::to_string(c.wingman));
        openBay();
        tap("Button_unlock");
        stepFrames(kSettleFrames);
        EXPECT_EQ(crystals(), c.crystalsAfter);
        // The top bar is read as well as the stored balance, since a purchase that changed storage
        // without redrawing the label would otherwise pass.
        auto* topBarCrystals = dynamic_cast<engine::ui::Text*>(
            engine::ui::Helper::seekWidgetByName(bay()->getTopBar(), "Label_crystal"));
        ASSERT_NE(topBarCrystals, nullptr);
        EXPECT_EQ(topBarCrystals->getString(), std::to_string(c.crystalsAfter));
        if (c.refusal) {
            EXPECT_EQ(frontWindowText(), textOf(c.refusal));
            EXPECT_EQ(lm()->gConfig_getLiaoji_Lock(c.wingman), 0);
            EXPECT_TRUE(onStage("Button_unlock"));
            // The refusal window has to go before the next row, which expects to find its own
            // message or no window at all.
            closeWindows();
        } else {
            EXPECT_EQ(frontWindowText(), "<no window>");
            EXPECT_EQ(lm()->gConfig_getLiaoji_Lock(c.wingman), 1);
            EXPECT_FALSE(onStage("Button_unlock"));
            EXPECT_TRUE(onStage("Button_shengji"));
            EXPECT_EQ(onScreen("Button_chuzhan"), Bay::kDeploySlot);
        }
    }
    // The count runs over all rows: three of them have no refusal, so the sound must have come
    // once for each unlock and not for a refusal.
    EXPECT_EQ(timesPlayed("music/effect_upgrade.mp3"), 3);
}

TEST_F(WingmanBay, AnUnlockDuringTheGuideEndsItAndPointsAtTheDeployButton) {
    // Three levels are just enough for wingman 0, so this time the guide does start.
    lm()->gConfig_setComplateLevel(3);
    lm()->gConfig_setNewuserguideType(4);
    show("2"); // the bay opens on the free first wingman all the same
    openBay();
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(screenprobe::guideStepShown(), 23);
    // The talk has to be played through first; the highlighted area is checked and tapped after
    // it.
    ASSERT_TRUE(screenprobe::runGuideTalk(*game));
    // The area runs from x = 340 to 740, so its middle is 540, the middle of the screen, where the
    // unlock button stands.
    EXPECT_EQ(screenprobe::guideHighlight()->getRect(), engine::Rect(340, 80, 400, 140));
    tap("Button_unlock");
    EXPECT_EQ(lm()->gConfig_getLiaoji_Lock(0), 1);
    // The stage moves on with the unlock itself, before the deploy button is tapped, so step 24
    // already belongs to stage 5.
    EXPECT_EQ(lm()->gConfig_getNewuserguideType(), 5);
    EXPECT_EQ(screenprobe::guideStepShown(), 24);
    ASSERT_TRUE(screenprobe::runGuideTalk(*game));
    EXPECT_EQ(screenprobe::guideHighlight()->getRect(), engine::Rect(40, 107, 240, 90));
    tap("Button_chuzhan");
    EXPECT_EQ(lm()->gConfig_getLiaoji_ShangChang(0), 1);
    EXPECT_EQ(screenprobe::guideHighlight(), nullptr);
}

TEST_F(WingmanBay, AStageFourPlayerWithTheWingmanAlreadyFinishesTheGuideOnEntering) {
    lm()->gConfig_setComplateLevel(3);
    // With wingman 0 already open there is no unlock left to teach, so the stage goes from 4 to 5
    // without showing a step.
    lm()->gConfig_setLiaoji_Lock(0, 1);
    lm()->gConfig_setNewuserguideType(4);
    openBay();
    EXPECT_EQ(screenprobe::guideStepShown(), 0);
    EXPECT_EQ(lm()->gConfig_getNewuserguideType(), 5);
}

TEST_F(WingmanBay, TheCarouselStepsWrapsAndIgnoresTapsWhileMoving) {
    openBay();
    tap("Button_right");
    // The right arrow lowers the number, so from 0 it wraps to 2. The choice is stored as soon as
    // the tap is taken, long before the move ends.
    EXPECT_EQ(shown(), "2");
    EXPECT_TRUE(played("music/voice_liaoji_03.mp3"));
    EXPECT_FALSE(bay()->areArrowsEnabled());
    stepFrames(20);
    tap("Button_right"); // in the middle of the move
    tap("Button_left");
    EXPECT_EQ(shown(), "2");
    // With the frame that each tap steps itself, this comes to 1 + 20 + 1 + 1 + 40 = 63 frames
    // since the first tap. That is past the move of 60 and short of the pause of 66, so the model
    // has arrived while the arrows are still off.
    stepFrames(kMoveFrames - 20);
    EXPECT_EQ(centred(), 2);
    EXPECT_EQ(panelText(2, "Label_level"), "Lv. 41");
    engine::ui::Widget* panel = bay()->getPanel(2);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(screenpixels::onScreen(panel, engine::Vec2(panel->getContentSize().width / 2,
                                                         panel->getContentSize().height / 2)),
              Bay::kPanelCentre);
    EXPECT_FALSE(bay()->areArrowsEnabled()); // 1.0 s in; the pause lasts 1.1 s
    // Six more frames make 69, past the end of the pause.
    stepFrames(kPauseFrames - kMoveFrames);
    EXPECT_TRUE(bay()->areArrowsEnabled());

    // Three steps either way come back round.
    const struct {
        const char* arrow;
        const char* shows;
    } steps[] = {{"Button_right", "1"},
                 {"Button_right", "0"},
                 {"Button_left", "1"},
                 {"Button_left", "2"},
                 {"Button_left", "0"}};
    // Starting from 2, the right arrow goes down to 1 and 0, and the left arrow goes up through 1
    // and 2 and wraps to 0. Each step waits out the full pause, or the next tap would be ignored.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.arrow);
        tap(s.arrow);
        stepFrames(kPauseFrames);
        EXPECT_EQ(shown(), s.shows);
        EXPECT_EQ(centred(), std::stoi(s.shows));
    }
}

TEST_F(WingmanBay, AFingerTurnsOnlyTheModelInTheCentre) {
    show("1");
    openBay();
    stepFrames(kSettleFrames);
    // The finger goes down on the model in the middle of the screen, moves once and lifts, and one
    // frame is stepped afterwards.
    auto drag = [this](engine::Vec2 by) {
        const engine::Vec2 from(540, 1000);
        game->harness.touchBegan(from);
        game->harness.touchMoved(from + by);
        game->harness.touchEnded(from + by);
        stepFrames(1);
    };
    // All three rotations are taken before the first drag, as the test must show that the two
    // neighbours keep theirs.
    const engine::Vec3 before[] = {bay()->getModel(0)->getRotation3D(),
                                   bay()->getModel(1)->getRotation3D(),
                                   bay()->getModel(2)->getRotation3D()};
    drag(engine::Vec2(50, 25));
    const engine::Vec3 turned = bay()->getModel(1)->getRotation3D();
    // The turntable's 0.2 degrees per unit apply here: 25 upwards gives 5 of pitch and 50 sideways
    // gives 10 of heading.
    EXPECT_FLOAT_EQ(turned.x, before[1].x + 5);
    EXPECT_FLOAT_EQ(turned.y, before[1].y + 10);
    EXPECT_FLOAT_EQ(turned.z, before[1].z);
    for (int i : {0, 2}) {
        EXPECT_EQ(bay()->getModel(i)->getRotation3D(), before[i]) << "wingman " << i;
    }

    // While the carousel moves no model stands in the centre, and none turns.
    tap("Button_right");
    // Ten frames into a move of 60, the model that leaves (1) and the one that arrives (0) are
    // both away from the centre, so both are compared.
    stepFrames(10);
    drag(engine::Vec2(50, 25));
    EXPECT_EQ(bay()->getModel(1)->getRotation3D(), turned);
    EXPECT_EQ(bay()->getModel(0)->getRotation3D(), before[0]);
}

TEST_F(WingmanBay, DeployingOneLeavesTheOthersAlone) {
    // Wingman 1 stays locked; from 0 the right arrow leads straight to 2, so the test never has to
    // stop at 1.
    for (int i : {0, 2}) {
        lm()->gConfig_setLiaoji_Lock(i, 1);
    }
    openBay();
    tap("Button_chuzhan");
    stepFrames(kSettleFrames);
    EXPECT_EQ(frontWindowText(), textOf(text_key::kLiaoJiChuZhan));
    // Deploying opens a message window, which is closed so that the next taps reach the bay.
    closeWindows();
    EXPECT_EQ(onScreen("Button_chuzhan_no"), Bay::kDeploySlot);
    EXPECT_FALSE(onStage("Button_chuzhan"));
    tap("Button_right");
    stepFrames(kPauseFrames);
    tap("Button_chuzhan");
    stepFrames(kSettleFrames);
    closeWindows();
    // Each wingman has its own flag, so deploying 2 must not withdraw 0: both are out at the same
    // time.
    EXPECT_EQ(lm()->gConfig_getLiaoji_ShangChang(0), 1);
    EXPECT_EQ(lm()->gConfig_getLiaoji_ShangChang(2), 1);
    EXPECT_EQ(lm()->gConfig_getLiaoji_ShangChang(1), 0);
    screenpixels::take().write(shotPath("wingman_bay_deployed.png"));

    tap("Button_chuzhan_no");
    EXPECT_EQ(lm()->gConfig_getLiaoji_ShangChang(2), 0);
    EXPECT_EQ(lm()->gConfig_getLiaoji_ShangChang(0), 1);
    EXPECT_EQ(onScreen("Button_chuzhan"), Bay::kDeploySlot);
    // Unlike deploying, withdrawing shows no message.
    EXPECT_EQ(frontWindowText(), "<no window>");
}

TEST_F(WingmanBay, LevelsUpWithoutBoundWhileCrystalsLast) {
    lm()->gConfig_setLiaoji_Lock(1, 1);
    show("1");
    // 239 crystals pay for three level-ups at 60 and leave 59, one short of a fourth.
    setCrystals(3 * 60 + 59);
    openBay();
    EXPECT_EQ(buttonPrice("Button_shengji"), "60");
    for (int n = 1; n <= 3; ++n) {
        tap("Button_shengji");
        EXPECT_EQ(lm()->gConfig_getLiaoji_level(1), 31 + n);
    }
    EXPECT_EQ(panelText(1, "Label_level"), "Lv. 34");
    // Wingman 1 has the factor 11: 34 x 11 = 374.
    EXPECT_EQ(panelText(1, "Label_shuxing02"), "374");
    EXPECT_EQ(crystals(), 59);
    tap("Button_shengji");
    stepFrames(kSettleFrames);
    EXPECT_EQ(frontWindowText(), textOf(text_key::kNotCrystal));
    EXPECT_EQ(lm()->gConfig_getLiaoji_level(1), 34);
    EXPECT_EQ(crystals(), 59);
    closeWindows();

    // Far past any level a table would hold; the figure is the level times 11.
    setCrystals(1000);
    lm()->gConfig_setLiaoji_level(1, 999999);
    // The level was written to storage behind the open screen, so the bay is opened again to show
    // it.
    openBay();
    tap("Button_shengji");
    EXPECT_EQ(panelText(1, "Label_level"), "Lv. 1000000");
    EXPECT_EQ(panelText(1, "Label_shuxing02"), "11000000");
    // One level-up at 60 out of 1000; the price is the same at level 999999 as at level 31.
    EXPECT_EQ(crystals(), 940);

    // At the very top nothing is charged for a level that cannot come.
    lm()->gConfig_setLiaoji_level(1, INT_MAX);
    openBay();
    // INT_MAX x 11 is 23622320617, which does not fit in an int, so the figure has to be computed
    // in 64 bits; LL does the same for the expected value.
    EXPECT_EQ(panelText(1, "Label_shuxing02"), std::to_string(INT_MAX * 11LL));
    tap("Button_shengji");
    // The 940 crystals would cover the price of 60, so it is the level limit and not the balance
    // that stops this tap.
    EXPECT_EQ(crystals(), 940);
    EXPECT_EQ(lm()->gConfig_getLiaoji_level(1), INT_MAX);
}

TEST_F(WingmanBay, StoredValuesOutOfRangeShowTheNearestWingman) {
    // Numbers are brought to the nearest end of 0 to 2, even one too long for an integer. Text
    // that is not a whole number counts as 0, so "1.5" shows wingman 0 and not 1.
    const struct {
        const char* stored;
        int shows;
    } cases[] = {{"7", 2}, {"-3", 0}, {"abc", 0}, {"1.5", 0}, {"", 0}, {"99999999999999999999", 2},
                 {"1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored \"" << c.stored << "\"");
        show(c.stored);
        openBay();
        EXPECT_EQ(centred(), c.shows);
        EXPECT_EQ(Bay::returnWhichLiaoJi(), c.shows);
        tap("Button_left");
        // The left arrow goes on from the wingman shown, not from the stored text: "7" shows 2,
        // and one step further stores "0".
        EXPECT_EQ(shown(), std::to_string((c.shows + 1) % 3));
    }

    const struct {
        const char* stored;
        const char* level;
        const char* damage;
    } levels[] = {{"-5", "Lv. 1", "10"}, {"0", "Lv. 1", "10"}, {"junk", "Lv. 1", "10"}};
    for (const auto& c : levels) {
        SCOPED_TRACE(testing::Message() << "level \"" << c.stored << "\"");
        // The keys count wingmen from 1, so "_01" belongs to wingman 0. The text is written
        // straight to storage because the level setter takes a number and could not store "junk".
        localStorageSetItem(std::string(profile_key::kWingmanLevel) + "_01", c.stored);
        lm()->gConfig_setLiaoji_Lock(0, 1);
        // Exactly the price of one level-up for wingman 0.
        setCrystals(50);
        show("0");
        openBay();
        EXPECT_EQ(panelText(0, "Label_level"), c.level);
        EXPECT_EQ(panelText(0, "Label_shuxing02"), c.damage);
        // A level-up goes on from the level shown.
        tap("Button_shengji");
        // "-5" is shown as level 1 and must become 2; counting on from the stored number would
        // give -4.
        EXPECT_EQ(lm()->gConfig_getLiaoji_level(0), 2);
    }
}

TEST_F(WingmanBay, TheBackKeyClosesAWindowFirstThenGoesToTheHangar) {
    // With no level completed the unlock is refused, which is a simple way to get a window on the
    // screen.
    lm()->gConfig_setComplateLevel(0);
    openBay();
    tap("Button_unlock");
    stepFrames(kSettleFrames);
    ASSERT_NE(ModalLayer::topModal(), nullptr);
    engine::pressBackKey();
    stepFrames(kSettleFrames);
    EXPECT_EQ(ModalLayer::topModal(), nullptr);
    // The first press must be used up by the window; if it also reached the bay, the player would
    // be sent out of it.
    EXPECT_NE(bay(), nullptr);

    engine::pressBackKey();
    // Leaving takes a fade, so the hangar is awaited for up to 90 frames and counts as reached
    // once the transition is over.
    EXPECT_TRUE(screenprobe::stepUntil(*game, kFadeFrames * 3, [] {
        return !fading() && screenprobe::screen<PlaneConfigScene>("PlaneConfigScene") != nullptr;
    }));
}

TEST_F(WingmanBay, AWingmanDeployedInTheBayFliesInTheNextBattle) {
    // 30 levels and 200 crystals are exactly what wingman 1 asks for.
    lm()->gConfig_setComplateLevel(30);
    setCrystals(200);
    show("1");
    openBay();
    tap("Button_unlock");
    stepFrames(kSettleFrames);
    tap("Button_chuzhan");
    stepFrames(kSettleFrames);
    closeWindows();
    ASSERT_EQ(lm()->gConfig_getLiaoji_ShangChang(1), 1);

    // The battle reads its level from the profile, so type and number are set before the screen is
    // entered.
    lm()->gConfig_setLevelType(1);
    lm()->gConfig_setCurrentLevel(1);
    ASSERT_TRUE(navigateTo(scenes::kBattle));
    auto battle = [] { return screenprobe::screen<GameScene>("GameScene"); };
    ASSERT_TRUE(screenprobe::stepUntil(*game, kMaxFrames,
                                       [&] { return !fading() && battle() != nullptr; }));
    // The positions are compared after these three seconds, when the player's plane has come to
    // its place.
    stepFrames(3 * 60); // the fly-in
    GameLayer* layer = battle()->getGameLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getPlayer(), nullptr);
    // The other two places stay empty, which shows that the flag of each wingman decides and not
    // merely that one is deployed.
    EXPECT_EQ(layer->getWingman(0), nullptr);
    EXPECT_EQ(layer->getWingman(2), nullptr);
    PlayerLiaoji* wingman = layer->getWingman(1);
    ASSERT_NE(wingman, nullptr);
    EXPECT_EQ(wingman->getWingmanKind(), PlayerLiaoji::kWingman1);
    // The wingman keeps a fixed offset from the player, so its expected place is worked out from
    // where the player is now.
    const engine::Vec2 beside =
        layer->getPlayer()->getPosition() + PlayerLiaoji::placeOf(PlayerLiaoji::kWingman1);
    EXPECT_FLOAT_EQ(wingman->getPositionX(), beside.x);
    EXPECT_FLOAT_EQ(wingman->getPositionY(), beside.y);
    // And it is drawn: hiding it takes pixels off the screen around it.
    EXPECT_GT(screenpixels::pixelsDrawnBy(
                  wingman, screenpixels::around(screenpixels::onScreen(wingman), 120)),
              50);
    screenpixels::take().write(shotPath("battle_with_wingman.png"));
}

} // namespace
