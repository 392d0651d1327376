#pragma once

#include <cstdint>
#include <ctime>

namespace engine {

/// The one clock of the game: every read of "the current time" goes through it.
///
/// By default it is the system clock. A reproducible run (headless runs with --seed, tests,
/// replays) fixes it at a start moment; from then on it advances only with game time, which
/// the director adds every frame.
class Clock {
public:
    /// Seconds since 1970 (UTC), with fractions.
    static double now();
    /// Whole seconds since 1970 (UTC).
    static int64_t nowSeconds();
    /// The current moment in the calendar of the player's phone: the machine's local zone, or
    /// UTC while the clock is fixed, so that a reproducible run sees the same days (and no
    /// summer-time shifts) on every machine.
    static std::tm localTime();

    /// Freezes the clock at `epochSeconds`; it then moves only through `advance`.
    static void useFixed(double epochSeconds);
    /// Back to the system clock.
    static void useSystem();
    static bool isFixed();
    /// Adds game time to a fixed clock; ignored while the system clock is in use.
    static void advance(double seconds);

    /// The moment a fixed clock shows as this date and time (month 1-12, day 1-31); false when
    /// the date or time does not exist (29 February of a common year, hour 24, ...) or the year
    /// is not 1970 to 9999.
    static bool calendarMoment(int year, int month, int day, int hour, int minute, int second,
                               double& epochSeconds);

    /// The seed the game's random sequence starts from: the one pinned by `fixRandomSeed`, else
    /// the current whole second.
    static long randomSeed();
    /// Pins `randomSeed` (a reproducible run's seed, whatever moment its clock starts at) until
    /// `useSystem`.
    static void fixRandomSeed(long seed);

    /// The fixed start of a run made with `--seed N`: 2026-01-01 00:00:00 UTC plus N seconds.
    static double replayEpoch(long seed);
};

} // namespace engine
