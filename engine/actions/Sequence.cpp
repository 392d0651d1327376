/*
 * Plays child actions back to back on one clock. init turns the durations into cumulative end
 * times, and updateAtTime compares the sequence's time with them to finish, stop and start
 * children in turn. _current names the running child.
 */
#include "actions/Sequence.h"

#include <algorithm>

namespace engine {

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) {
        if (action) {
            _actions.pushBack(action);
        }
    }
}

bool Sequence::init() {
    double end = 0;
    for (FiniteTimeAction* action : _actions) {
        end += durationOf(action);
        // Durations 1, 0 and 2 give ends 1, 1 and 3; a child begins where the one before it ends.
        _ends.push_back(end);
    }
    setExactDuration(end);
    _current = _actions.size();
    return true;
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : _actions) {
        copies.push_back(action->clone());
    }
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.data().rbegin(); it != _actions.data().rend(); ++it) {
        FiniteTimeAction* action = (*it)->reverse();
        if (!action) {
            return nullptr;
        }
        reversed.push_back(action);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionComposite::startWithTarget(target);
    _current = 0;
    if (!_actions.empty()) {
        _actions[0]->startWithTarget(target);
    }
}

void Sequence::stop() {
    if (_current < _actions.size()) {
        FiniteTimeAction* running = _actions[_current];
        // Cleared before the child's stop, so a nested call to this method finds nothing running.
        _current = _actions.size();
        running->stop();
    }
    ActionComposite::stop();
}

void Sequence::updateAtTime(double seconds) {
    const unsigned int token = runToken();
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions[_current];
        if (!actionTimeReached(seconds, _ends[_current])) {
            const double begin = _current == 0 ? 0.0 : _ends[_current - 1];
            driveChild(action, seconds - begin);
            return;
        }
        // With ends 1 and 3, an update at 1.2 finishes the first child, and the next pass drives
        // the second at 0.2.
        finishChild(action);
        // Finishing a child can run code that stops or restarts this sequence; _current then
        // belongs to another run and must not be advanced.
        if (!isSameRun(token)) {
            return;
        }
        ++_current;
        action->stop();
        if (_current < _actions.size()) {
            _actions[_current]->startWithTarget(_target);
        }
    }
    _done = true;
}

} // namespace engine
