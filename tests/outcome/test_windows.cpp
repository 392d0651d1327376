// The pause and revive windows over a live headless battle: the pause holds everything until
// "continue", the quit asks first and stores nothing, a revive costs 50 crystals or is refused,
// giving up is a defeat, and taps that come too early or twice do not act twice.
#include "support/game/BattleWorld.h"

#include "battle/BattlePhase.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/Player.h"
#include "outcome/GameLayerFuhuoLayer.h"
#include "outcome/GameLayerPauseLayer.h"
#include "shell/StringHelper.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "support/LogCapture.h"
#include "support/game/StoredRows.h"
#include "vocabulary/Notifications.h"

#include "core/BackKey.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace battleworld;

namespace {

constexpr const char* kShotSound = "music/effect_hero_bullet_01.mp3";

// Movement 1 drifts 400 points down in 20 s and pattern 1 fires after 1000 s: the first
// wave's enemy, too tough to shoot down, stays on the field and leaves the hero alone.
const char* const kSlowActions =
    "{\"layers\":[{\"name\":\"20\",\"objects\":[{\"x\":0,\"y\":0,\"polyline\":"
    "[{\"x\":0,\"y\":0},{\"x\":0,\"y\":-400}]}]}]}";
const char* const kSlowBullets =
    "{\"layers\":[{\"name\":\"1000\",\"objects\":[{\"x\":0,\"y\":100}]}]}";

class BattleWindows : public BattleLayer {
protected:
    void SetUp() override {
        BattleLayer::SetUp();
        testsupport::writeFile(fixture.file("action.json"), kSlowActions);
        testsupport::writeFile(fixture.file("bullettype.json"), kSlowBullets);
        engine::NotificationCenter::getInstance()->addObserver(this, kGameLayerResetAgain,
                                                               [this](engine::Ref*) { ++revives; });
    }

    /// Main level 1 after the tutorial, flown in: the hero fires and the enemy is on the
    /// field; a second wave far ahead keeps the level from ending.
    void startFlying() {
        Placement tough;
        tough.x = "120"; // off the hero's line
        tough.Health = "100000000";
        startLevel({{"1", {tough}}, {"1", {Placement{"1", "1000000"}}}});
        step(3 * kFramesPerSecond);
        ASSERT_EQ(runningScreen(), "GameScene");
        ASSERT_NE(layer->getPlayer(), nullptr);
        ASSERT_EQ(EnemyController::enemies.size(), 1u);
    }

    bool tap(const char* widget) { return screenprobe::tap(*game, widget); }

    /// How many layers named `name` are on the running scene.
    static int windows(const char* name) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) {
            return 0;
        }
        const auto& children = scene->getChildren();
        return static_cast<int>(
            std::count_if(children.begin(), children.end(),
                          [name](engine::Node* n) { return n->getName() == name; }));
    }
    template <class T> static T* window(const char* name) { return screenprobe::screen<T>(name); }

    static void setCrystals(int amount) {
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(amount);
        lm()->gConfig_setCrystal(cell);
    }
    static int crystals() { return lm()->gConfig_returnCrystal()->getValue(); }

    int shots() const {
        auto effects = audio->playedEffects();
        return static_cast<int>(std::count(effects.begin(), effects.end(), kShotSound));
    }

    /// The hero explodes; steps through its tumble until the revive window is up and has
    /// paused the battle.
    void killHero() {
        layer->getPlayer()->boom();
        ASSERT_TRUE(stepUntil(3 * kFramesPerSecond, [] { return lm()->isPaused; }));
        ASSERT_EQ(windows("GameLayerFuhuoLayer"), 1);
    }

    /// Every key and value of the profile's data base, in key order.
    std::vector<std::string> storedProfile() const {
        return testsupport::storedRows(writable.file("vantor.db3"));
    }

    int revives = 0;
};

// --- Pause -------------------------------------------------------------------------------------

TEST_F(BattleWindows, PauseHoldsTheWholeBattleUntilContinue) {
    startFlying();
    engine::Node* enemy = EnemyController::enemies.at(0);
    ASSERT_TRUE(tap("Button_pause"));
    ASSERT_EQ(windows("GameLayerPauseLayer"), 1);
    // The window is up at once and takes every touch: a second tap during its fade-in, before
    // the battle is paused, does not open another one.
    EXPECT_FALSE(lm()->isPaused);
    ASSERT_TRUE(tap("Button_pause"));
    EXPECT_EQ(windows("GameLayerPauseLayer"), 1);
    ASSERT_TRUE(stepUntil(10, [] { return lm()->isPaused; }));

    const int distance = layer->getDistance();
    const engine::Vec2 enemyAt = enemy->getPosition();
    const int shotsBefore = shots();
    step(2 * kFramesPerSecond);
    EXPECT_EQ(layer->getDistance(), distance);
    EXPECT_EQ(enemy->getPosition(), enemyAt);
    EXPECT_EQ(shots(), shotsBefore);

    ASSERT_TRUE(tap("Button_on"));
    EXPECT_FALSE(lm()->isPaused);
    EXPECT_TRUE(played("music/effect_click.mp3"));
    step(kFramesPerSecond / 2 + 1); // the window fades out, then goes
    EXPECT_EQ(windows("GameLayerPauseLayer"), 0);
    EXPECT_GT(layer->getDistance(), distance);
    EXPECT_LT(enemy->getPositionY(), enemyAt.y);
    EXPECT_GT(shots(), shotsBefore);
}

TEST_F(BattleWindows, QuitAsksFirstThenShowsTheDefeatAndStoresNothing) {
    startFlying();
    ASSERT_TRUE(tap("Button_pause"));
    ASSERT_TRUE(stepUntil(10, [] { return lm()->isPaused; }));
    const std::vector<std::string> profileBefore = storedProfile();
    ASSERT_FALSE(profileBefore.empty());

    // Cancelled: the pause window stays and the battle stays paused.
    ASSERT_TRUE(tap("Button_back"));
    const std::string question = StringHelper::getInstance()->getString("Exit_game");
    EXPECT_FALSE(question.empty());
    EXPECT_EQ(screenprobe::text("Label_neirong"), question);
    ASSERT_TRUE(tap("Button_close"));
    step(kFramesPerSecond);
    EXPECT_EQ(screenprobe::widget("Button_ok"), nullptr);
    EXPECT_EQ(windows("GameLayerPauseLayer"), 1);
    EXPECT_TRUE(lm()->isPaused);
    EXPECT_EQ(runningScreen(), "GameScene");

    ASSERT_TRUE(tap("Button_back"));
    ASSERT_TRUE(tap("Button_ok"));
    ASSERT_TRUE(stepUntil(kFramesPerSecond, [] { return runningScreen() == "GameLoseScene"; }));
    EXPECT_EQ(storedProfile(), profileBefore);
    EXPECT_EQ(lm()->getGamelayer(), nullptr);
}

// --- The back key ------------------------------------------------------------------------------

TEST_F(BattleWindows, TheBackKeyPausesClosesTheFrontWindowAndGivesUpARevive) {
    startFlying();
    // Battle: the pause window, as its button would.
    engine::pressBackKey();
    ASSERT_TRUE(stepUntil(10, [] { return lm()->isPaused; }));
    EXPECT_EQ(windows("GameLayerPauseLayer"), 1);
    // A second press does not pause twice: the window in front takes it and continues.
    engine::pressBackKey();
    EXPECT_FALSE(lm()->isPaused);
    step(kFramesPerSecond / 2 + 1);
    EXPECT_EQ(windows("GameLayerPauseLayer"), 0);

    // The quit question over the pause window: back closes the question only.
    ASSERT_TRUE(tap("Button_pause"));
    ASSERT_TRUE(stepUntil(10, [] { return lm()->isPaused; }));
    ASSERT_TRUE(tap("Button_back"));
    ASSERT_NE(screenprobe::widget("Button_ok"), nullptr);
    engine::pressBackKey();
    step(kFramesPerSecond);
    EXPECT_EQ(screenprobe::widget("Button_ok"), nullptr);
    EXPECT_EQ(windows("GameLayerPauseLayer"), 1);
    EXPECT_TRUE(lm()->isPaused);
    engine::pressBackKey();
    step(kFramesPerSecond / 2 + 1);
    EXPECT_FALSE(lm()->isPaused);

    // The revive offer: back gives up, for nothing.
    setCrystals(50);
    killHero();
    engine::pressBackKey();
    EXPECT_EQ(lm()->battlePhase, battle_phase::kDefeatDue);
    ASSERT_TRUE(stepUntil(kFramesPerSecond, [] { return runningScreen() == "GameLoseScene"; }));
    EXPECT_EQ(crystals(), 50);
    EXPECT_EQ(revives, 0);
}

// --- Revive --------------------------------------------------------------------------------------

struct ReviveCase {
    int crystals;
    bool revives;
    int crystalsAfter;
};

void PrintTo(const ReviveCase& c, std::ostream* os) {
    *os << c.crystals << " crystals";
}

class BattleRevive : public BattleWindows, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(BattleRevive, ReviveSpendsFiftyCrystalsOrIsRefused) {
    const ReviveCase& c = GetParam();
    startFlying();
    setCrystals(c.crystals);
    killHero();
    Player* hero = layer->getPlayer();
    const int distance = layer->getDistance();

    ASSERT_TRUE(tap("Button_on"));
    EXPECT_EQ(crystals(), c.crystalsAfter);
    EXPECT_EQ(revives, c.revives ? 1 : 0);
    if (c.revives) {
        EXPECT_FALSE(lm()->isPaused);
        EXPECT_EQ(hero->getHeroState(), Player::kalive);
        EXPECT_FLOAT_EQ(hero->getHp(), hero->getMaxHp());
        EXPECT_EQ(hero->getFireLevel(), 0);
        EXPECT_EQ(hero->getPosition(), engine::Vec2(0, -1200));
        EXPECT_TRUE(hero->isProtected());
        step(kFramesPerSecond / 2 + 1);
        EXPECT_EQ(windows("GameLayerFuhuoLayer"), 0);
        EXPECT_GT(layer->getDistance(), distance);
        return;
    }

    // Refused: the notice, nothing spent, the offer stays over the paused battle.
    const std::string notice = StringHelper::getInstance()->getString("notcrystal");
    EXPECT_FALSE(notice.empty());
    EXPECT_EQ(screenprobe::text("Label_neirong"), notice);
    ASSERT_TRUE(tap("Button_ok"));
    step(kFramesPerSecond);
    EXPECT_EQ(screenprobe::widget("Button_ok"), nullptr);
    EXPECT_EQ(windows("GameLayerFuhuoLayer"), 1);
    EXPECT_TRUE(lm()->isPaused);
    EXPECT_EQ(layer->getDistance(), distance);
    EXPECT_EQ(hero->getHeroState(), Player::kdead);
    EXPECT_EQ(crystals(), c.crystalsAfter);
}

INSTANTIATE_TEST_SUITE_P(Crystals, BattleRevive,
                         ::testing::Values(ReviveCase{50, true, 0}, ReviveCase{49, false, 49}),
                         [](const auto& info) {
                             return "With" + std::to_string(info.param.crystals);
                         });

TEST_F(BattleWindows, GiveUpResumesIntoTheDefeat) {
    startFlying();
    setCrystals(50);
    killHero();
    auto* offer = window<GameLayerFuhuoLayer>("GameLayerFuhuoLayer");
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(tap("Button_back"));
    EXPECT_FALSE(lm()->isPaused);
    EXPECT_EQ(lm()->battlePhase, battle_phase::kDefeatDue);

    // The offer stays until the scene goes, but no longer sells a revive.
    offer->Button_on_Callback();
    EXPECT_EQ(crystals(), 50);
    EXPECT_EQ(revives, 0);

    step();
    EXPECT_EQ(lm()->battlePhase, battle_phase::kIdle);
    EXPECT_TRUE(played("music/effect_mission_failed.mp3"));
    ASSERT_TRUE(stepUntil(kFramesPerSecond, [] { return runningScreen() == "GameLoseScene"; }));
    EXPECT_EQ(crystals(), 50);
}

TEST_F(BattleWindows, ASecondReviveTapSpendsNothingButTheNextDeathCanBeRevivedAgain) {
    startFlying();
    setCrystals(100);
    killHero();
    auto* offer = window<GameLayerFuhuoLayer>("GameLayerFuhuoLayer");
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(tap("Button_on"));
    offer->Button_on_Callback(); // during the closing fade
    offer->Button_close_Callback();
    EXPECT_EQ(crystals(), 50);
    EXPECT_EQ(revives, 1);
    EXPECT_NE(lm()->battlePhase, battle_phase::kDefeatDue);

    step(3 * kFramesPerSecond);
    killHero();
    ASSERT_TRUE(tap("Button_on"));
    EXPECT_EQ(crystals(), 0);
    EXPECT_EQ(revives, 2);
    EXPECT_EQ(layer->getPlayer()->getHeroState(), Player::kalive);
}

// --- Answers before the window has paused the battle ------------------------------------------

struct EarlyCase {
    const char* name;
    bool pauseWindow; // else the revive window
    const char* button;
};

void PrintTo(const EarlyCase& c, std::ostream* os) {
    *os << c.name;
}

class BattleEarlyAnswer : public BattleWindows, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(BattleEarlyAnswer, AnswerDuringTheFadeInDoesNotLeaveTheBattlePaused) {
    const EarlyCase& c = GetParam();
    startFlying();
    if (c.pauseWindow) {
        ASSERT_TRUE(tap("Button_pause"));
    } else {
        layer->getPlayer()->die();
    }
    ASSERT_FALSE(lm()->isPaused);
    ASSERT_TRUE(tap(c.button)); // ends on the next frame, inside the 0.1 s fade-in
    if (c.pauseWindow) {
        step(kFramesPerSecond / 2);
        EXPECT_FALSE(lm()->isPaused);
        const int distance = layer->getDistance();
        step();
        EXPECT_GT(layer->getDistance(), distance);
    } else {
        // The timeline runs only while the battle is not paused: the defeat has to come.
        ASSERT_TRUE(
            stepUntil(2 * kFramesPerSecond, [] { return runningScreen() == "GameLoseScene"; }));
        EXPECT_FALSE(lm()->isPaused);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, BattleEarlyAnswer,
                         ::testing::Values(EarlyCase{"ContinueFromPause", true, "Button_on"},
                                           EarlyCase{"GiveUpFromRevive", false, "Button_back"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleWindows, WithoutItsLayoutTheReviveWindowIsADefeat) {
    std::filesystem::create_directories(fixture.file("GameLayerFuhuoUIXLayer"));
    testsupport::writeFile(fixture.file("GameLayerFuhuoUIXLayer/GameLayerFuhuoUIXLayer.json"),
                           "{ broken");
    startFlying();
    testsupport::LogCapture log;
    layer->getPlayer()->die();
    EXPECT_TRUE(log.contains("no revive window"));
    ASSERT_TRUE(stepUntil(kFramesPerSecond, [] { return runningScreen() == "GameLoseScene"; }));
}

} // namespace
