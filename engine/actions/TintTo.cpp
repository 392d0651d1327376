/*
 * Fades a node's colour channel by channel from the one it has at the start to _to.
 * startWithTarget stores the start, and update computes each colour from the two ends instead of
 * the last result, so rounding does not add up.
 */
#include "actions/TintTo.h"

#include "scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint8_t mixChannel(uint8_t from, uint8_t to, float t) {
    const float value = from + (static_cast<float>(to) - from) * t;
    // Rounded to nearest: 10 to 20 at t = 0.25 gives 12.5, stored as 13. The clamp keeps a t
    // outside 0 .. 1 from leaving the channel's range.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

} // namespace

TintTo::TintTo(float duration, const Color3B& color) : _to(color) {
    initWithDuration(duration);
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::clone() const {
    return create(_duration, _to);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        _from = target->getColor();
    }
}

void TintTo::update(float t) {
    if (!_target) {
        return;
    }
    if (t == 1.0f) {
        _target->setColor(_to);
        return;
    }
    _target->setColor(Color3B(mixChannel(_from.r, _to.r, t), mixChannel(_from.g, _to.g, t),
                              mixChannel(_from.b, _to.b, t)));
}

} // namespace engine
