/*
 * Moves a node along a smooth curve through its control points. The constructor copies the points,
 * starting sets the origin, and each update places the node at origin plus pointAt(t). Position
 * depends only on t, so skipped frames add no error.
 */
#include "actions/CardinalSplineTo.h"

#include "base/Log.h"
#include "scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

CardinalSplineTo::CardinalSplineTo(float duration, const PointArray* points, float tension)
    : _points(points ? points->clone() : PointArray::create()), _tension(tension) {
    initWithDuration(duration);
}

bool CardinalSplineTo::init() {
    // Only logged: the action is still created and runs its time, while update leaves the node
    // alone.
    if (_points->count() == 0) {
        log("CardinalSpline: no control points, the node stays where it is");
    }
    return true;
}

CardinalSplineTo* CardinalSplineTo::create(float duration, const PointArray* points,
                                           float tension) {
    return createAutoreleased<CardinalSplineTo>(duration, points, tension);
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    return create(_duration, _points, _tension);
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return create(_duration, _points->reverse(), _tension);
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _origin = Vec2();
}

void CardinalSplineTo::update(float t) {
    if (_target && _points->count() > 0) {
        _target->setPosition(_origin + pointAt(*_points, _tension, t));
    }
}

Vec2 CardinalSplineTo::pointAt(const PointArray& points, float tension, float t) {
    const std::size_t n = points.count();
    // The ends return the control points themselves, free of rounding. A single point also stops
    // here, as it has no segment to interpolate.
    if (n <= 1 || t <= 0.0f) {
        return points.getControlPointAtIndex(0);
    }
    if (t >= 1.0f) {
        return points.getControlPointAtIndex(static_cast<std::ptrdiff_t>(n) - 1);
    }
    const double scaled = static_cast<double>(t) * static_cast<double>(n - 1);
    // With 4 points, t = 0.5 scales to 1.5: segment 1, u = 0.5. The cap at n - 2 keeps p2 a real
    // control point.
    const auto segment = std::min(static_cast<std::ptrdiff_t>(std::floor(scaled)),
                                  static_cast<std::ptrdiff_t>(n) - 2);
    const double u = scaled - static_cast<double>(segment);

    // The index is signed because it is -1 in the first segment; p3 likewise asks for index n in
    // the last.
    const Vec2 p0 = points.getControlPointAtIndex(segment - 1);
    const Vec2 p1 = points.getControlPointAtIndex(segment);
    const Vec2 p2 = points.getControlPointAtIndex(segment + 1);
    const Vec2 p3 = points.getControlPointAtIndex(segment + 2);

    // Cubic Hermite from p1 to p2 with the tangents of a cardinal spline.
    const double s = (1.0 - tension) / 2.0;
    const double u2 = u * u;
    const double u3 = u2 * u;
    // At u = 0 only h00 is nonzero, giving p1; at u = 1 only h01 is, giving p2.
    const double h00 = 2 * u3 - 3 * u2 + 1;
    const double h10 = u3 - 2 * u2 + u;
    const double h01 = -2 * u3 + 3 * u2;
    const double h11 = u3 - u2;
    auto blend = [&](double a0, double a1, double a2, double a3) {
        // The tangent at p2 is the one the next segment uses at its start, so the curve has no
        // corner there. Tension 1 makes both tangents zero.
        const double m1 = s * (a2 - a0);
        const double m2 = s * (a3 - a1);
        return static_cast<float>(h00 * a1 + h10 * m1 + h01 * a2 + h11 * m2);
    };
    return Vec2(blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y));
}

} // namespace engine
