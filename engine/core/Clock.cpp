#include "core/Clock.h"

#include <chrono>

namespace engine {

namespace {
bool gFixed = false;
double gFixedNow = 0;
constexpr double kReplayBase = 1767225600.0; // 2026-01-01 00:00:00 UTC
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
    localtime_r(&t, &result);
    return result;
}

void Clock::useFixed(double epochSeconds) {
    gFixed = true;
    gFixedNow = epochSeconds;
}

void Clock::useSystem() {
    gFixed = false;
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
