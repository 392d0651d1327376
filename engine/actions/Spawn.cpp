/*
 * Drives all child actions from the same clock until the last one is over. init takes the longest
 * duration, startWithTarget starts every child, and updateAtTime finishes each when its own
 * duration is reached. _finished records which children need no more updates or stops.
 */
#include "actions/Spawn.h"

#include "actions/DelayTime.h"
#include "actions/Sequence.h"

#include <algorithm>

namespace engine {

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) {
        if (action) {
            _actions.pushBack(action);
        }
    }
}

bool Spawn::init() {
    double longest = 0;
    for (FiniteTimeAction* action : _actions) {
        longest = std::max(longest, durationOf(action));
    }
    setExactDuration(longest);
    // All true until a start, so a stop before it leaves the children alone.
    _finished.assign(_actions.size(), true);
    return true;
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : _actions) {
        copies.push_back(action->clone());
    }
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : _actions) {
        FiniteTimeAction* back = action->reverse();
        if (!back) {
            return nullptr;
        }
        // With children of 1 and 3 seconds, the reversed first one waits 2 seconds and fills the
        // last second, mirroring its place at the beginning.
        const double lead = getExactDuration() - durationOf(action);
        if (lead > kActionTimeEpsilon) {
            back = Sequence::create(DelayTime::create(static_cast<float>(lead)), back);
        }
        reversed.push_back(back);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionComposite::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* action : _actions) {
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) {
            // Marked first, so a nested stop skips this child.
            _finished[i] = true;
            _actions[i]->stop();
        }
    }
    ActionComposite::stop();
}

void Spawn::updateAtTime(double seconds) {
    const unsigned int token = runToken();
    bool allFinished = true;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) {
            continue;
        }
        FiniteTimeAction* action = _actions[i];
        if (actionTimeReached(seconds, durationOf(action))) {
            finishChild(action);
            // The child may have stopped or restarted the spawn; _finished then describes another
            // run and must not be marked from this one.
            if (!isSameRun(token)) {
                return;
            }
            _finished[i] = true;
            action->stop();
        } else {
            driveChild(action, seconds);
            if (!isSameRun(token)) {
                return;
            }
            allFinished = false;
        }
    }
    // Also holds for a spawn without children, which is done at its first update.
    if (allFinished) {
        _done = true;
    }
}

} // namespace engine
