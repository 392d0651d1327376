/*
 * Eases a wrapped action with powerIn, carrying the rate along into copies and reversals.
 */
#include "actions/EaseIn.h"

#include "actions/EaseFunctions.h"
#include "actions/EaseOut.h"

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseIn>(action, rate);
}

EaseIn* EaseIn::clone() const {
    return create(_inner->clone(), _rate);
}

ActionEase* EaseIn::reverse() const {
    ActionInterval* back = reversedInner();
    // The rate stays as it is, not inverted, since powerOut at the same rate is the mirror curve.
    return back ? EaseOut::create(back, _rate) : nullptr;
}

float EaseIn::ease(float t) const {
    return easing::powerIn(t, _rate);
}

} // namespace engine
