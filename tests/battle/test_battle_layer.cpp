// The battle layer in the headless game: the level timeline stepped in 1/60 s frames against
// small level files of each test, the phases and their ends (victory, defeat), the background,
// the pause, the revive and broken level data.
#include "battle/BattlePhase.h"
#include "battle/Bosses.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/game/BattleWorld.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"
#include "vocabulary/Notifications.h"

#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"
#include "ui/Button.h"
#include "ui/LoadingBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using testsupport::TempDir;
using namespace battleworld;

namespace {

// --- When a placement comes in -------------------------------------------------------------

struct SpawnCase {
    // Also becomes the last part of the generated test name, so it must be unique in the suite and
    // hold only letters, digits and underscores.
    const char* name;
    // Kept as text because the level file is written with text values; it is compared with the
    // scrolled distance only inside the game.
    const char* y;
    bool dashing;
    int frame; // the battle frame on which the enemy comes in, counted from 1
};

// GoogleTest finds this overload by the argument's type and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const SpawnCase& c, std::ostream* os) {
    *os << c.name;
}

class BattleSpawnFrame : public BattleLayer, public ::testing::WithParamInterface<SpawnCase> {};

// The first wave's only placement is the one under test; the second wave lies far behind it.
// Flying normally the enemy comes in after 301 frames of 5, a distance of 1505; dashing it takes
// 51 frames of 15, which is 765. The dash therefore changes the distance needed as well as the
// step.
TEST_P(BattleSpawnFrame, PlacementComesInWhenTheScrolledDistancePassesIt) {
    const SpawnCase& c = GetParam();
    startLevel({{"1", {Placement{"1", c.y}}}, {"1", {Placement{"1", "5000"}}}}, [&] {
        if (c.dashing) {
            lm()->setState_ChongCi();
        }
    });
    // This local hides the step() helper for the rest of the test, so frames can be run here only
    // through stepUntil.
    int step = lm()->scrollStep;
    ASSERT_EQ(step, c.dashing ? 15 : 5);
    // The ten spare frames let a late enemy still arrive, so the next check reports the wrong
    // frame number instead of a bare timeout.
    ASSERT_TRUE(stepUntil(c.frame + 10, [] { return !EnemyController::enemies.empty(); }));
    // Distance gone divided by the distance per frame gives the frame number: 1505 / 5 = 301.
    // Subtracting startDistance leaves out whatever had scrolled before counting began.
    EXPECT_EQ((layer->getDistance() - startDistance) / step, c.frame);
    EXPECT_TRUE(layer->getPendingPlacements().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BattleSpawnFrame,
                         ::testing::Values(SpawnCase{"AtDistance300", "300", false, 301},
                                           SpawnCase{"AtDistance300Dashing", "300", true, 51},
                                           SpawnCase{"AtZero", "0", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// All three placements are due at once. Each turn waits until there are more enemies than readings
// taken so far and then notes the number, so two arrivals in one frame would make the first
// reading 2 or more instead of 1.
TEST_F(BattleLayer, AtMostOnePlacementComesInPerFrame) {
    startLevel({{"1", {Placement{"1", "0"}, Placement{"1", "0"}, Placement{"1", "0"}}}});
    std::vector<std::size_t> counts;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(stepUntil(10, [&] { return EnemyController::enemies.size() > counts.size(); }));
        counts.push_back(EnemyController::enemies.size());
        step();
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3}));
}

// --- Waves -----------------------------------------------------------------------------------

TEST_F(BattleLayer, MissileWaveEndsAtOnceAndItsMissilesNeverMoveTheProgressBar) {
    startLevel(
        {{"1", {Placement{"99", "0"}, Placement{"99", "10"}}}, {"1", {Placement{"1", "100000"}}}});
    // Of the three placements only the ordinary enemy of the second wave is counted; the two
    // missiles are left out of the total that the progress is measured against.
    EXPECT_EQ(lm()->enemyTotal, 1);
    // The second missile is handed to its warning on frame 11, the wave ends on frame 12 and
    // the next wave starts on frame 13, before any missile has come in.
    int before = 0;
    // The distance is read before each step because the new wave sets it back to 0. When the loop
    // ends, `before` still holds the distance at the start of the frame that changed the wave.
    for (int i = 0; i < 40 && layer->getWaveIndex() == 0; ++i) {
        before = layer->getDistance() - startDistance;
        step();
    }
    ASSERT_EQ(layer->getWaveIndex(), 1);
    // Twelve finished frames of 5 make 60, and 60 / 5 + 1 = 13 is the frame in which the wave
    // changed.
    EXPECT_EQ(before / 5 + 1, 13);
    EXPECT_EQ(layer->getDistance(), 0);
    EXPECT_EQ(lm()->battlePhase, battle_phase::kEnemyWave);
    EXPECT_TRUE(EnemyController::enemies.empty());

    // The missiles come in after their warnings, marked 99, and fly off the bottom.
    ASSERT_TRUE(stepUntil(20 * kFramesPerSecond, [] { return !EnemyController::enemies.empty(); }));
    auto* missile = dynamic_cast<Enemyies*>(EnemyController::enemies.at(0));
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->getModelId(), 99);
    ASSERT_TRUE(stepUntil(20 * kFramesPerSecond, [] { return EnemyController::enemies.empty(); }));
    // A missile that leaves the screen counts neither as killed nor as passed, so the bar has
    // nothing to show and stays at 0.
    EXPECT_EQ(lm()->killedCount + lm()->passedCount, 0);
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(screenprobe::widget("ProgressBar_guanqia"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 0);
}

TEST_F(BattleLayer, TwoEnemyWavesWinOneFrameAfterTheLastAndShowVictoryAfterTheSequence) {
    // Off the hero's line (x 472): a ram during its fly-in would stop the level at the revive.
    startLevel({{"1", {Placement{"1", "0", "120"}}}, {"1", {Placement{"1", "0", "120"}}}});
    // A cleared wave leaves the phase at kNextWave whichever wave it was, so the index must be
    // checked too; otherwise the wait could end after the first wave.
    ASSERT_TRUE(stepUntil(10 * kFramesPerSecond, [&] {
        return layer->getWaveIndex() == 1 && lm()->battlePhase == battle_phase::kNextWave;
    }));
    // The last wave is cleared: phase 9 next frame, then the victory sequence.
    step();
    EXPECT_EQ(lm()->battlePhase, battle_phase::kVictoryDue);
    step();
    EXPECT_EQ(lm()->battlePhase, battle_phase::kIdle);
    ASSERT_NE(layer->getPlayer(), nullptr);
    EXPECT_TRUE(layer->getPlayer()->isProtected());
    // The sum is checked, not its parts, because each enemy may be shot down or may fly past;
    // either way it is counted once.
    EXPECT_EQ(lm()->killedCount + lm()->passedCount, 2);
    // The counters are changed after the victory sequence has begun. The totals checked at the end
    // are thus the ones copied to the profile later on, when the battle closes.
    layer->set_points_shuijing(7);
    layer->set_points_cailiao(3);

    // 0.5 s + 1 s + 5 s, then a 0.5 s fade.
    step(65 * kFramesPerSecond / 10 - 2);
    // 6.5 s is written as 65 / 10 to stay in whole numbers: 390 frames at 60 a second. Two frames
    // short of that, the battle must still be on screen.
    EXPECT_EQ(runningScreen(), "GameScene");
    EXPECT_TRUE(played("music/effect_mission_complate.mp3"));
    EXPECT_TRUE(played("music/effect_flyaway.mp3"));
    ASSERT_TRUE(stepUntil(kFramesPerSecond, [] { return runningScreen() == "GameWinScene"; }));
    EXPECT_EQ(lm()->crystalsCollected, 7);
    EXPECT_EQ(lm()->materialsCollected, 3);
}

TEST_F(BattleLayer, DefeatPhaseShowsTheDefeatScreen) {
    // An enemy this far away does not come in while the test runs. The wave stays open and nothing
    // can hit the hero, so the phase changes only when the test sets it.
    startLevel({{"1", {Placement{"1", "100000"}}}});
    step(10);
    // The phase is set by hand, so the test covers what the layer does with a defeat and not how
    // the hero comes to lose.
    lm()->battlePhase = battle_phase::kDefeatDue;
    step();
    EXPECT_EQ(lm()->battlePhase, battle_phase::kIdle);
    EXPECT_TRUE(played("music/effect_mission_failed.mp3"));
    ASSERT_TRUE(stepUntil(kFramesPerSecond, [] { return runningScreen() == "GameLoseScene"; }));
}

TEST_F(BattleLayer, BossWaveWaitsForItsWarningThenBringsTheBossAndOrdinaryEnemies) {
    // A boss's enemyID is its model number plus 50: 52 makes boss model 2, while 3 and 49 further
    // down are ordinary enemies.
    Placement boss{"52", "0"};
    boss.BulletAction = "1"; // counted from 0 for bosses: the two-shot pattern
    boss.Health = "500";
    startLevel({{"2", {boss, Placement{"3", "1"}, Placement{"49", "2"}}}});
    // Capturing starts before the first frame because the placement that cannot be built is logged
    // only when its turn comes.
    testsupport::LogCapture log;
    step();
    EXPECT_EQ(lm()->battlePhase, battle_phase::kIdle); // the warning runs
    EXPECT_TRUE(EnemyController::bosses.empty());
    ASSERT_TRUE(stepUntil(10 * kFramesPerSecond,
                          [] { return lm()->battlePhase == battle_phase::kBossWave; }));
    ASSERT_TRUE(stepUntil(10, [] { return !EnemyController::bosses.empty(); }));
    auto* made = dynamic_cast<Bosses*>(EnemyController::bosses.at(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getModelId(), 2);
    EXPECT_EQ(layer->getBoss(), made);
    EXPECT_EQ(made->getMaxHp(), 500);

    // enemyID 3 is an ordinary enemy; 49 too, but no such enemy model exists: it is skipped.
    ASSERT_TRUE(stepUntil(10, [&] { return layer->getPendingPlacements().empty(); }));
    // The list is searched rather than read at index 0, so the check does not depend on what else
    // is flying or in which order it came.
    bool ordinary = false;
    for (engine::Ref* enemy : EnemyController::enemies) {
        auto* e = dynamic_cast<Enemyies*>(enemy);
        ordinary = ordinary || (e && e->getModelId() == 3);
    }
    EXPECT_TRUE(ordinary);
    // Number 49 lies just below the boss range, so it must not have turned into a second boss.
    EXPECT_EQ(EnemyController::bosses.size(), 1u);
    EXPECT_TRUE(log.contains("Enemyies: no model 49 in colour 1"));
    EXPECT_TRUE(log.contains("enemyID '49'"));

    // The wave ends when the boss is gone, even with enemies still flying.
    EnemyController::bosses.clear();
    step();
    EXPECT_EQ(lm()->battlePhase, battle_phase::kNextWave);
}

// --- Background, overlay, pause --------------------------------------------------------------

struct BackgroundCase {
    int level;
    const char* folder;
};

void PrintTo(const BackgroundCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

// Each case starts a shipped level by number, without writing a level file of its own.
class BattleBackground : public BattleLayer,
                         public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BattleBackground, FolderFollowsTheLevelAndTheStripsJoin) {
    // The second argument is the stage of the first-play guide, the value that BattleGuide varies.
    startBattle(GetParam().level, 10);
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* back = layer->getBackStrip(i);
        engine::Sprite* middle = layer->getMiddleStrip(i);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(middle, nullptr);
        std::string folder = std::string(GetParam().folder);
        // Only a piece of the path is compared, since the texture's path also holds the folders in
        // front. The file name is the same for every level; only the folder differs.
        EXPECT_NE(back->getTexture()->getPath().find(folder + "bg_level01_back_01.png"),
                  std::string::npos);
        EXPECT_NE(middle->getTexture()->getPath().find(folder + "bg_level01_middle_01.png"),
                  std::string::npos);
    }
    engine::Sprite* first = layer->getBackStrip(0);
    EXPECT_FLOAT_EQ(first->getPositionY(), -1108.5f);
    // The content size leaves out the sprite's scale. The strips join at twice that height, so the
    // second one starts where the first one ends.
    EXPECT_FLOAT_EQ(layer->getBackStrip(1)->getPositionY(),
                    first->getPositionY() + 2 * first->getContentSize().height);
}

// Ten levels share a folder: (level - 1) / 10 + 1 in whole numbers gives 1 for levels 1 and 10, 2
// for level 11 and 6 for level 60. Levels 10 and 11 stand on either side of a change.
INSTANTIATE_TEST_SUITE_P(
    Levels, BattleBackground,
    ::testing::Values(BackgroundCase{1, "back_01/"}, BackgroundCase{10, "back_01/"},
                      BackgroundCase{11, "back_02/"}, BackgroundCase{60, "back_06/"}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(BattleLayer, BackgroundStripsScrollAndWrapAroundWithoutAGap) {
    startLevel({{"1", {Placement{"1", "100000"}}}});
    engine::Sprite* a = layer->getBackStrip(0);
    engine::Sprite* b = layer->getBackStrip(1);
    ASSERT_TRUE(a && b);
    float height = 2 * a->getContentSize().height;
    float start = a->getPositionY();
    step(10);
    // The far strips move 2 points in a frame while the distance grows by 5, so a distance of 50
    // means they are 20 points lower.
    EXPECT_FLOAT_EQ(a->getPositionY(), start - 2 * (layer->getDistance() / 5));
    // Long enough for both far strips to wrap at least once.
    int frames = static_cast<int>(2 * height / 2) + 10;
    for (int i = 0; i < frames; ++i) {
        step();
        // A wrap swaps which strip is the upper one, so the sign of the difference changes but its
        // size must not. A strip put back too high would leave a gap, one too low an overlap.
        float gap = std::abs(a->getPositionY() - b->getPositionY());
        ASSERT_FLOAT_EQ(gap, height) << "frame " << i;
    }
}

TEST_F(BattleLayer, PauseStopsTheTimelineAndPausingTwiceChangesNothing) {
    startLevel({{"1", {Placement{"1", "100000"}}}});
    step(10);
    int distance = layer->getDistance();
    lm()->setPaused();
    step(30);
    EXPECT_EQ(layer->getDistance(), distance);

    // The pause button does nothing while paused: not even its click.
    audio->clear();
    layer->Button_pause_Callback();
    EXPECT_FALSE(played("music/effect_click.mp3"));
    // The second pause comes without a resume in between; the single resume below must still be
    // enough to end both.
    lm()->setPaused();
    step(30);
    EXPECT_EQ(layer->getDistance(), distance);

    lm()->setResume();
    step(10);
    // Ten frames of 5 make 50. The frames stepped during the pause are not made up for afterwards.
    EXPECT_EQ(layer->getDistance(), distance + 50);
    layer->Button_pause_Callback();
    // The same call is now heard, which shows that the silence above came from the pause and not
    // from a missing sound.
    EXPECT_TRUE(played("music/effect_click.mp3"));
}

struct GuideCase {
    int stage;
    bool pauseShown;
};

void PrintTo(const GuideCase& c, std::ostream* os) {
    *os << "guide stage " << c.stage;
}

class BattleGuide : public BattleLayer, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(BattleGuide, FirstPlayGuideHidesThePauseButton) {
    // The file must be there before startBattle reads the level. It takes the place of the shipped
    // file of the same name, as the fixture's folder is searched first.
    testsupport::writeFile(fixture.file("wav01.json"), levelJson({{"1", {Placement{}}}}));
    startBattle(1, GetParam().stage);
    step();
    auto* pause = dynamic_cast<engine::ui::Button*>(screenprobe::widget("Button_pause"));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->isVisible(), GetParam().pauseShown);
    // Hiding and disabling are checked separately because they are two independent settings of the
    // widget.
    EXPECT_EQ(pause->isEnabled(), GetParam().pauseShown);
}

// Stages 4 and 5 are the two sides of the limit: the button appears from stage 5.
INSTANTIATE_TEST_SUITE_P(Stages, BattleGuide,
                         ::testing::Values(GuideCase{1, false}, GuideCase{4, false},
                                           GuideCase{5, true}),
                         [](const auto& info) {
                             return "Stage" + std::to_string(info.param.stage);
                         });

// --- Revive ----------------------------------------------------------------------------------

TEST_F(BattleLayer, RevivedHeroIsProtectedForTenSecondsAndTheShieldButtonCoolsDown) {
    startLevel({{"1", {Placement{"1", "100000"}}}});
    step(3 * kFramesPerSecond); // flown in
    Player* hero = layer->getPlayer();
    ASSERT_NE(hero, nullptr);
    // The protection of the arrival must be over by now, or the checks below could not tell it
    // from that of the revive.
    ASSERT_FALSE(hero->isProtected());

    // Posting calls the observers before it returns, so the hero's new place and protection can be
    // read without stepping a frame.
    engine::NotificationCenter::getInstance()->postNotification(kGameLayerResetAgain);
    EXPECT_EQ(posts, std::vector<std::string>{"SkillButton_HuDun_callback_cooldown"});
    EXPECT_EQ(hero->getPosition(), engine::Vec2(0, -1200));
    EXPECT_TRUE(hero->isProtected());
    // The end of the ten seconds is closed in from both sides: after 598 frames the hero is still
    // protected, after 601 no longer. A change of a few frames in the duration fails one of the
    // two checks.
    step(10 * kFramesPerSecond - 2);
    EXPECT_TRUE(hero->isProtected());
    EXPECT_EQ(hero->getPosition(), engine::Vec2(0, -100)); // flown back in
    step(3);
    EXPECT_FALSE(hero->isProtected());
}

// --- Notifications ---------------------------------------------------------------------------

// The battle layer's side of the table in docs/battle.md, by wire value.
const char* const kDocumentedObserved[] = {
    "GameLayer_pauseTheLayer",
    "GameLayer_resumeTheLayer",
    "GameLayer_resetAgain",
    "GameLayer_updateHeroBlood",
    "GameLayer_updateBossoBlood",
    "GameLayer_updateJinDuBlood",
    "GameLayer_Items_getEffect_shuijing",
    "GameLayer_Items_getEffect_CaiLiao",
    "GameLayer_Items_getEffect_BaoDan",
    "GameLayer_Items_getEffect_HuDun",
    "GameLayer_Items_getEffect_ChongCi",
    "GameLayer_Items_getEffect_YaoXiang",
    "GameLayer_Items_getEffect_JiHuo_max",
    "GameLayer_Items_getEffect_JiHuo",
    "GameLayer_Items_cost_JiHuo_max",
    "GameLayer_Items_cost_JiHuo",
    "GameLayer_Items_cost_BaoDan",
    "GameLayer_Items_cost_HuDun",
    "GameLayer_Items_cost_ChongCi",
    "GameLayer_Items_cost_YaoXiang",
    "GameLayer_Items_cost_ZhanSheng",
};

TEST_F(BattleLayer, ObservesItsNotificationsOnlyWhileOnStage) {
    // The lists are compared whole, so a missing, extra, doubled or reordered name fails. A new
    // notification has to be added in both places.
    std::vector<std::string> own(GameLayer::observedNotifications().begin(),
                                 GameLayer::observedNotifications().end());
    EXPECT_EQ(own, std::vector<std::string>(std::begin(kDocumentedObserved),
                                            std::end(kDocumentedObserved)));
    startLevel({{"1", {Placement{"1", "100000"}}}});
    engine::NotificationCenter* center = engine::NotificationCenter::getInstance();
    step();
    for (const char* name : kDocumentedObserved) {
        // Exactly one observer is wanted: with two, a single crystal would be counted twice.
        EXPECT_EQ(center->getObserverCount(name), 1u) << name;
    }

    // A pick-up counter and its label; a fire-power pick-up changes no counter.
    int crystals = layer->get_points_shuijing();
    center->postNotification(kGameLayerItemsGetEffectShuijing);
    EXPECT_EQ(layer->get_points_shuijing(), crystals + 1);
    EXPECT_EQ(screenprobe::text("Label_points"), std::to_string(crystals + 1));
    // The level is read just before the pick-up, so the check asks only for a rise of one and does
    // not depend on the level the hero starts with.
    int fireLevel = layer->getPlayer()->getFireLevel();
    center->postNotification(kGameLayerItemsGetEffectJiHuo);
    EXPECT_EQ(layer->getPlayer()->getFireLevel(), fireLevel + 1);
    EXPECT_EQ(layer->get_points_shuijing(), crystals + 1);

    // Defeat is used as a quick way off the stage; the layer has to remove its observers when its
    // scene is replaced.
    lm()->battlePhase = battle_phase::kDefeatDue;
    ASSERT_TRUE(stepUntil(kFramesPerSecond, [] { return runningScreen() == "GameLoseScene"; }));
    for (const char* name : kDocumentedObserved) {
        EXPECT_EQ(center->getObserverCount(name), 0u) << name;
    }
    // The profile outlives the battle, so it must not keep pointing at a layer that has gone.
    EXPECT_EQ(lm()->getGamelayer(), nullptr);
}

// --- Broken level data -----------------------------------------------------------------------

struct BadDataCase {
    const char* name;
    std::string level;  // the text of wav01.json
    const char* logged; // a piece of the log line that names the fault
};

void PrintTo(const BadDataCase& c, std::ostream* os) {
    *os << c.name;
}

class BattleBadData : public BattleLayer, public ::testing::WithParamInterface<BadDataCase> {};

// A fault in the data costs at most the placement that holds it: the fault is logged, the wave
// still ends, and the sound enemy added by levelWithAFlyer leads to the victory screen.
TEST_P(BattleBadData, LevelStillEndsInVictory) {
    const BadDataCase& c = GetParam();
    // The capture must exist before startBattle, or messages logged while the level is being read
    // would be missed.
    testsupport::LogCapture log;
    testsupport::writeFile(fixture.file("wav01.json"), c.level);
    startBattle(1, 10);
    ASSERT_TRUE(stepUntil(20 * kFramesPerSecond, [] { return runningScreen() == "GameWinScene"; }))
        << "phase " << lm()->battlePhase;
    EXPECT_TRUE(log.contains(c.logged)) << c.logged;
}

// The level of `waves` and a last wave with one enemy that can be built: a level where nothing
// at all can be built ends without reward instead (UnplayableLevel).
std::string levelWithAFlyer(std::vector<Wave> waves) {
    // It flies down the left edge without firing, so the hero lives to see the victory.
    Placement harmless;
    harmless.x = "0";
    harmless.BulletAction = "0";
    // It goes last, so victory is reached only if the broken waves before it come to an end by
    // themselves. The vector was passed by value, so the caller's waves stay as they were.
    waves.push_back(Wave{"1", {harmless}});
    return levelJson(waves);
}

// Returns a default placement after `change` has altered it. A case names only the fields it
// breaks; the others keep their defaults, such as enemyID 1 and colour 1, so the logged fault
// comes from the altered field.
Placement with(std::function<void(Placement&)> change) {
    Placement p;
    change(p);
    return p;
}

// A wrong bullet pattern is the mild case, as that enemy still flies but does not fire. The
// twenty-digit enemyID is too large for a 64-bit integer, so it must be rejected, not wrapped
// round to some valid number. In the last case a layer named 0 that holds a file name comes before
// the waves and must not be taken for one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BattleBadData,
    ::testing::Values(
        BadDataCase{"UnknownMovement",
                    levelWithAFlyer({{"1", {with([](Placement& p) { p.AIAction = "7"; })}}}),
                    "wav01.json: placement enemyID '1' colour '1' AIAction '7'"},
        BadDataCase{"UnknownBulletPattern",
                    levelWithAFlyer({{"1", {with([](Placement& p) { p.BulletAction = "9"; })}}}),
                    "flies without firing"},
        BadDataCase{"UnknownEnemy",
                    levelWithAFlyer({{"1", {with([](Placement& p) { p.enemyID = "77"; })}}}),
                    "enemyID '77'"},
        BadDataCase{"UnknownColour",
                    levelWithAFlyer({{"1", {with([](Placement& p) { p.enemyColor = "9"; })}}}),
                    "colour '9'"},
        BadDataCase{"UnknownBoss",
                    levelWithAFlyer({{"2", {with([](Placement& p) { p.enemyID = "80"; })}}}),
                    "enemyID '80'"},
        BadDataCase{"TextsThatAreNotNumbers", levelWithAFlyer({{"1", {with([](Placement& p) {
                                                                    // Three fields hold words at once, but only the
                                                                    // message about AIAction is looked for.
                                                                    p.y = "soon";
                                                                    p.Health = "lots";
                                                                    p.AIAction = "one";
                                                                })}}}),
                    "AIAction 'one'"},
        BadDataCase{
            "NumbersOutOfRange",
            levelWithAFlyer({{"1",
                              {with([](Placement& p) { p.enemyID = "99999999999999999999"; }),
                               with([](Placement& p) { p.Health = "nan"; })}}}),
            "enemyID '99999999999999999999'"},
        BadDataCase{"FirstLayerIsAFileLayer",
                    levelWithAFlyer({{"0", {}, "map.tmx"},
                                     {"1", {with([](Placement& p) { p.AIAction = "x"; })}}}),
                    "AIAction 'x'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A level with nothing to fly is no free win: the battle goes back to the title without reward.
struct UnplayableCase {
    // Used as the generated test name, as in the suites above.
    const char* name;
    bool hasFile;      // false: no level file at all
    std::string level; // the text of the level file
    const char* logged;
};

void PrintTo(const UnplayableCase& c, std::ostream* os) {
    *os << c.name;
}

// Starts with a space because the test puts the level's file name directly in front of it.
const char kNothingToFly[] = " is missing, broken or holds no placements; the battle ends "
                             "without reward";

class UnplayableLevel : public BattleLayer, public ::testing::WithParamInterface<UnplayableCase> {};

TEST_P(UnplayableLevel, EndsWithoutRewardBackAtTheTitle) {
    const UnplayableCase& c = GetParam();
    testsupport::LogCapture log;
    // Level 7 has no file in the fixture folder, and the shipped one is shadowed when given.
    if (c.hasFile) {
        testsupport::writeFile(fixture.file("wav07.json"), c.level);
    }
    // Coins and completed levels are noted before the battle and compared afterwards, so the test
    // works with whatever the profile holds at the start.
    const int coins = lm()->gConfig_returnCoin()->getValue();
    const int completed = lm()->gConfig_getComplateLevel();
    // The case without a file uses level 99: level 7 would fall back to the shipped file and be
    // playable.
    startBattle(c.hasFile ? 7 : 99, 10);
    bool victory = false;
    ASSERT_TRUE(stepUntil(10 * kFramesPerSecond,
                          [&] {
                              // The condition also watches for the victory screen on the way,
                              // since looking only at the last screen would miss one that was
                              // shown and then left for the title.
                              victory = victory || runningScreen() == "GameWinScene";
                              return runningScreen() == "MainScene";
                          }))
        << "phase " << lm()->battlePhase;
    EXPECT_FALSE(victory);
    EXPECT_EQ(lm()->gConfig_returnCoin()->getValue(), coins);
    EXPECT_EQ(lm()->gConfig_getComplateLevel(), completed);
    std::string file = c.hasFile ? "wav07.json" : "wav99.json";
    // File name and message are joined into one piece, for example "GameLayer: wav07.json is
    // missing, ...", so the log must name the right file.
    EXPECT_TRUE(log.contains("GameLayer: " + file + c.logged));
}

// The first six cases have no placement to offer and share one message. In the last one the file
// is sound and the placements exist, but each is refused when it is built, so the layer finds out
// later and logs a different text. AIAction 0 is refused there, whereas BulletAction 0 only means
// an enemy that does not fire.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnplayableLevel,
    ::testing::Values(
        UnplayableCase{"MissingFile", false, "", kNothingToFly},
        UnplayableCase{"EmptyFile", true, "", kNothingToFly},
        UnplayableCase{"NotJson", true, "{\"layers\":[", kNothingToFly},
        UnplayableCase{"NoLayers", true, "{\"width\":128}", kNothingToFly},
        UnplayableCase{"OnlyAFileLayer", true, "{\"layers\":[{\"name\":\"0\",\"objects\":[]}]}",
                       kNothingToFly},
        UnplayableCase{"WavesWithoutPlacements", true,
                       "{\"layers\":[{\"name\":\"1\",\"objects\":[]},"
                       "{\"name\":\"2\",\"objects\":[]}]}",
                       kNothingToFly},
        // The placements are there, but not one of them can be built.
        UnplayableCase{
            "NoPlacementBuilds", true,
            levelJson({{"1", {with([](Placement& p) { p.AIAction = "x"; }), with([](Placement& p) {
                                  p.enemyID = "12345";
                              })}},
                       {"2", {with([](Placement& p) { p.AIAction = "0"; })}}}),
            ": no placement could be built; the battle ends without reward"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
