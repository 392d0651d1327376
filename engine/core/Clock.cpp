/*
 * Supplies the current time and the random seed from file-level state shared by the whole process.
 * While gFixed is set, the readers use gFixedNow, which useFixed sets and advance moves; otherwise
 * they ask the system clock. The seed is pinned by a separate flag, so a run can choose its start
 * moment and its seed independently.
 */
#include "core/Clock.h"

#include <chrono>

namespace engine {

namespace {
bool gFixed = false;
double gFixedNow = 0;
bool gSeedPinned = false;
long gPinnedSeed = 0;
constexpr double kReplayBase = 1767225600.0; // 2026-01-01 00:00:00 UTC

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

/// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar (year >= 1970).
int64_t daysSinceEpoch(int year, int month, int day) {
    // For 2026-01-01 the years give 56 * 365 + 14 leap days = 20454, and the month and day add
    // nothing; times 86400 that is 1767225600, the value of kReplayBase.
    int64_t days = 0;
    for (int y = 1970; y < year; ++y) {
        days += isLeapYear(y) ? 366 : 365;
    }
    for (int m = 1; m < month; ++m) {
        days += daysInMonth(year, m);
    }
    return days + day - 1;
}
} // namespace

double Clock::now() {
    if (gFixed) {
        return gFixedNow;
    }
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::nowSeconds() {
    return static_cast<int64_t>(now());
}

std::tm Clock::localTime() {
    std::time_t t = static_cast<std::time_t>(nowSeconds());
    std::tm result{};
    if (gFixed) {
        gmtime_r(&t, &result);
    } else {
        localtime_r(&t, &result);
    }
    return result;
}

bool Clock::calendarMoment(int year, int month, int day, int hour, int minute, int second,
                           double& epochSeconds) {
    // The month is tested before the day because daysInMonth indexes its table with month - 1. On
    // failure epochSeconds is left untouched.
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        return false;
    }
    epochSeconds = static_cast<double>(daysSinceEpoch(year, month, day) * 86400 + hour * 3600 +
                                       minute * 60 + second);
    return true;
}

void Clock::useFixed(double epochSeconds) {
    gFixed = true;
    gFixedNow = epochSeconds;
}

void Clock::useSystem() {
    gFixed = false;
    // The pin goes too, so a seed meant to last must be pinned after this call.
    gSeedPinned = false;
}

long Clock::randomSeed() {
    return gSeedPinned ? gPinnedSeed : static_cast<long>(nowSeconds());
}

void Clock::fixRandomSeed(long seed) {
    gSeedPinned = true;
    gPinnedSeed = seed;
}

bool Clock::isFixed() {
    return gFixed;
}

void Clock::advance(double seconds) {
    if (gFixed) {
        gFixedNow += seconds;
    }
}

double Clock::replayEpoch(long seed) {
    return kReplayBase + static_cast<double>(seed);
}

} // namespace engine
