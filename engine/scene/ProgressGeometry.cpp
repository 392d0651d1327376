/*
 * Turns a percentage into a shape inside the unit square, with no state kept between calls.
 * `radialFan` collects the square's corners that the hand has passed and ends where its ray meets
 * an edge, while `barRect` scales the square about a midpoint. Both clamp their input first, so
 * out-of-range values give the nearest valid shape.
 */
#include "scene/ProgressGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace progress_geometry {

namespace {

constexpr float kTwoPi = 2.0f * kPi;

float clampPercentage(float percentage) {
    if (!(percentage > 0.0f)) { // NaN too
        return 0.0f;
    }
    return std::min(percentage, 100.0f);
}

float clamp01(float value) {
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return std::min(value, 1.0f);
}

// Clockwise angle from straight up, in [0, 2 pi).
float clockAngle(const Vec2& from, const Vec2& to) {
    // The arguments are x then y, the reverse of the usual order, so 0 points up and angles grow
    // clockwise: (1, 0.5) seen from (0.5, 0.5) gives pi / 2.
    float angle = std::atan2(to.x - from.x, to.y - from.y);
    if (angle < 0.0f) {
        angle += kTwoPi;
    }
    return angle;
}

// Where the ray from `centre` at clockwise angle `angle` leaves the unit square.
Vec2 boundaryPoint(const Vec2& centre, float angle) {
    const float dx = std::sin(angle);
    const float dy = std::cos(angle);
    // The nearest wall ahead of the ray sets `t`; walls almost parallel to it are skipped, which
    // keeps the divisors away from zero.
    float t = 1e30f;
    if (dx > 1e-7f) {
        t = std::min(t, (1.0f - centre.x) / dx);
    } else if (dx < -1e-7f) {
        t = std::min(t, -centre.x / dx);
    }
    if (dy > 1e-7f) {
        t = std::min(t, (1.0f - centre.y) / dy);
    } else if (dy < -1e-7f) {
        t = std::min(t, -centre.y / dy);
    }
    return {clamp01(centre.x + dx * t), clamp01(centre.y + dy * t)};
}

} // namespace

std::vector<Vec2> radialFan(float percentage, const Vec2& centreIn) {
    const float p = clampPercentage(percentage);
    std::vector<Vec2> fan;
    if (p <= 0.0f) {
        return fan;
    }
    const Vec2 centre(clamp01(centreIn.x), clamp01(centreIn.y));
    const float sweep = kTwoPi * p / 100.0f;

    fan.push_back(centre);
    fan.push_back(Vec2(centre.x, 1.0f));
    // Corners in clockwise order from 12 o'clock; the top-left one comes last.
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (const Vec2& corner : corners) {
        const float angle = clockAngle(centre, corner);
        // At 25 % about the middle the sweep is 90 degrees, so only (1, 1), at 45 degrees, is
        // added.
        if (angle > 0.0f && angle < sweep) {
            fan.push_back(corner);
        }
    }
    // A full turn reuses the first boundary point exactly, as the sine of a rounded 2 pi is not
    // quite 0.
    fan.push_back(p >= 100.0f ? Vec2(centre.x, 1.0f) : boundaryPoint(centre, sweep));
    return fan;
}

Rect barRect(float percentage, const Vec2& midpoint, const Vec2& barChangeRate) {
    const float alpha = clampPercentage(percentage) / 100.0f;
    const Vec2 mid(clamp01(midpoint.x), clamp01(midpoint.y));
    const Vec2 rate(clamp01(barChangeRate.x), clamp01(barChangeRate.y));
    // Fraction of each axis shown; the midpoint stays put while the rest scales about it.
    const float sx = 1.0f - rate.x * (1.0f - alpha);
    const float sy = 1.0f - rate.y * (1.0f - alpha);
    // At 25 % with rate (1, 0) and midpoint x 0.5, `sx` is 0.25 and `minX` is 0.375, so equal gaps
    // remain left and right.
    const float minX = mid.x * (1.0f - sx);
    const float minY = mid.y * (1.0f - sy);
    return Rect(minX, minY, sx, sy);
}

float fanArea(const std::vector<Vec2>& fan) {
    if (fan.size() < 3) {
        return 0.0f;
    }
    float area = 0.0f;
    const Vec2& c = fan[0];
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        const Vec2 a = fan[i] - c;
        const Vec2 b = fan[i + 1] - c;
        // The absolute value makes the winding irrelevant; clockwise fans give negative cross
        // products here.
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

} // namespace progress_geometry
} // namespace engine
