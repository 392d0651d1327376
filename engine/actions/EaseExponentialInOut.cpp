/*
 * Eases a wrapped action with exponentialInOut, whose two halves mirror each other about the
 * middle.
 */
#include "actions/EaseExponentialInOut.h"

#include "actions/EaseFunctions.h"

namespace engine {

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
    return createAutoreleased<EaseExponentialInOut>(action);
}

EaseExponentialInOut* EaseExponentialInOut::clone() const {
    return create(_inner->clone());
}

ActionEase* EaseExponentialInOut::reverse() const {
    ActionInterval* back = reversedInner();
    // That symmetry lets the reverse keep this class; null is passed on when the inner action has
    // no reverse.
    return back ? EaseExponentialInOut::create(back) : nullptr;
}

float EaseExponentialInOut::ease(float t) const {
    return easing::exponentialInOut(t);
}

} // namespace engine
