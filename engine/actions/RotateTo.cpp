/*
 * Turns a node to a fixed rotation along the shorter way round. The start reads the current
 * rotation and derives a wrapped delta per axis, which the updates then interpolate.
 */
#include "actions/RotateTo.h"

#include "scene/Node.h"

#include <cmath>

namespace engine {

namespace {

/// `to - from` wrapped into -180 .. 180.
float shortestTurn(float from, float to) {
    // From 350 to 10 the difference of -340 becomes 20, so the turn passes through 360. fmod keeps
    // the sign, and a half turn of exactly 180 or -180 keeps its direction.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta < -180.0f) {
        delta += 360.0f;
    }
    return delta;
}

} // namespace

RotateTo::RotateTo(float duration, const Vec3& degrees, bool is3D) : _end(degrees), _is3D(is3D) {
    initWithDuration(duration);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, Vec3(degrees, 0, 0), false);
}

RotateTo* RotateTo::create(float duration, const Vec3& degrees) {
    return createAutoreleased<RotateTo>(duration, degrees, true);
}

RotateTo* RotateTo::clone() const {
    return createAutoreleased<RotateTo>(_duration, _end, _is3D);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) {
        return;
    }
    _start = _is3D ? target->getRotation3D() : Vec3(target->getRotation(), 0, 0);
    // In 2D, y and z are 0 on both sides, so their deltas stay 0.
    _delta = Vec3(shortestTurn(_start.x, _end.x), shortestTurn(_start.y, _end.y),
                  shortestTurn(_start.z, _end.z));
}

void RotateTo::update(float t) {
    if (!_target) {
        return;
    }
    // The last step sets the requested angle itself: the turn from 350 to 10 approaches 370 and
    // ends on 10, the same orientation.
    const Vec3 rotation = t == 1.0f ? _end : _start + _delta * t;
    if (_is3D) {
        _target->setRotation3D(rotation);
    } else {
        _target->setRotation(rotation.x);
    }
}

} // namespace engine
