/*
 * Plays an inner action a fixed number of times, locating the current round from the elapsed
 * seconds.
 */
#include "actions/Repeat.h"

namespace engine {

Repeat::Repeat(FiniteTimeAction* action, unsigned int times) : _inner(action), _times(times) {}

// Refusing a null action here lets the other methods use _inner unchecked.
bool Repeat::init() {
    if (!_inner) {
        return false;
    }
    setExactDuration(durationOf(_inner) * _times);
    return true;
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return createAutoreleased<Repeat>(action, times);
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = _inner->reverse();
    return back ? create(back, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionComposite::startWithTarget(target);
    _round = 0;
    // With zero times the inner action is never started, and the first update only sets _done.
    _innerRunning = _times > 0;
    if (_innerRunning) {
        _inner->startWithTarget(target);
    }
}

void Repeat::stop() {
    if (_innerRunning) {
        // Cleared before the call, so a nested stop() does not stop the inner action twice.
        _innerRunning = false;
        _inner->stop();
    }
    ActionComposite::stop();
}

// For a length of 2 and three times, a jump to 5 seconds finishes two rounds and drives the third
// at 1.
void Repeat::updateAtTime(double seconds) {
    const unsigned int token = runToken();
    const double length = durationOf(_inner);
    while (_round < _times) {
        const double begin = length * _round;
        if (!actionTimeReached(seconds, begin + length)) {
            driveChild(_inner, seconds - begin);
            return;
        }
        finishChild(_inner);
        // Finishing the child can end this run, as RemoveSelf may; the round state must then be
        // left alone.
        if (!isSameRun(token)) {
            return;
        }
        ++_round;
        _innerRunning = false;
        _inner->stop();
        if (_round < _times) {
            _innerRunning = true;
            _inner->startWithTarget(_target);
        }
    }
    _done = true;
}

} // namespace engine
