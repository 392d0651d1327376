/*
 * Works out the end colour from the target's colour at the start and lets TintTo do the fading.
 * The amounts are kept apart from _to, so clone and reverse do not depend on a run.
 */
#include "actions/TintBy.h"

#include <algorithm>

namespace engine {

namespace {

uint8_t addChannel(uint8_t value, int delta) {
    // The sum is an int, so 200 + 100 is clamped to 255 instead of wrapping to 44.
    return static_cast<uint8_t>(std::clamp(value + delta, 0, 255));
}

} // namespace

TintBy::TintBy(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
    : TintTo(duration, Color3B()), _deltaRed(deltaRed), _deltaGreen(deltaGreen),
      _deltaBlue(deltaBlue) {}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createAutoreleased<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

TintBy* TintBy::clone() const {
    return create(_duration, _deltaRed, _deltaGreen, _deltaBlue);
}

TintBy* TintBy::reverse() const {
    return create(_duration, static_cast<int16_t>(-_deltaRed), static_cast<int16_t>(-_deltaGreen),
                  static_cast<int16_t>(-_deltaBlue));
}

void TintBy::startWithTarget(Node* target) {
    TintTo::startWithTarget(target);
    // Must follow the base call, which reads _from.
    _to = Color3B(addChannel(_from.r, _deltaRed), addChannel(_from.g, _deltaGreen),
                  addChannel(_from.b, _deltaBlue));
}

} // namespace engine
