/*
 * Checks the turning of calendar dates into epoch seconds, a clock that either stands at a given
 * moment or follows the machine, and the random seed taken from it. The clock is driven through
 * static calls, so its mode outlives a test just as the TZ variable does, and the fixture puts
 * both back in TearDown. Where the zone matters, a test sets it before it reads the clock.
 */
#include "core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using engine::Clock;

namespace {

/// Runs the test in another machine time zone (a POSIX zone rule: no zone files needed).
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        if (zone) {
            // Copied, because a later setenv may overwrite the storage that getenv points into.
            _savedZone = zone;
        }
    }
    void TearDown() override {
        if (_savedZone) {
            setenv("TZ", _savedZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library may keep using the old rule until tzset reads TZ again.
        tzset();
        Clock::useSystem();
    }
    static void useZone(const char* rule) {
        setenv("TZ", rule, 1);
        tzset();
    }

private:
    std::optional<std::string> _savedZone;
};

} // namespace

TEST_F(ClockTest, CalendarMomentsExistOnlyOnRealDates) {
    struct Case {
        int year, month, day, hour, minute, second;
        bool exists;
        double epoch; // when it exists
    };
    // Fields out of range must be refused, not carried over: 2027-04-31 is not 1 May, and second
    // 60 is not the next minute.
    const Case cases[] = {
        {1970, 1, 1, 0, 0, 0, true, 0},
        {2026, 1, 1, 0, 0, 0, true, 1767225600},
        {2027, 2, 28, 23, 59, 30, true, 1803859170},
        {2028, 2, 29, 0, 0, 0, true, 1835395200},
        {2000, 2, 29, 12, 0, 0, true, 951825600}, // every 400 years a century is a leap year
        {9999, 12, 31, 23, 59, 59, true, 253402300799},
        {2027, 2, 29, 0, 0, 0, false, 0},
        {2100, 2, 29, 0, 0, 0, false, 0},
        {2027, 4, 31, 0, 0, 0, false, 0},
        {2027, 13, 1, 0, 0, 0, false, 0},
        {2027, 0, 1, 0, 0, 0, false, 0},
        {2027, 1, 0, 0, 0, 0, false, 0},
        {2027, 1, 1, 24, 0, 0, false, 0},
        {2027, 1, 1, 0, 60, 0, false, 0},
        {2027, 1, 1, 0, 0, 60, false, 0},
        {1969, 12, 31, 23, 59, 59, false, 0},
        {10000, 1, 1, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        double epoch = -1;
        const bool exists =
            Clock::calendarMoment(c.year, c.month, c.day, c.hour, c.minute, c.second, epoch);
        ASSERT_EQ(exists, c.exists) << c.year << "-" << c.month << "-" << c.day << " " << c.hour
                                    << ":" << c.minute << ":" << c.second;
        if (!exists) {
            continue;
        }
        EXPECT_DOUBLE_EQ(epoch, c.epoch) << c.year << "-" << c.month << "-" << c.day;
        // The round trip: with the clock standing on the computed epoch, the same six fields must
        // come back.
        Clock::useFixed(epoch);
        const std::tm shown = Clock::localTime();
        EXPECT_EQ(shown.tm_year + 1900, c.year);
        EXPECT_EQ(shown.tm_mon + 1, c.month);
        EXPECT_EQ(shown.tm_mday, c.day);
        EXPECT_EQ(shown.tm_hour, c.hour);
        EXPECT_EQ(shown.tm_min, c.minute);
        EXPECT_EQ(shown.tm_sec, c.second);
    }
}

TEST_F(ClockTest, AFixedClockShowsTheSameDaysInEveryMachineZone) {
    // POSIX rules count hours west of UTC, so XST-9 lies nine hours east and YST+5 five hours
    // west.
    for (const char* zone : {"UTC0", "XST-9", "YST+5", "ZST-13:45"}) {
        useZone(zone);
        double start = 0;
        ASSERT_TRUE(Clock::calendarMoment(2028, 2, 28, 23, 59, 30, start));
        Clock::useFixed(start);
        EXPECT_EQ(Clock::localTime().tm_mday, 28) << zone;
        // 23:59:30 plus 30 s is midnight, the first second of 29 February.
        Clock::advance(30);
        std::tm shown = Clock::localTime();
        EXPECT_EQ(shown.tm_mon + 1, 2) << zone;
        EXPECT_EQ(shown.tm_mday, 29) << zone << ": a leap year";
        EXPECT_EQ(shown.tm_hour, 0) << zone;
        Clock::advance(86400);
        shown = Clock::localTime();
        EXPECT_EQ(shown.tm_mon + 1, 3) << zone;
        EXPECT_EQ(shown.tm_mday, 1) << zone;
    }
}

TEST_F(ClockTest, TheSystemClockShowsTheMachineZone) {
    useZone("XST-9");
    Clock::useSystem();
    // tm_gmtoff counts seconds east of UTC, so its sign is the reverse of the rule's: -9 gives
    // 32400.
    EXPECT_EQ(Clock::localTime().tm_gmtoff, 9 * 3600);
}

TEST_F(ClockTest, APinnedRandomSeedIgnoresWhereTheClockStarts) {
    Clock::useFixed(1000);
    EXPECT_EQ(Clock::randomSeed(), 1000) << "unpinned: the current second";
    Clock::fixRandomSeed(42);
    // Starting the clock elsewhere keeps the pin, so the seed stays 42 and does not become 5000.
    Clock::useFixed(5000);
    EXPECT_EQ(Clock::randomSeed(), 42);
    Clock::useSystem();
    Clock::useFixed(7000);
    EXPECT_EQ(Clock::randomSeed(), 7000) << "the system clock unpins the seed";
}
