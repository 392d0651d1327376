/*
 * Wraps an interval action in the powerOut curve and reverses into an EaseIn of the same rate.
 */
#include "actions/EaseOut.h"

#include "actions/EaseFunctions.h"
#include "actions/EaseIn.h"

namespace engine {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseOut>(action, rate);
}

EaseOut* EaseOut::clone() const {
    return create(_inner->clone(), _rate);
}

// Ease-out played backwards starts slowly, hence EaseIn; null when reversedInner() gives nothing.
ActionEase* EaseOut::reverse() const {
    ActionInterval* back = reversedInner();
    return back ? EaseIn::create(back, _rate) : nullptr;
}

float EaseOut::ease(float t) const {
    return easing::powerOut(t, _rate);
}

} // namespace engine
