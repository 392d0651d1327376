/*
 * Turns a node about y between angles fixed at creation, so nothing has to be read from the target
 * at the start.
 */
#include "actions/OrbitY.h"

#include "scene/Node.h"

namespace engine {

OrbitY::OrbitY(float duration, float fromDegrees, float deltaDegrees)
    : _from(fromDegrees), _delta(deltaDegrees) {
    initWithDuration(duration);
}

OrbitY* OrbitY::create(float duration, float fromDegrees, float deltaDegrees) {
    return createAutoreleased<OrbitY>(duration, fromDegrees, deltaDegrees);
}

OrbitY* OrbitY::clone() const {
    return create(_duration, _from, _delta);
}

OrbitY* OrbitY::reverse() const {
    return create(_duration, _from + _delta, -_delta);
}

void OrbitY::update(float t) {
    if (!_target) {
        return;
    }
    // Read afresh on each update, so changes others make to x and z survive; only y is
    // overwritten.
    Vec3 rotation = _target->getRotation3D();
    rotation.y = _from + _delta * t;
    _target->setRotation3D(rotation);
}

} // namespace engine
