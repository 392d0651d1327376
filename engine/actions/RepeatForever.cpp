/*
 * Restarts an inner interval action endlessly, one round after another, until stop() is called.
 */
#include "actions/RepeatForever.h"

namespace engine {

RepeatForever::RepeatForever(ActionInterval* action) : _inner(action) {}

bool RepeatForever::init() {
    return _inner.get() != nullptr;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    // The cast gives null both when there is no reverse and when the reverse is not an interval
    // action.
    auto* back = dynamic_cast<ActionInterval*>(_inner->reverse());
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionComposite::startWithTarget(target);
    _round = 0;
    _innerRunning = true;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionComposite::stop();
}

// Stops before starting, so each round begins with a fresh start on the target.
void RepeatForever::nextRound() {
    ++_round;
    _inner->stop();
    _inner->startWithTarget(_target);
}

void RepeatForever::updateAtTime(double seconds) {
    const unsigned int token = runToken();
    const double length = durationOf(_inner);
    if (length <= kActionTimeEpsilon) {
        // One round per update: looping on the clock would never end.
        finishChild(_inner);
        if (isSameRun(token)) {
            nextRound();
        }
        return;
    }
    // One update may complete several rounds: with a length of 0.5, a jump to 1.2 seconds finishes
    // two and drives the third at 0.2. Round starts are multiplied out from _round, so errors do
    // not add up over time.
    while (actionTimeReached(seconds, length * static_cast<double>(_round + 1))) {
        finishChild(_inner);
        // Finishing the child may have stopped or restarted this action, and going on would revive
        // the inner action.
        if (!isSameRun(token)) {
            return;
        }
        nextRound();
    }
    driveChild(_inner, seconds - length * static_cast<double>(_round));
}

} // namespace engine
