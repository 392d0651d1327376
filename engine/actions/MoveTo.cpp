/*
 * Moves a node in a straight line from its position at the start to a fixed end. Unlike MoveBy, it
 * overwrites movement made by others, since each update computes the position from _start and _end
 * alone.
 */
#include "actions/MoveTo.h"

#include "scene/Node.h"

namespace engine {

MoveTo::MoveTo(float duration, const Vec3& position, bool is3D) : _end(position), _is3D(is3D) {
    initWithDuration(duration);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, Vec3(position.x, position.y, 0), false);
}

MoveTo* MoveTo::create(float duration, const Vec3& position) {
    return createAutoreleased<MoveTo>(duration, position, true);
}

MoveTo* MoveTo::clone() const {
    return createAutoreleased<MoveTo>(_duration, _end, _is3D);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        _start = target->getPosition3D();
    }
}

void MoveTo::update(float t) {
    if (!_target) {
        return;
    }
    // At t = 1 the end is used as given, because the interpolation can miss it by a rounding
    // error. In 2D the z computed here is dropped.
    const Vec3 position = t == 1.0f ? _end : _start + (_end - _start) * t;
    if (_is3D) {
        _target->setPosition3D(position);
    } else {
        _target->setPosition(Vec2(position.x, position.y));
    }
}

} // namespace engine
