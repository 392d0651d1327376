/*
 * Fades a node's opacity from the value read at the start to a fixed end value.
 */
#include "actions/FadeTo.h"

#include "scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

FadeTo::FadeTo(float duration, uint8_t opacity) : _to(opacity) {
    initWithDuration(duration);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _to);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        _from = target->getOpacity();
    }
}

// From 255 to 0, t = 0.5 gives 127.5, which rounds to 128. The clamp keeps a t outside 0..1 from
// wrapping in the uint8_t cast.
void FadeTo::update(float t) {
    if (!_target) {
        return;
    }
    const float value = _from + (static_cast<float>(_to) - _from) * t;
    const long rounded = std::lround(std::clamp(value, 0.0f, 255.0f));
    _target->setOpacity(t == 1.0f ? _to : static_cast<uint8_t>(rounded));
}

} // namespace engine
