/*
 * Drives a node along an ellipse arc as a timed action. Degrees become radians once, in
 * initWithDuration(); after that startWithTarget() and update() both take their positions from
 * pointAt().
 */
#include "battle/TuoyuanBy.h"

#include "scene/Node.h"

#include <cmath>

using namespace engine;

namespace {
constexpr float kDegToRad = 0.017453292f;
} // namespace

TuoyuanBy* TuoyuanBy::create(float duration, const Vec2& center, float radiusX, float radiusY,
                             float startAngleDegrees, float sweepDegrees) {
    TuoyuanBy* action = createAutoreleased<TuoyuanBy>();
    if (action) {
        action->initWithDuration(duration, center, radiusX, radiusY, startAngleDegrees,
                                 sweepDegrees);
    }
    return action;
}

bool TuoyuanBy::initWithDuration(float duration, const Vec2& center, float radiusX, float radiusY,
                                 float startAngleDegrees, float sweepDegrees) {
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _center = center;
    _radiusX = radiusX;
    _radiusY = radiusY;
    _startAngle = startAngleDegrees * kDegToRad;
    _sweepAngle = sweepDegrees * kDegToRad;
    return true;
}

TuoyuanBy* TuoyuanBy::clone() const {
    TuoyuanBy* copy = createAutoreleased<TuoyuanBy>();
    if (copy) {
        // Calls the base version because the stored angles are already radians; the class's own
        // would convert them a second time.
        copy->ActionInterval::initWithDuration(_duration);
        copy->_center = _center;
        copy->_radiusX = _radiusX;
        copy->_radiusY = _radiusY;
        copy->_startAngle = _startAngle;
        copy->_sweepAngle = _sweepAngle;
    }
    return copy;
}

TuoyuanBy* TuoyuanBy::reverse() const {
    TuoyuanBy* copy = clone();
    if (copy) {
        // A sweep from 0 to 90 degrees becomes one from 0 to -90; it does not run back from 90 to
        // 0.
        copy->_sweepAngle = -_sweepAngle;
    }
    return copy;
}

void TuoyuanBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        // The node jumps to the start of the arc at once, wherever it stood.
        target->setPosition(pointAt(_startAngle));
    }
}

void TuoyuanBy::update(float t) {
    if (!_target) {
        return;
    }
    // Halfway through a 90 degree sweep from 0, radii 200 and 100 put the node about (141, 71)
    // from the centre.
    _target->setPosition(pointAt(t * _sweepAngle + _startAngle));
}

Vec2 TuoyuanBy::pointAt(float angle) const {
    return Vec2(_center.x + _radiusX * std::cos(angle), _center.y + _radiusY * std::sin(angle));
}
