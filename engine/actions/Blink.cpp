/*
 * Toggles the target's visibility from progress alone; the visibility saved at the start is put
 * back at the end or on stop.
 */
#include "actions/Blink.h"

#include "scene/Node.h"

#include <cmath>

namespace engine {

Blink* Blink::create(float duration, unsigned int times) {
    return createAutoreleased<Blink>(duration, times);
}

Blink* Blink::clone() const {
    return create(_duration, _times);
}

Blink* Blink::reverse() const {
    return clone();
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        _originalVisible = target->isVisible();
    }
}

void Blink::stop() {
    if (_target) {
        _target->setVisible(_originalVisible);
    }
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!_target) {
        return;
    }
    // Tested before the phase, which would be 0 at t = 1 and so show a target that began hidden.
    if (t >= 1.0f || _times == 0) {
        _target->setVisible(_originalVisible);
        return;
    }
    // With 2 blinks, t = 0.3 gives phase 0.6, hidden.
    const double phase = std::fmod(static_cast<double>(t) * _times, 1.0);
    _target->setVisible(phase < 0.5);
}

} // namespace engine
