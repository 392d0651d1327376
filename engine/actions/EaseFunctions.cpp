/*
 * Computes the easing curves as stateless functions of progress. Each returns t itself at exactly
 * 0 and 1 and otherwise evaluates its formula in double before narrowing to float. The Out curves
 * mirror the In ones, and the InOut curves join two half-size copies at t = 0.5.
 */
#include "actions/EaseFunctions.h"

#include <cmath>

namespace engine::easing {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kPiD = 3.14159265358979323846;

/// The curves are computed in double; their ends are pinned so that an eased action ends
/// exactly where the plain one does.
bool isEnd(float t) {
    // Exact comparison is intended: values close to an end, or outside 0..1, still go through the
    // formula.
    return t == 0.0f || t == 1.0f;
}

} // namespace

float sineIn(float t) {
    return isEnd(t) ? t : static_cast<float>(1.0 - std::cos(t * kHalfPi));
}

float sineOut(float t) {
    return isEnd(t) ? t : static_cast<float>(std::sin(t * kHalfPi));
}

float sineInOut(float t) {
    return isEnd(t) ? t : static_cast<float>(0.5 * (1.0 - std::cos(t * kPiD)));
}

float exponentialIn(float t) {
    // Without the pin, t = 0 would give 2^-10, about 0.001, and the action would start with a
    // small jump.
    return isEnd(t) ? t : static_cast<float>(std::pow(2.0, 10.0 * (t - 1.0)));
}

float exponentialOut(float t) {
    // Likewise the bare formula reaches only about 0.999 at t = 1.
    return isEnd(t) ? t : static_cast<float>(1.0 - std::pow(2.0, -10.0 * t));
}

float exponentialInOut(float t) {
    if (isEnd(t)) {
        return t;
    }
    // Both branches give 0.5 at t = 0.5, so the halves meet without a step.
    if (t < 0.5f) {
        return static_cast<float>(0.5 * std::pow(2.0, 20.0 * t - 10.0));
    }
    return static_cast<float>(1.0 - 0.5 * std::pow(2.0, 10.0 - 20.0 * t));
}

float backIn(float t) {
    if (isEnd(t)) {
        return t;
    }
    const double s = kBackOvershoot;
    // Negative while t < s / (s + 1), about 0.63: t = 0.5 gives about -0.088.
    return static_cast<float>(t * t * ((s + 1.0) * t - s));
}

float backOut(float t) {
    if (isEnd(t)) {
        return t;
    }
    const double s = kBackOvershoot;
    // u runs from -1 to 0; t = 0.5 gives about 1.088, as far above 1 as backIn is below 0.
    const double u = t - 1.0;
    return static_cast<float>(u * u * ((s + 1.0) * u + s) + 1.0);
}

float backInOut(float t) {
    if (isEnd(t)) {
        return t;
    }
    const double s = kBackOvershoot * 1.525;
    const double u = 2.0 * t;
    if (u < 1.0) {
        return static_cast<float>(0.5 * u * u * ((s + 1.0) * u - s));
    }
    // Shifts the second half to -1..0. At t = 0.5 it gives 0.5, where the first half ends.
    const double v = u - 2.0;
    return static_cast<float>(0.5 * (v * v * ((s + 1.0) * v + s) + 2.0));
}

float powerIn(float t, float rate) {
    return isEnd(t) ? t : static_cast<float>(std::pow(static_cast<double>(t), rate));
}

float powerOut(float t, float rate) {
    // At rate 2, t = 0.5 gives 0.75, against 0.25 from powerIn.
    return isEnd(t) ? t : static_cast<float>(1.0 - std::pow(1.0 - t, static_cast<double>(rate)));
}

float powerInOut(float t, float rate) {
    if (isEnd(t)) {
        return t;
    }
    if (t < 0.5f) {
        return static_cast<float>(0.5 * std::pow(2.0 * t, static_cast<double>(rate)));
    }
    // At rate 2, t = 0.75 gives 0.875, mirroring 0.125 at t = 0.25.
    return static_cast<float>(1.0 - 0.5 * std::pow(2.0 - 2.0 * t, static_cast<double>(rate)));
}

} // namespace engine::easing
