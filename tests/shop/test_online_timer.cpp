/*
 * Plays the launched game frame by frame and checks that the online counter rises once a second
 * and that stamina gains 2 at each sixtieth count, stopping at 100. The suite makes one seeded
 * save, and SetUp copies it into the test's own directory, so one test's stamina does not reach
 * the next. Both tests wait for the counter object to appear, write a known stamina into the
 * profile, then step to chosen seconds and read it back.
 */
#include "support/TempDir.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

#include "shell/Navigation.h"
#include "shop/onLineTimer.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class OnlineTimer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SeededSave::make(); }
    static void TearDownTestSuite() { SeededSave::drop(); }

    void SetUp() override { SeededSave::copyTo(writable); }

    static int stamina() {
        return LevelManager::sharedLevelManager()->gConfig_returnTiLi()->getValue();
    }
    static void setStamina(int value) {
        EncryptValueInt* cell = EncryptValueInt::create();
        cell->setValue(value);
        LevelManager::sharedLevelManager()->gConfig_setTiLi(cell);
    }
    /// Steps one frame at a time until the counter reads `seconds`.
    static bool runTo(GameLaunch& game, unsigned int seconds) {
        // The limit is 60 frames per second asked for plus 600 spare, so 59 allows 4140 frames. A
        // counter already past the target also passes, so callers that need the exact second
        // compare it themselves.
        return screenprobe::stepUntil(game, static_cast<int>(seconds) * 60 + 600, [seconds] {
            onLineTimer* timer = onLineTimer::getExistingInstance();
            return timer && timer->get_online_timer() >= seconds;
        });
    }

    testsupport::TempDir writable;
};

TEST_F(OnlineTimer, TwoStaminaAtEachFullMinuteOfTheRunUpToTheCap) {
    GameLaunch game(writable.path());
    ASSERT_TRUE(game.launch());
    EXPECT_EQ(onLineTimer::getExistingInstance(), nullptr) << "made by the loading screen";
    ASSERT_TRUE(
        screenprobe::stepUntil(game, 600, [] { return onLineTimer::getExistingInstance(); }));
    onLineTimer* timer = onLineTimer::getExistingInstance();
    EXPECT_LT(timer->get_online_timer(), 2u);
    setStamina(50);

    struct Step {
        unsigned int second;
        int setBefore; // -1: leave stamina as it is
        int expected;
    };
    // The rows share one running counter, so their order matters. Stamina goes 50, 52, 54, then is
    // set to 99 before second 179, so that the gain at 180 gives 100 and not 101.
    const Step steps[] = {
        {59, -1, 50},  {60, -1, 52},   {119, -1, 52},  {120, -1, 54},
        {179, 99, 99}, {180, -1, 100}, {240, -1, 100},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.second);
        if (s.setBefore >= 0) {
            setStamina(s.setBefore);
        }
        ASSERT_TRUE(runTo(game, s.second));
        EXPECT_EQ(timer->get_online_timer(), s.second) << "one count a second";
        EXPECT_EQ(stamina(), s.expected);
        // The count goes on across scene changes: a screen a minute.
        if (s.second % 60 == 0) {
            EXPECT_TRUE(navigateTo(s.second % 120 == 0 ? scenes::kTitle : scenes::kHangar));
        }
    }
    EXPECT_EQ(onLineTimer::getExistingInstance(), timer);
}

TEST_F(OnlineTimer, ANewRunStartsAFreshCounterTickedOnce) {
    {
        // The inner scope ends the first game before the second launches. Running to 70 takes it
        // past its own gain at 60.
        GameLaunch first(writable.path());
        ASSERT_TRUE(first.launch());
        ASSERT_TRUE(runTo(first, 70));
    }
    GameLaunch second(writable.path());
    ASSERT_TRUE(second.launch());
    EXPECT_EQ(onLineTimer::getExistingInstance(), nullptr) << "the first run's went with it";
    ASSERT_TRUE(
        screenprobe::stepUntil(second, 600, [] { return onLineTimer::getExistingInstance(); }));
    onLineTimer* timer = onLineTimer::getExistingInstance();
    EXPECT_LT(timer->get_online_timer(), 2u);
    setStamina(10);
    ASSERT_TRUE(runTo(second, 59));
    EXPECT_EQ(stamina(), 10);
    ASSERT_TRUE(runTo(second, 60));
    EXPECT_EQ(timer->get_online_timer(), 60u);
    EXPECT_EQ(stamina(), 12) << "one gain, not one per run";
}

} // namespace
