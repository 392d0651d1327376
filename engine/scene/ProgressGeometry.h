#pragma once

#include "base/Math.h"

#include <vector>

namespace engine {

/// The shapes a ProgressTimer shows, in unit coordinates of its picture: (0, 0) is the
/// bottom-left corner, (1, 1) the top-right, y up. Pure functions, so the maths is testable
/// without a picture.
namespace progress_geometry {

/// The part of the unit square swept by a hand turning clockwise from 12 o'clock about
/// `centre` (inside the square) through `percentage` of a full turn (0..100, clamped; NaN
/// counts as 0). The result is a triangle fan: point 0 is the centre, then the boundary
/// points in clockwise order from straight above the centre to the end of the sweep. Empty
/// at 0 %; at 100 % the fan closes on its first boundary point.
std::vector<Vec2> radialFan(float percentage, const Vec2& centre = Vec2(0.5f, 0.5f));

/// The visible rectangle of a bar at `percentage` (0..100, clamped; NaN counts as 0).
/// `midpoint` is the point the bar grows from (0..1 each); `barChangeRate` says how much each
/// axis follows the percentage (0: that axis is always whole, 1: it grows from nothing).
/// A bar from left to right is midpoint (0, y) with rate (1, 0).
Rect barRect(float percentage, const Vec2& midpoint, const Vec2& barChangeRate);

/// Area of a triangle fan as `radialFan` returns it (0 for fewer than three points).
float fanArea(const std::vector<Vec2>& fan);

} // namespace progress_geometry
} // namespace engine
