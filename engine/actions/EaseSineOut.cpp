/*
 * Wraps an interval action in the sineOut curve, with EaseSineIn as its counterpart in reverse.
 */
#include "actions/EaseSineOut.h"

#include "actions/EaseFunctions.h"
#include "actions/EaseSineIn.h"

namespace engine {

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return createAutoreleased<EaseSineOut>(action);
}

EaseSineOut* EaseSineOut::clone() const {
    return create(_inner->clone());
}

// Slowing into the end becomes a slow start when played backwards; null when reversedInner() gives
// nothing.
ActionEase* EaseSineOut::reverse() const {
    ActionInterval* back = reversedInner();
    return back ? EaseSineIn::create(back) : nullptr;
}

float EaseSineOut::ease(float t) const {
    return easing::sineOut(t);
}

} // namespace engine
