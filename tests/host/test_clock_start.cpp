/*
 * Starts the whole game several times in one process on a headless host and compares the clock and
 * the first random numbers of each start. launchGame takes both between launch and shutdown, so
 * whatever start-up draws is already spent by then.
 */
#include "shell/AppDelegate.h"
#include "support/TempDir.h"

#include "base/Random.h"
#include "core/Clock.h"
#include "platform/HeadlessHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct Launch {
    double clockAtStart = 0;
    std::vector<long> draws; // the first draws after the start-up
};

Launch launchGame(long seed, std::optional<double> clockStart) {
    testsupport::TempDir folder;
    AppDelegate app;
    engine::HeadlessHost::Config config;
    config.writablePath = folder.path();
    config.assetPaths = {VANTOR_TEST_ASSETS};
    config.seed = seed;
    config.clockStart = clockStart;
    engine::HeadlessHost host(app, config);
    Launch result;
    EXPECT_TRUE(host.launch());
    result.clockAtStart = engine::Clock::now();
    for (int i = 0; i < 4; ++i) {
        result.draws.push_back(engine::random::next31());
    }
    host.shutdown();
    return result;
}

} // namespace

TEST(ClockStart, AGivenStartMovesTheCalendarButTheSeedKeepsTheRandomSequence) {
    double leapDay = 0;
    ASSERT_TRUE(engine::Clock::calendarMoment(2028, 2, 29, 23, 0, 0, leapDay));
    const Launch seedOnly = launchGame(5, std::nullopt);
    const Launch seedAndClock = launchGame(5, leapDay);
    const Launch otherSeed = launchGame(6, leapDay);

    // Without a given start the clock begins at a moment derived from the seed. A given start
    // replaces that moment but must leave the draws alone, while seed 6 with the same clock must
    // change them.
    EXPECT_DOUBLE_EQ(seedOnly.clockAtStart, engine::Clock::replayEpoch(5));
    EXPECT_DOUBLE_EQ(seedAndClock.clockAtStart, leapDay);
    EXPECT_EQ(seedAndClock.draws, seedOnly.draws);
    EXPECT_NE(otherSeed.draws, seedAndClock.draws);
}
