#pragma once

#include "actions/Action.h"
#include "actions/PointArray.h"
#include "base/Math.h"
#include "base/RefPtr.h"

namespace engine {

/// Moves the target (x and y) along a cardinal spline through the control points, in the
/// parent's space. Each of the n - 1 segments between neighbouring points takes the same
/// share of the duration: progress t lies in segment floor(t (n - 1)). Tension 0 gives a
/// Catmull-Rom curve; 1 gives straight lines between the points. The curve passes through
/// every point, the target stands on the first at t = 0 and on the last at t = 1. One point
/// holds the target on it; no points leave it where it is.
class CardinalSplineTo : public ActionInterval {
public:
    /// `points` is copied; null acts as an empty array.
    static CardinalSplineTo* create(float duration, const PointArray* points, float tension);

    CardinalSplineTo* clone() const override;
    /// The same curve run from the last point to the first.
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const PointArray* getPoints() const { return _points.get(); }
    float getTension() const { return _tension; }

    /// The point of the curve through `points` at progress `t` (0..1).
    static Vec2 pointAt(const PointArray& points, float tension, float t);

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    CardinalSplineTo(float duration, const PointArray* points, float tension);
    bool init();

    RefPtr<PointArray> _points;
    float _tension;
    /// Added to every point of the curve: (0, 0) here, the start position for the "By" kind.
    Vec2 _origin;
};

} // namespace engine
