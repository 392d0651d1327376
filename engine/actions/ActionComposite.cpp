/*
 * Keeps a composite's clock in double-precision seconds and passes it down the tree: step and
 * update both end in updateAtTime, which each concrete composite defines, while driveChild and
 * finishChild give composite children seconds and other children a progress from 0 to 1.
 */
#include "actions/ActionComposite.h"

#include <algorithm>
#include <limits>

namespace engine {

void ActionComposite::startWithTarget(Node* target) {
    // Changing the token first means that code still inside an earlier run finds isSameRun false
    // once it regains control.
    ++_runToken;
    ActionInterval::startWithTarget(target);
}

void ActionComposite::stop() {
    ++_runToken;
    ActionInterval::stop();
}

void ActionComposite::step(float dt) {
    _firstTick = false;
    if (dt > 0) {
        _elapsed += dt;
    }
    updateAtTime(_elapsed);
}

void ActionComposite::update(float t) {
    updateAtTime(static_cast<double>(t) * _exactDuration);
}

void ActionComposite::setExactDuration(double seconds) {
    _exactDuration = seconds > 0 ? seconds : 0;
    _duration = static_cast<float>(_exactDuration);
}

double ActionComposite::durationOf(const FiniteTimeAction* child) {
    if (auto* composite = dynamic_cast<const ActionComposite*>(child)) {
        return composite->getExactDuration();
    }
    return child->getDuration();
}

void ActionComposite::driveChild(FiniteTimeAction* child, double seconds) {
    seconds = std::max(0.0, seconds);
    if (auto* composite = dynamic_cast<ActionComposite*>(child)) {
        composite->updateAtTime(seconds);
        return;
    }
    const double duration = durationOf(child);
    // A 0.5 s child driven to 0.2 s gets progress 0.4; a child of no length gets 1, which also
    // avoids dividing by zero.
    child->update(duration > 0 ? static_cast<float>(std::min(1.0, seconds / duration)) : 1.0f);
}

void ActionComposite::finishChild(FiniteTimeAction* child) {
    if (auto* composite = dynamic_cast<ActionComposite*>(child)) {
        composite->updateAtTime(std::numeric_limits<double>::infinity());
    } else {
        child->update(1.0f);
    }
}

} // namespace engine
