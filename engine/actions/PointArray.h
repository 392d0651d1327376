#pragma once

#include "base/Math.h"
#include "base/Ref.h"

#include <cstddef>
#include <vector>

namespace engine {

/// The control points of a spline, in order.
class PointArray : public Ref {
public:
    static PointArray* create();
    static PointArray* create(std::vector<Vec2> points);

    void addControlPoint(const Vec2& point) { _points.push_back(point); }
    /// The point at `index`, clamped into the array (so the ends repeat); (0, 0) when empty.
    Vec2 getControlPointAtIndex(std::ptrdiff_t index) const;
    std::size_t count() const { return _points.size(); }
    const std::vector<Vec2>& getControlPoints() const { return _points; }

    PointArray* clone() const;
    /// The points in reverse order.
    PointArray* reverse() const;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    explicit PointArray(std::vector<Vec2> points) : _points(std::move(points)) {}
    bool init() { return true; }

private:
    std::vector<Vec2> _points;
};

} // namespace engine
