/*
 * Holds spline control points and hands out copies, so clone() and reverse() leave the original
 * untouched.
 */
#include "actions/PointArray.h"

#include <algorithm>

namespace engine {

PointArray* PointArray::create() {
    return create({});
}

PointArray* PointArray::create(std::vector<Vec2> points) {
    return createAutoreleased<PointArray>(std::move(points));
}

Vec2 PointArray::getControlPointAtIndex(std::ptrdiff_t index) const {
    if (_points.empty()) {
        return Vec2();
    }
    // Signed, so that negative indexes clamp to 0: with four points, -1 gives the first and 7 the
    // last.
    const auto last = static_cast<std::ptrdiff_t>(_points.size()) - 1;
    return _points[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, last))];
}

PointArray* PointArray::clone() const {
    return create(_points);
}

PointArray* PointArray::reverse() const {
    return create(std::vector<Vec2>(_points.rbegin(), _points.rend()));
}

} // namespace engine
