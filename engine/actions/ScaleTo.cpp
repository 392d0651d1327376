/*
 * Moves a node's scale in a straight line from the value it has at the start to a given one. The
 * start is read in startWithTarget, and a subclass may change _end after that call; update then
 * follows it.
 */
#include "actions/ScaleTo.h"

#include "scene/Node.h"

namespace engine {

ScaleTo::ScaleTo(float duration, const Vec3& scale, bool withZ) : _given(scale), _withZ(withZ) {
    initWithDuration(duration);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, Vec3(scale, scale, scale), true);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    // The z of 1 is a filler: withZ is false, so update does not write it.
    return createAutoreleased<ScaleTo>(duration, Vec3(scaleX, scaleY, 1), false);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY, float scaleZ) {
    return createAutoreleased<ScaleTo>(duration, Vec3(scaleX, scaleY, scaleZ), true);
}

ScaleTo* ScaleTo::clone() const {
    return createAutoreleased<ScaleTo>(_duration, _given, _withZ);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        _start = Vec3(target->getScaleX(), target->getScaleY(), target->getScaleZ());
    }
    _end = _given;
}

void ScaleTo::update(float t) {
    if (!_target) {
        return;
    }
    // At t == 1 the end is used as it is, since the sum could miss it by a rounding error.
    const Vec3 scale = t == 1.0f ? _end : _start + (_end - _start) * t;
    _target->setScaleX(scale.x);
    _target->setScaleY(scale.y);
    if (_withZ) {
        _target->setScaleZ(scale.z);
    }
}

} // namespace engine
