#pragma once

namespace engine {

/// Tolerance of the action clock, in seconds. Durations and frame times are floats; an action
/// whose elapsed time is within a microsecond of its end has ended, so that "0.5 s at 1/60 s"
/// ends on frame 30 whichever way the float sums round.
constexpr double kActionTimeEpsilon = 1e-6;

/// Whether `time` (seconds since an action's start) has reached `end`.
inline bool actionTimeReached(double time, double end) {
    return time >= end - kActionTimeEpsilon;
}

} // namespace engine
