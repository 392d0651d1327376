/*
 * Eases a wrapped action with the exponentialIn curve, which stays below 0.04 until halfway.
 */
#include "actions/EaseExponentialIn.h"

#include "actions/EaseExponentialOut.h"
#include "actions/EaseFunctions.h"

namespace engine {

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    return createAutoreleased<EaseExponentialIn>(action);
}

EaseExponentialIn* EaseExponentialIn::clone() const {
    return create(_inner->clone());
}

ActionEase* EaseExponentialIn::reverse() const {
    ActionInterval* back = reversedInner();
    // The slow start must become a slow end when played backwards, so the Out class wraps the
    // reversed action.
    return back ? EaseExponentialOut::create(back) : nullptr;
}

float EaseExponentialIn::ease(float t) const {
    return easing::exponentialIn(t);
}

} // namespace engine
