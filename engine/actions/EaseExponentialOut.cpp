/*
 * Eases a wrapped action with the exponentialOut curve, which is already past 0.96 at halfway.
 */
#include "actions/EaseExponentialOut.h"

#include "actions/EaseExponentialIn.h"
#include "actions/EaseFunctions.h"

namespace engine {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return createAutoreleased<EaseExponentialOut>(action);
}

EaseExponentialOut* EaseExponentialOut::clone() const {
    return create(_inner->clone());
}

ActionEase* EaseExponentialOut::reverse() const {
    ActionInterval* back = reversedInner();
    // Reversal swaps in EaseExponentialIn, as 1 - exponentialOut(1 - t) equals exponentialIn(t);
    // without a reversed inner action it is null.
    return back ? EaseExponentialIn::create(back) : nullptr;
}

float EaseExponentialOut::ease(float t) const {
    return easing::exponentialOut(t);
}

} // namespace engine
