/*
 * Turns a factor into an end scale when the action starts and leaves the interpolation to ScaleTo.
 * The factor stays in _given, so clone and reverse work from it even after a run.
 */
#include "actions/ScaleBy.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) {
    return createAutoreleased<ScaleBy>(duration, Vec3(factor, factor, factor), true);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, Vec3(factorX, factorY, 1), false);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY, float factorZ) {
    return createAutoreleased<ScaleBy>(duration, Vec3(factorX, factorY, factorZ), true);
}

ScaleBy* ScaleBy::clone() const {
    return createAutoreleased<ScaleBy>(_duration, _given, _withZ);
}

ScaleBy* ScaleBy::reverse() const {
    const Vec3 inverse(1.0f / _given.x, 1.0f / _given.y, 1.0f / _given.z);
    return createAutoreleased<ScaleBy>(_duration, inverse, _withZ);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the end set by the base, which took the factor itself: a start of 2 with a factor
    // of 1.5 ends at 3.
    _end = Vec3(_start.x * _given.x, _start.y * _given.y, _start.z * _given.z);
}

} // namespace engine
