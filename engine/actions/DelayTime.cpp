/*
 * An action that consists of its duration alone; clone and reverse both build a fresh wait of
 * equal length.
 */
#include "actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

DelayTime* DelayTime::clone() const {
    return create(_duration);
}

DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

void DelayTime::update(float) {}

} // namespace engine
