/*
 * Plays an inner action through a curve: the ease keeps the clock, with the duration copied from
 * the inner action at construction, and starts and stops that action along with itself.
 */
#include "actions/ActionEase.h"

namespace engine {

ActionEase::ActionEase(ActionInterval* action) : _inner(action) {
    if (action) {
        initWithDuration(action->getDuration());
    }
}

bool ActionEase::init() {
    return _inner.get() != nullptr;
}

ActionInterval* ActionEase::reversedInner() const {
    return dynamic_cast<ActionInterval*>(_inner->reverse());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    _inner->update(ease(t));
}

} // namespace engine
