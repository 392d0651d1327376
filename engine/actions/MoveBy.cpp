/*
 * Moves a node by an offset while keeping movement that others apply meanwhile. Each update
 * compares the node's position with the one this action last set and shifts the start by the
 * difference.
 */
#include "actions/MoveBy.h"

#include "scene/Node.h"

namespace engine {

MoveBy::MoveBy(float duration, const Vec3& delta, bool is3D) : _delta(delta), _is3D(is3D) {
    initWithDuration(duration);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, Vec3(delta.x, delta.y, 0), false);
}

MoveBy* MoveBy::create(float duration, const Vec3& delta) {
    return createAutoreleased<MoveBy>(duration, delta, true);
}

MoveBy* MoveBy::clone() const {
    return createAutoreleased<MoveBy>(_duration, _delta, _is3D);
}

MoveBy* MoveBy::reverse() const {
    return createAutoreleased<MoveBy>(_duration, _delta * -1.0f, _is3D);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        _start = target->getPosition3D();
        _previous = _start;
    }
}

// With start x 10 and delta 100, t = 0.25 puts x at 35. If something else then adds 5, the start
// becomes 15 and t = 0.5 gives 65.
void MoveBy::update(float t) {
    if (!_target) {
        return;
    }
    const Vec3 current = _target->getPosition3D();
    _start += current - _previous;
    Vec3 position = _start + _delta * t;
    if (_is3D) {
        _target->setPosition3D(position);
    } else {
        // setPosition takes only x and y, so _previous must record the z the node really has.
        position.z = current.z;
        _target->setPosition(Vec2(position.x, position.y));
    }
    _previous = position;
}

} // namespace engine
