// The victory and defeat screens from a seeded save, reached as the battle reaches them: the
// battle's results in the level manager, then the scene change. What they show, what they
// store, where their buttons and the back key lead, and the chest window they open.
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"
#include "support/game/StoredRows.h"
#include "support/game/TitleLaunch.h"

#include "effects/Effect_Box.h"
#include "outcome/GameLoseScene.h"
#include "outcome/GameWinScene.h"
#include "shell/BackKeyRouter.h"
#include "shell/Navigation.h"
#include "shell/SceneRegistry.h"
#include "shell/StringHelper.h"
#include "shell/WindowsEffectLayer.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/StockKinds.h"
#include "vocabulary/TextKeys.h"

#include "core/Director.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/TransitionScene.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The tests count time in frames, so stepFrames(kFramesPerSecond) stands for one second of play,
// the time the stars, the chest count and a closing window are given to settle.
constexpr int kFramesPerSecond = 60;
constexpr const char* kRefusalCue = "music/effect_item_cannot_use.mp3";

// The shared level manager is the channel between a test and the screens: a test writes the
// battle's results and the profile here before the scene change, and reads the outcome back from
// here.
LevelManager* lm() {
    return LevelManager::sharedLevelManager();
}

// Takes the setter as a pointer to member because coins, crystals, stamina and chests are each set
// through a wrapped cell rather than a plain int. A fresh cell is made for each call, so no two
// counters are handed the same one.
void setMasked(void (LevelManager::*set)(EncryptValueInt*), int value) {
    EncryptValueInt* cell = EncryptValueInt::create();
    cell->setValue(value);
    (lm()->*set)(cell);
}
int coins() {
    return lm()->gConfig_returnCoin()->getValue();
}
int chests() {
    return lm()->gConfig_returnBaoXiang()->getValue();
}
std::string storedStars(int level) {
    std::vector<level_UIconfig> list = lm()->getLevel_renwuList_info();
    return static_cast<int>(list.size()) >= level ? list[level - 1].Star : "<none>";
}
std::string storedPassed(int level) {
    std::vector<level_UIconfig> list = lm()->getLevel_renwuList_info();
    return static_cast<int>(list.size()) >= level ? list[level - 1].Ispassed : "<none>";
}
std::string textOf(const char* key) {
    return StringHelper::getInstance()->getString(key);
}
// The number goes into the key, not into the text: format and n make the name of a string, which
// is then looked up. The finished key must fit in 31 characters, or snprintf cuts it and a
// different key is looked up.
std::string formatted(const char* format, int n) {
    char key[32];
    std::snprintf(key, sizeof key, format, n);
    return textOf(key);
}

/// The statistics label of row "Image_p<row>" on the victory screen.
std::string statistic(int row) {
    engine::ui::Widget* image = screenprobe::widget("Image_p" + std::to_string(row));
    auto* label = image ? dynamic_cast<engine::ui::Text*>(
                              engine::ui::Helper::seekWidgetByName(image, "Label_shuxing"))
                        : nullptr;
    return label ? label->getString() : "<none>";
}

/// Big stars lit on the victory screen: shown (with their panel) and fully opaque.
int litStars() {
    int lit = 0;
    for (int i = 1; i <= 3; ++i) {
        engine::ui::Widget* star = screenprobe::widget("Image_star" + std::to_string(i));
        // The star's own flag is not enough, since a star can be flagged visible inside a hidden
        // panel. The opacity test below also leaves out a star that is still fading in, so the
        // count is meaningful once the entrance has finished.
        bool shown = star && star->isVisible() && star->getParent()->isVisible();
        if (shown && star->getDisplayedOpacity() == 255) {
            ++lit;
        }
    }
    return lit;
}

/// A screen that stands in for the level map (built by another part of the game).
struct Battle {
    // The defaults describe a full win of level 1: 30 of 30 destroyed, which rates 3 stars, with
    // nothing collected. A test sets just the fields it is about.
    int level = 1;
    int enemyTotal = 30;
    int killed = 30;
    int crystals = 0;
    int materials = 0;
};

// The tests share one path: fought() fills the level manager, arrive() changes the scene and waits
// for it, and win() or lose() combine what a test needs. Results must be set before the scene
// change, because the screen stores and pays them as it comes up.
class Outcome : public TitleLaunch {
protected:
    void TearDown() override {
        // The registry is shared by the whole process, so it is emptied and then filled with the
        // game's scenes again; entries from one test do not reach the next.
        SceneRegistry::getInstance().clear();
        registerGameScenes();
    }

    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    // While a scene change runs, the running scene is the transition itself and not the screen it
    // leads to.
    static bool fading() { return dynamic_cast<engine::TransitionScene*>(running()) != nullptr; }
    static GameWinScene* victory() { return screenprobe::screen<GameWinScene>("GameWinScene"); }
    static GameLoseScene* defeat() { return screenprobe::screen<GameLoseScene>("GameLoseScene"); }

    /// The battle's results as the battle leaves them, the profile as the map set it.
    static void fought(const Battle& b, int levelType = 1) {
        // Level type 1 is a main level and 2 a side level; with type 2 the side level's number is
        // set separately, through gConfig_setCurrentZhiXianLevel.
        lm()->gConfig_setLevelType(levelType);
        lm()->gConfig_setCurrentLevel(b.level);
        lm()->enemyTotal = b.enemyTotal;
        lm()->killedCount = b.killed;
        lm()->crystalsCollected = b.crystals;
        lm()->materialsCollected = b.materials;
        // The counts live in the shared level manager and would carry over from an earlier battle.
        // A test that wants item uses must therefore set them after calling fought().
        std::fill(std::begin(lm()->itemUses), std::end(lm()->itemUses), 0);
    }

    /// Goes to `screen` and steps until it is on stage after the fade.
    template <class Screen> Screen* arrive(const char* name, Screen* (*probe)()) {
        // One frame is stepped before the wait so that the change can begin; in a test that wins
        // several times, the previous screen of the same class could otherwise satisfy the probe.
        navigateTo(name);
        stepFrames(1);
        // The probe alone would not do, because the new screen can already be found while the fade
        // still runs. This is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value; callers assert on the returned pointer instead.
        EXPECT_TRUE(screenprobe::stepUntil(*game, kMaxFrames,
                                           [probe] { return !fading() && probe() != nullptr; }));
        return probe();
    }
    // Runs the whole path from results to settled screen. Tests that need to act between fought()
    // and the scene change, or to look before the extra second has passed, call the steps
    // themselves.
    GameWinScene* win(const Battle& b, int levelType = 1) {
        fought(b, levelType);
        GameWinScene* screen = arrive(scenes::kVictory, &Outcome::victory);
        stepFrames(kFramesPerSecond); // the stars come in
        return screen;
    }
    // Sets no battle results: a defeat test prepares just the guide stage and the profile values
    // it needs.
    GameLoseScene* lose() { return arrive(scenes::kDefeat, &Outcome::defeat); }

    bool windowSays(const std::string& text) {
        // An empty expected text never matches; otherwise a lookup that came back empty would
        // agree with an empty label and the check would prove nothing.
        return !text.empty() && screenprobe::text("Label_neirong") == text;
    }

    void refuseWritesOf(const std::string& key) const {
        // A test calls this after its setup and its snapshot of the profile, just before the
        // action it examines, so that the setup's own writes still succeed. The ASSERT ends this
        // helper alone, not the test that called it.
        ASSERT_TRUE(testsupport::refuseWritesOf(writable.file("vantor.db3"), key));
    }

    /// Every key and value of the profile's data base.
    std::vector<std::string> storedProfile() const {
        return testsupport::storedRows(writable.file("vantor.db3"));
    }
};

// --- Victory -----------------------------------------------------------------------------------

TEST_F(Outcome, StarsFollowTheShareOfEnemiesDestroyed) {
    struct Case {
        int killed, total, stars;
    };
    // The cases sit on both sides of each step: 12 of 30 is 40% and still 1 star, 13 is about 43%
    // and gives 2; 24 of 30 is 80% and still 2, 25 is about 83% and gives 3. A battle with no
    // enemies, 0 of 0, counts as a full win and must not divide by zero.
    const Case cases[] = {{12, 30, 1}, {13, 30, 2}, {24, 30, 2}, {25, 30, 3}, {0, 0, 3}};
    int level = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.killed) + " of " + std::to_string(c.total));
        Battle b;
        b.level = level;
        b.killed = c.killed;
        b.enemyTotal = c.total;
        GameWinScene* screen = win(b);
        ASSERT_NE(screen, nullptr);
        // The rating is checked in three places that could drift apart: the screen's own value,
        // the stars drawn, and the level's stored record.
        EXPECT_EQ(screen->getStars(), c.stars);
        EXPECT_EQ(litStars(), c.stars);
        EXPECT_EQ(storedStars(level), std::to_string(c.stars));
        EXPECT_EQ(storedPassed(level), "1");
        EXPECT_EQ(statistic(6), std::to_string(c.killed));
        ++level; // each case on a level of its own, never won before
    }
}

TEST_F(Outcome, RandomLowHighDrawsEveryValueOfItsRangeAndNothingElse) {
    struct Case {
        int low, high;
    };
    for (const Case& c : {Case{1, 1}, Case{1, 3}, Case{1, 12}, Case{5, 2}}) {
        std::set<int> seen;
        // With even draws, 2000 tries make it practically impossible to miss one of 12 values, so
        // comparing the whole set is stable although the function is random.
        for (int i = 0; i < 2000; ++i) {
            seen.insert(random_low_high(c.low, c.high));
        }
        std::set<int> expected;
        // For a reversed range such as 5 to 2 the upper end becomes max(5, 2) = 5, so the expected
        // set is {5}: the low bound is returned and nothing below it.
        for (int v = c.low; v <= std::max(c.low, c.high); ++v) {
            expected.insert(v);
        }
        EXPECT_EQ(seen, expected) << c.low << " to " << c.high;
    }
}

TEST_F(Outcome, CrystalsBecomeCoinsTimesABonusFactorUpToTheStars) {
    struct Case {
        int killed;
        std::set<int> allowed;
    };
    // The factor runs from 1 to the stars won. With 30 of 30 destroyed there are 3 stars, so 10
    // crystals pay 10, 20 or 30 coins; with 10 of 30 there is 1 star and the pay is 10 each time.
    for (const Case& c : {Case{30, {10, 20, 30}}, Case{10, {10}}}) {
        std::set<int> seen;
        for (int visit = 0; visit < 12; ++visit) {
            Battle b;
            b.level = 1;
            b.killed = c.killed;
            b.crystals = 10;
            // Read anew on each visit because the coins of the earlier wins stay in the profile;
            // the difference is what this win paid.
            const int before = coins();
            GameWinScene* screen = win(b);
            ASSERT_NE(screen, nullptr);
            const int earned = coins() - before;
            EXPECT_EQ(earned, 10 * screen->getBonusFactor());
            EXPECT_EQ(statistic(5), std::to_string(earned));
            EXPECT_EQ(c.allowed.count(earned), 1u) << earned;
            seen.insert(earned);
        }
        // With three equally likely factors, twelve wins would all agree about once in 177,000
        // runs. The one-star case has a single allowed value and is left out.
        if (c.allowed.size() > 1) {
            EXPECT_GT(seen.size(), 1u) << "the factor varies between wins";
        }
    }
}

TEST_F(Outcome, TheBestStarsAreKeptAndASideLevelLeavesTheMainRecordAlone) {
    // Seeds the records as level, stars, passed: level 3 already has the best rating, level 4 the
    // lowest. The replay of level 3 destroys 5 of 30 for 1 star and must not lower the stored 3,
    // while level 4 must rise from 1 to 3.
    lm()->setLevel_renwuList_info(3, "3", "1");
    lm()->setLevel_renwuList_info(4, "1", "1");
    Battle replay;
    replay.level = 3;
    replay.killed = 5; // 1 star
    ASSERT_NE(win(replay), nullptr);
    EXPECT_EQ(victory()->getPreviousStars(), 3);
    EXPECT_EQ(storedStars(3), "3");

    Battle better;
    better.level = 4; // 3 stars
    ASSERT_NE(win(better), nullptr);
    EXPECT_EQ(storedStars(4), "3");
    EXPECT_EQ(storedPassed(4), "1");

    // A side level played while level 5 is the map's current one: level 5 stays unrated.
    lm()->gConfig_setCurrentZhiXianLevel(1);
    Battle side;
    side.level = 5;
    ASSERT_NE(win(side, 2), nullptr);
    EXPECT_EQ(storedStars(5), "0");
    EXPECT_EQ(storedPassed(5), "0");
}

TEST_F(Outcome, WinningTheNextLevelAdvancesTheCampaignAndAnOlderOneDoesNot) {
    struct Case {
        int completed, level, completedAfter;
    };
    // Progress moves just when the level won is the completed one plus 1: with 4 completed,
    // winning 5 gives 5, while winning 3, 4 or 7 leaves 4. The pairs 0 and 1, and 59 and 60, cover
    // the two ends of the campaign.
    for (const Case& c : {Case{4, 5, 5}, Case{4, 3, 4}, Case{4, 4, 4}, Case{0, 1, 1},
                          Case{59, 60, 60}, Case{4, 7, 4}}) {
        SCOPED_TRACE("completed " + std::to_string(c.completed) + ", won " +
                     std::to_string(c.level));
        // Set again for each case, since a win in the case before may have moved it on.
        lm()->gConfig_setComplateLevel(c.completed);
        Battle b;
        b.level = c.level;
        ASSERT_NE(win(b), nullptr);
        EXPECT_EQ(lm()->gConfig_getComplateLevel(), c.completedAfter);
    }
}

TEST_F(Outcome, GuideStepsPointAtTheWayOnAndTheFirstWinMovesTheGuideOn) {
    struct Case {
        int stage, step, stageAfter;
        const char* button; // what the highlight lies over
    };
    // Winning at stage 1 moves the guide to 2 and at stage 3 to 4, while stage 2 stays where it
    // is. Stage 5 shows no step, which reads as 0, and so has no button to look under.
    for (const Case& c : {Case{1, 15, 2, "Button_jixu"}, Case{2, 18, 2, "Button_qianghua"},
                          Case{3, 20, 4, "Button_jixu"}, Case{5, 0, 5, nullptr}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        lm()->gConfig_setNewuserguideType(c.stage);
        ASSERT_NE(win(Battle{}), nullptr);
        EXPECT_EQ(screenprobe::guideStepShown(), c.step);
        EXPECT_EQ(lm()->gConfig_getNewuserguideType(), c.stageAfter);
        if (!c.button) {
            continue;
        }
        // The guide's talk has to be played through before the highlight is examined.
        ASSERT_TRUE(screenprobe::runGuideTalk(*game));
        engine::ui::Widget* under = screenprobe::widget(c.button);
        ASSERT_NE(under, nullptr);
        const engine::Size& size = under->getContentSize();
        // The button's centre is computed in its own coordinates and converted to world space, so
        // that it can be compared with the highlight's rectangle wherever the button's parents
        // lie.
        const engine::Vec2 centre =
            under->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        EXPECT_TRUE(screenprobe::guideHighlight()->getRect().containsPoint(centre));
    }
}

TEST_F(Outcome, AFirstSideLevelWinOffersItsPlaneAndOkTakesItToTheHangar) {
    lm()->gConfig_setCurrentZhiXianLevel(2);
    // Starts on plane 1 so that the change to plane 7, the one side level 2 offers, can be seen
    // after the OK button.
    lm()->gConfig_setCurrHero(1);
    ASSERT_NE(win(Battle{}, 2), nullptr);
    EXPECT_EQ(lm()->gConfig_getZhiXian(2), 1);
    EXPECT_TRUE(windowSays(formatted(text_key::kCanLockPlaneFormat, 7)));
    auto* picture = dynamic_cast<engine::ui::ImageView*>(screenprobe::widget("Image_zhixian"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());

    ASSERT_TRUE(screenprobe::tap(*game, "Button_ok"));
    // The plane is checked straight after the tap, before the hangar has appeared: the choice is
    // made by the button itself and does not wait for the scene change.
    EXPECT_EQ(lm()->gConfig_getCurrHero(), 7);
    EXPECT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [] {
        return !fading() && screenprobe::screen<engine::Node>(scenes::kHangar) != nullptr;
    }));

    // Cleared already: a replay offers nothing.
    ASSERT_NE(win(Battle{}, 2), nullptr);
    // The side level is still number 2 and now marked as cleared, so the offer window is not built
    // at all; its label is absent rather than empty.
    EXPECT_EQ(screenprobe::widget("Label_neirong"), nullptr);
}

TEST_F(Outcome, MaterialsBecomeChestsAndTheChestCountShowsFromTheFirstRefresh) {
    const int before = chests();
    Battle b;
    b.materials = 4;
    b.crystals = 3;
    // The steps of win() are taken one by one here: the item uses must be set after fought() has
    // zeroed them, and row 7 must be read before a second has passed.
    fought(b);
    lm()->itemUses[0] = 1; // fire power
    lm()->itemUses[1] = 9; // bombs: not shown
    lm()->itemUses[2] = 2; // shield
    lm()->itemUses[3] = 3; // dash
    lm()->itemUses[4] = 4; // medicine
    navigateTo(scenes::kVictory);
    stepFrames(1);
    ASSERT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [] { return victory() != nullptr; }));
    EXPECT_EQ(chests(), before + 4);
    // The chests are already in the profile at this point, but their row still shows "..." until
    // the screen's first refresh.
    EXPECT_EQ(statistic(7), "...");
    // Rows 1 to 4 take uses 0, 2, 3 and 4, skipping index 1, so the 9 must not turn up. Row 5 is
    // the coins earned, for example 3 crystals times factor 2 = 6, and row 6 the enemies
    // destroyed.
    const std::vector<std::string> shown = {statistic(1), statistic(2), statistic(3),
                                            statistic(4), statistic(5), statistic(6)};
    const int factor = victory()->getBonusFactor();
    EXPECT_EQ(shown,
              (std::vector<std::string>{"1", "2", "3", "4", std::to_string(3 * factor), "30"}));
    EXPECT_EQ(screenprobe::text("Label_coins"), std::to_string(coins()));
    // One frame more than a second, so that the refresh is not missed by stopping exactly on its
    // boundary.
    stepFrames(kFramesPerSecond + 1);
    EXPECT_EQ(statistic(7), std::to_string(before + 4));
}

TEST_F(Outcome, OpeningAChestWithNoneShowsTheRefusalAndChangesNothing) {
    // The count stays 0 through the win because the default battle brings no materials, which are
    // what turn into chests.
    setMasked(&LevelManager::gConfig_setBaoXiang, 0);
    ASSERT_NE(win(Battle{}), nullptr);
    stepFrames(kFramesPerSecond);
    // Taken after the win, which itself writes to the profile; what differs later can then come
    // from the tap alone.
    const std::vector<std::string> before = storedProfile();
    ASSERT_TRUE(screenprobe::tap(*game, "Button_kaixiang"));
    EXPECT_TRUE(played(kRefusalCue));
    EXPECT_TRUE(windowSays(textOf(text_key::kNotBaoXiang)));
    EXPECT_EQ(screenprobe::screen<engine::Node>("WindowsEffectLayer"), nullptr);
    EXPECT_EQ(storedProfile(), before);
}

TEST_F(Outcome, OpeningAChestSpendsItAndTheWindowShowsTheReward) {
    setMasked(&LevelManager::gConfig_setBaoXiang, 2);
    ASSERT_NE(win(Battle{}), nullptr);
    const int before = chests();
    ASSERT_TRUE(screenprobe::tap(*game, "Button_kaixiang"));
    stepFrames(kFramesPerSecond);
    EXPECT_EQ(chests(), before - 1);
    EXPECT_EQ(statistic(7), std::to_string(before - 1));
    engine::Node* holder = nullptr;
    // The window hangs one level down, under one of the scene's children, so each child is asked
    // for it by name. The cast below relies on that name belonging to a WindowsEffectLayer.
    for (engine::Node* child : running()->getChildren()) {
        if (child->getChildByName("WindowsEffectLayer")) {
            holder = child;
        }
    }
    ASSERT_NE(holder, nullptr);
    auto* window = static_cast<WindowsEffectLayer*>(holder->getChildByName("WindowsEffectLayer"));
    // The test does not choose the kind of reward here, so the expected text is built from the
    // kind the window reports.
    EXPECT_TRUE(windowSays(formatted(text_key::kBaoXiangItemFormat, window->getKind())));

    // The back key closes the window: the chest plays its closing part, then all goes.
    BackKeyRouter::route();
    ASSERT_NE(window->getBox(), nullptr);
    EXPECT_EQ(window->getBox()->getAnimation()->getCurrentMovementID(), "close");
    // After these frames the window has been removed, so its pointer must not be used again. The
    // victory screen must still be there: the back key closes the window and does not also leave
    // for the map.
    stepFrames(kFramesPerSecond);
    EXPECT_EQ(screenprobe::widget("Label_neirong"), nullptr);
    EXPECT_NE(victory(), nullptr);
}

TEST_F(Outcome, EachChestKindGrantsItsRewardForOneChest) {
    struct Case {
        int kind;
        int (*read)();
        int gain;
    };
    // Being static, it can be used inside the lambdas below without a capture. That matters
    // because just a lambda without captures converts to the plain function pointer held in Case.
    static const auto item = [](int n) { return lm()->gConfig_returnWuPinItems(n)->getValue(); };
    // The kind is not always the item's number: kinds 1, 3 and 5 match theirs, but kind 6 grants
    // item 11 and kind 9 item 14. Kinds 10, 11 and 12 grant stamina, coins and crystals.
    const Case cases[] = {
        {1, [] { return item(1); }, 1},
        {3, [] { return item(3); }, 1},
        {5, [] { return item(5); }, 1},
        {6, [] { return item(11); }, 1},
        {9, [] { return item(14); }, 1},
        {10, [] { return lm()->gConfig_returnTiLi()->getValue(); }, 5}, // 95 -> 100, capped
        {11, [] { return coins(); }, 200},
        {12, [] { return lm()->gConfig_returnCrystal()->getValue(); }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        setMasked(&LevelManager::gConfig_setBaoXiang, 1);
        // Stamina is put back to 95 in each round, before the reading below, so that kind 10 shows
        // the cap: 95 to 100 is a gain of 5.
        setMasked(&LevelManager::gConfig_setTiLi, 95);
        const int before = c.read();
        engine::Layer* holder = engine::Layer::create();
        // Creating the window is what spends the chest and grants the reward; no frame is stepped
        // before the results are checked.
        WindowsEffectLayer* window = WindowsEffectLayer::create(holder, nullptr, c.kind);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isRewarded());
        EXPECT_EQ(c.read(), before + c.gain);
        EXPECT_EQ(chests(), 0);
    }
}

TEST_F(Outcome, AChestWindowWithNoChestLeftPaysNothing) {
    setMasked(&LevelManager::gConfig_setBaoXiang, 0);
    const std::vector<std::string> before = storedProfile();
    for (int kind : {1, 10, 11, 12}) {
        engine::Layer* holder = engine::Layer::create();
        WindowsEffectLayer* window = WindowsEffectLayer::create(holder, nullptr, kind);
        // With no chest the window is still created, but it reports no reward and has no chest
        // animation, so callers must allow for a null box.
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->isRewarded());
        EXPECT_EQ(window->getBox(), nullptr);
    }
    // Kinds 0 and 13 lie just outside the range 1 to 12. One chest is put in stock first, to show
    // that a refused kind does not spend it.
    for (int kind : {0, 13}) {
        setMasked(&LevelManager::gConfig_setBaoXiang, 1);
        EXPECT_EQ(WindowsEffectLayer::create(nullptr, nullptr, kind), nullptr);
        EXPECT_EQ(chests(), 1);
        // Back to the value the snapshot was taken with, or the final comparison would see the
        // test's own change.
        setMasked(&LevelManager::gConfig_setBaoXiang, 0);
    }
    EXPECT_EQ(storedProfile(), before);
}

TEST_F(Outcome, AWinThatCannotBeStoredWholeStoresNothing) {
    // With no level completed, winning level 1 has to advance the campaign, so the refused key is
    // sure to be written during this win.
    lm()->gConfig_setComplateLevel(0);
    Battle b;
    b.crystals = 10;
    b.materials = 2;
    fought(b);
    const std::vector<std::string> before = storedProfile();
    refuseWritesOf("complateLevel"); // the campaign step, late in the win
    // Uses arrive() because win() would call fought() again, writing to the profile after the
    // snapshot and the refusal are in place.
    ASSERT_NE(arrive(scenes::kVictory, &Outcome::victory), nullptr);
    EXPECT_EQ(storedProfile(), before) << "no coins, chests or stars without the progress";
}

TEST_F(Outcome, AChestWhoseRewardCannotBeStoredIsNotSpent) {
    setMasked(&LevelManager::gConfig_setBaoXiang, 1);
    const std::vector<std::string> before = storedProfile();
    // Kind 11 pays coins, so refusing this key makes the reward fail while the write of the chest
    // count would still be accepted; the two must stand or fall together.
    refuseWritesOf("money_jinbi");
    engine::Layer* holder = engine::Layer::create();
    WindowsEffectLayer* window = WindowsEffectLayer::create(holder, nullptr, 11); // 200 coins
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(storedProfile(), before);
    // The data base was compared above; this reads the count the game itself works with, which
    // must not have dropped either.
    EXPECT_EQ(chests(), 1);
    // Nor does it claim the reward it could not store.
    auto* message = dynamic_cast<engine::ui::Text*>(
        engine::ui::Helper::seekWidgetByName(window, "Label_neirong"));
    // The label is sought in the window itself because its holder was never added to the running
    // scene.
    ASSERT_NE(message, nullptr);
    char rewardKey[32];
    std::snprintf(rewardKey, sizeof rewardKey, text_key::kBaoXiangItemFormat, 11);
    EXPECT_NE(message->getString(), textOf(rewardKey));
}

TEST_F(Outcome, ContinueAndTheBackKeyGoToTheMap) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "tap");
        // Each way out needs a victory screen of its own, since the round before has left for the
        // map.
        ASSERT_NE(win(Battle{}), nullptr);
        if (key) {
            BackKeyRouter::route();
        } else {
            ASSERT_TRUE(screenprobe::tap(*game, "Button_jixu"));
        }
        EXPECT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [] {
            return !fading() && screenprobe::screen<engine::Node>(scenes::kMap) != nullptr;
        }));
    }
}

TEST_F(Outcome, UpgradeOpensTheFighterLevelUpScreen) {
    ASSERT_NE(win(Battle{}), nullptr);
    ASSERT_TRUE(screenprobe::tap(*game, "Button_qianghua"));
    // The button must lead to a real screen and not answer with the notice text; this is checked
    // before the scene change has had time to hide such a window.
    EXPECT_FALSE(windowSays(textOf(text_key::kComingSoon)));
    EXPECT_TRUE(screenprobe::stepUntil(*game, 2 * kFramesPerSecond, [] {
        return screenprobe::screen<engine::Node>(scenes::kFighterBay) != nullptr;
    }));
}

// --- Defeat ------------------------------------------------------------------------------------

TEST_F(Outcome, DuringTheGuideADefeatGivesTwentyStamina) {
    struct Case {
        int stage;
        int staminaAfter;
        int step;
    };
    // During stages 1 and 4 a defeat adds 20, so 50 becomes 70, and shows step 7. At stage 5 there
    // is no gift and no step.
    for (const Case& c : {Case{1, 70, 7}, Case{4, 70, 7}, Case{5, 50, 0}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        lm()->gConfig_setNewuserguideType(c.stage);
        setMasked(&LevelManager::gConfig_setTiLi, 50);
        ASSERT_NE(lose(), nullptr);
        EXPECT_EQ(lm()->gConfig_returnTiLi()->getValue(), c.staminaAfter);
        EXPECT_EQ(screenprobe::guideStepShown(), c.step);
        EXPECT_EQ(screenprobe::text("Label_TiLi"), std::to_string(c.staminaAfter));
    }
    // Capped at 100.
    lm()->gConfig_setNewuserguideType(2);
    // 95 plus 20 would be 115; the gift stops at 100.
    setMasked(&LevelManager::gConfig_setTiLi, 95);
    ASSERT_NE(lose(), nullptr);
    EXPECT_EQ(lm()->gConfig_returnTiLi()->getValue(), 100);
}

TEST_F(Outcome, TheDefeatMapButtonAndBackKeyGoToTheMap) {
    // At stage 5 a defeat shows no guide step, so the button and the back key are tried on the
    // plain screen.
    lm()->gConfig_setNewuserguideType(5);
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "tap");
        ASSERT_NE(lose(), nullptr);
        if (key) {
            BackKeyRouter::route();
        } else {
            ASSERT_TRUE(screenprobe::tap(*game, "Button_back"));
        }
        EXPECT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [] {
            return !fading() && screenprobe::screen<engine::Node>(scenes::kMap) != nullptr;
        }));
    }
}

TEST_F(Outcome, TheOutcomeScreensFillEveryNumberTheyShow) {
    setMasked(&LevelManager::gConfig_setCoin, 1234);
    setMasked(&LevelManager::gConfig_setCrystal, 56);
    lm()->gConfig_setNewuserguideType(5);
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "victory" : "defeat");
        // The cast gives both arms of the conditional a common type; pointers to the two scene
        // classes would not convert to each other.
        ASSERT_NE(won ? static_cast<engine::Node*>(win(Battle{})) : lose(), nullptr);
        // Long enough for the first refresh, before which row 7 on the victory screen still reads
        // "...".
        stepFrames(kFramesPerSecond + 1);
        EXPECT_EQ(screenprobe::text("Label_coins"), std::to_string(coins()));
        EXPECT_EQ(screenprobe::text("Label_crystal"), "56");
        EXPECT_EQ(screenprobe::text("Label_TiLi"),
                  std::to_string(lm()->gConfig_returnTiLi()->getValue()));
        if (won) {
            for (int row = 1; row <= 7; ++row) {
                std::string shown = statistic(row);
                EXPECT_TRUE(shown != "999" && shown != "99999" && shown != "...") << row;
            }
        }
    }
}

} // namespace
