#pragma once

namespace engine {

/// The C library's 48-bit generator (srand48 family). The whole game draws from this one
/// sequence, so a fixed seed replays a run exactly.
namespace random {

void seed(long value);
/// Non-negative 31-bit integer (lrand48).
long next31();
/// Uniform in [0, 1) (drand48).
double nextUnit();
/// Uniform in [0, 1) as float; the common case in effects.
inline float rand01() {
    return static_cast<float>(nextUnit());
}
/// Uniform in [-1, 1).
inline float randMinus1To1() {
    return static_cast<float>(nextUnit() * 2.0 - 1.0);
}

} // namespace random
} // namespace engine
