/*
 * Wraps an action and runs it on a fixed node, while the wrapper itself is started on the node it
 * was run on. The wrapper takes over the inner action's duration and passes its own time on
 * unchanged. _innerRunning keeps the inner action from being stopped twice.
 */
#include "actions/TargetedAction.h"

#include "scene/Node.h"

namespace engine {

TargetedAction::TargetedAction(Node* target, FiniteTimeAction* action)
    : _forcedTarget(target), _inner(action) {}

bool TargetedAction::init() {
    if (!_forcedTarget || !_inner) {
        return false;
    }
    setExactDuration(durationOf(_inner));
    return true;
}

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return createAutoreleased<TargetedAction>(target, action);
}

TargetedAction* TargetedAction::clone() const {
    // The inner action is cloned too, since an action holds the state of its run; the node is
    // shared.
    return create(_forcedTarget, _inner->clone());
}

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* back = _inner->reverse();
    return back ? create(_forcedTarget, back) : nullptr;
}

void TargetedAction::startWithTarget(Node* target) {
    ActionComposite::startWithTarget(target);
    _innerRunning = true;
    _inner->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionComposite::stop();
}

void TargetedAction::updateAtTime(double seconds) {
    if (!_innerRunning) {
        return;
    }
    if (!actionTimeReached(seconds, getExactDuration())) {
        driveChild(_inner, seconds);
        return;
    }
    const unsigned int token = runToken();
    finishChild(_inner);
    // The inner action may have stopped or restarted this one, and the flags of that run must stay
    // as they are.
    if (!isSameRun(token)) {
        return;
    }
    _innerRunning = false;
    _inner->stop();
    _done = true;
}

} // namespace engine
