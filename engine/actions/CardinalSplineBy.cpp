/*
 * Turns the absolute spline into a relative one by setting the origin that CardinalSplineTo adds
 * to each point; the curve itself is computed there.
 */
#include "actions/CardinalSplineBy.h"

#include "scene/Node.h"

#include <vector>

namespace engine {

CardinalSplineBy* CardinalSplineBy::create(float duration, const PointArray* points,
                                           float tension) {
    return createAutoreleased<CardinalSplineBy>(duration, points, tension);
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return create(_duration, _points, _tension);
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // Offsets from the end of the forward path, which is where the reverse starts.
    const std::vector<Vec2>& points = _points->getControlPoints();
    std::vector<Vec2> back;
    if (!points.empty()) {
        // Subtracting the last point makes the reversed path begin at offset (0, 0): (0,0),
        // (10,0), (10,5) becomes (0,0), (0,-5), (-10,-5).
        const Vec2 last = points.back();
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            back.push_back(*it - last);
        }
    }
    return create(_duration, PointArray::create(std::move(back)), _tension);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    // Must come first, since the base call resets _origin to (0, 0).
    CardinalSplineTo::startWithTarget(target);
    if (target) {
        _origin = target->getPosition();
    }
}

} // namespace engine
