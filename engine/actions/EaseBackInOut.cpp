/*
 * Eases a wrapped action with the backInOut curve, pulling back and overshooting.
 */
#include "actions/EaseBackInOut.h"

#include "actions/EaseFunctions.h"

namespace engine {

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBackInOut>(action);
}

EaseBackInOut* EaseBackInOut::clone() const {
    return create(_inner->clone());
}

ActionEase* EaseBackInOut::reverse() const {
    ActionInterval* back = reversedInner();
    // The curve is its own mirror, so the same class serves; an inner action without a reverse
    // gives null.
    return back ? EaseBackInOut::create(back) : nullptr;
}

float EaseBackInOut::ease(float t) const {
    return easing::backInOut(t);
}

} // namespace engine
