#pragma once

#include "actions/CardinalSplineTo.h"

namespace engine {

/// A cardinal spline whose control points are offsets from where the target stands when the
/// action starts: the target moves through start + p(i) for every point p(i). Run again (in
/// a repeat), the path starts from wherever the target is then.
class CardinalSplineBy : public CardinalSplineTo {
public:
    /// `points` is copied; null acts as an empty array.
    static CardinalSplineBy* create(float duration, const PointArray* points, float tension);

    CardinalSplineBy* clone() const override;
    /// Runs the path backwards from its end: from start + p(n-1) back to start + p(0).
    CardinalSplineBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using CardinalSplineTo::CardinalSplineTo;
};

} // namespace engine
