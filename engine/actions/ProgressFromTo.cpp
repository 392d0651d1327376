/*
 * Drives a ProgressTimer between two percentages that are both fixed at creation, so reversing
 * only swaps them.
 */
#include "actions/ProgressFromTo.h"

#include "scene/ProgressTimer.h"

namespace engine {

ProgressFromTo::ProgressFromTo(float duration, float fromPercentage, float toPercentage)
    : _from(fromPercentage), _to(toPercentage) {
    initWithDuration(duration);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

// From 20 to 80, t = 0.25 gives 35. From t = 1 on, the end value is set directly, free of
// rounding. The cast also yields null for a null target.
void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) {
        timer->setPercentage(t >= 1.0f ? _to : _from + (_to - _from) * t);
    }
}

} // namespace engine
