/*
 * Turns a node by an angle, adding a growing share of the delta to the rotation read at the start.
 * The 2D form keeps its single angle in x, so both forms share the same fields.
 */
#include "actions/RotateBy.h"

#include "scene/Node.h"

namespace engine {

RotateBy::RotateBy(float duration, const Vec3& delta, bool is3D) : _delta(delta), _is3D(is3D) {
    initWithDuration(duration);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return createAutoreleased<RotateBy>(duration, Vec3(deltaDegrees, 0, 0), false);
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaDegrees) {
    return createAutoreleased<RotateBy>(duration, deltaDegrees, true);
}

RotateBy* RotateBy::clone() const {
    return createAutoreleased<RotateBy>(_duration, _delta, _is3D);
}

RotateBy* RotateBy::reverse() const {
    return createAutoreleased<RotateBy>(_duration, _delta * -1.0f, _is3D);
}

// Rereads the rotation on each start, so a repeated turn continues from where the last one ended.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) {
        return;
    }
    _start = _is3D ? target->getRotation3D() : Vec3(target->getRotation(), 0, 0);
}

void RotateBy::update(float t) {
    if (!_target) {
        return;
    }
    if (_is3D) {
        _target->setRotation3D(_start + _delta * t);
    } else {
        // From 30 by 720, t = 0.5 gives 390; the value is passed on unwrapped.
        _target->setRotation(_start.x + _delta.x * t);
    }
}

} // namespace engine
