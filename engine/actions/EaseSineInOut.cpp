/*
 * Wraps an interval action in the sineInOut curve, which is slow at both ends.
 */
#include "actions/EaseSineInOut.h"

#include "actions/EaseFunctions.h"

namespace engine {

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return createAutoreleased<EaseSineInOut>(action);
}

EaseSineInOut* EaseSineInOut::clone() const {
    return create(_inner->clone());
}

// The curve is its own mirror, so the reverse keeps this type; null when reversedInner() gives
// nothing.
ActionEase* EaseSineInOut::reverse() const {
    ActionInterval* back = reversedInner();
    return back ? EaseSineInOut::create(back) : nullptr;
}

float EaseSineInOut::ease(float t) const {
    return easing::sineInOut(t);
}

} // namespace engine
