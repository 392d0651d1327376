/*
 * Sets a node's position in one step, with _is3D choosing whether z is written as well.
 */
#include "actions/Place.h"

#include "scene/Node.h"

namespace engine {

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(Vec3(position.x, position.y, 0), false);
}

Place* Place::create(const Vec3& position) {
    return createAutoreleased<Place>(position, true);
}

Place* Place::clone() const {
    return createAutoreleased<Place>(_position, _is3D);
}

void Place::update(float) {
    if (!_target) {
        return;
    }
    if (_is3D) {
        _target->setPosition3D(_position);
    } else {
        // The z of 0 stored by the Vec2 overload is never applied, so the node keeps its depth.
        _target->setPosition(Vec2(_position.x, _position.y));
    }
}

} // namespace engine
