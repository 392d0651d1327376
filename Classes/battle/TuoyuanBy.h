#pragma once

#include "actions/Action.h"
#include "base/Math.h"

/// Moves a node along an ellipse arc: from `startAngle` through `sweepAngle` (radians, counter-
/// clockwise positive) around `center` with the radii in points. A building block for movement
/// code; no battle path runs it yet.
class TuoyuanBy : public engine::ActionInterval {
public:
    /// Angles in degrees, duration in seconds.
    static TuoyuanBy* create(float duration, const engine::Vec2& center, float radiusX,
                             float radiusY, float startAngleDegrees, float sweepDegrees);
    bool initWithDuration(float duration, const engine::Vec2& center, float radiusX, float radiusY,
                          float startAngleDegrees, float sweepDegrees);

    TuoyuanBy* clone() const override;
    /// The same start point, the arc run the other way.
    TuoyuanBy* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

protected:
    TuoyuanBy() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
    bool init() { return true; }
    engine::Vec2 pointAt(float angle) const;

    engine::Vec2 _center;
    float _radiusX = 0;
    float _radiusY = 0;
    float _startAngle = 0; // radians
    float _sweepAngle = 0; // radians
};
