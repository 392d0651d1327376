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
    /// The current moment in the machine's local calendar.
    static std::tm localTime();

    /// Freezes the clock at `epochSeconds`; it then moves only through `advance`.
    static void useFixed(double epochSeconds);
    /// Back to the system clock.
    static void useSystem();
    static bool isFixed();
    /// Adds game time to a fixed clock; ignored while the system clock is in use.
    static void advance(double seconds);

    /// The fixed start of a run made with `--seed N`: 2026-01-01 00:00:00 UTC plus N seconds.
    static double replayEpoch(long seed);
};

} // namespace engine
