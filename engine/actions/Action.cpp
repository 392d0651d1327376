#include "actions/Action.h"

#include "actions/ActionTiming.h"

namespace engine {

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() {
    _target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    // Negative and NaN durations act as 0: the action completes in its first step.
    _duration = duration > 0 ? duration : 0;
    return true;
}

bool ActionInterval::isDone() const {
    return _done;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt) {
    // The first step counts its whole dt: an action started in one frame and stepped from the
    // next ends on the frame its duration says.
    _firstTick = false;
    if (dt > 0) {
        _elapsed += dt;
    }
    float t = 1;
    if (actionTimeReached(_elapsed, _duration)) {
        _done = true;
    } else {
        t = static_cast<float>(_elapsed / _duration);
    }
    update(t);
}

bool ActionInstant::isDone() const {
    return _done;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1);
}

} // namespace engine
