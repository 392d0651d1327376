/*
 * Drives a ProgressTimer from the percentage it shows at the start to a fixed one.
 */
#include "actions/ProgressTo.h"

#include "scene/ProgressTimer.h"

namespace engine {

ProgressTo::ProgressTo(float duration, float percentage) : _to(percentage) {
    initWithDuration(duration);
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return createAutoreleased<ProgressTo>(duration, percentage);
}

ProgressTo* ProgressTo::clone() const {
    return create(_duration, _to);
}

// The start value is read on each start, so a restarted action continues from what the timer shows
// then.
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) {
        _from = timer->getPercentage();
    }
}

// From 40 to 100, t = 0.5 gives 70; from t = 1 on, exactly _to is set.
void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) {
        timer->setPercentage(t >= 1.0f ? _to : _from + (_to - _from) * t);
    }
}

} // namespace engine
