/*
 * Wraps an interval action in the sineIn curve and reverses into an EaseSineOut around the
 * reversed inner action.
 */
#include "actions/EaseSineIn.h"

#include "actions/EaseFunctions.h"
#include "actions/EaseSineOut.h"

namespace engine {

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return createAutoreleased<EaseSineIn>(action);
}

// Clones the inner action too, so the copy does not share its running state.
EaseSineIn* EaseSineIn::clone() const {
    return create(_inner->clone());
}

ActionEase* EaseSineIn::reverse() const {
    ActionInterval* back = reversedInner();
    return back ? EaseSineOut::create(back) : nullptr;
}

float EaseSineIn::ease(float t) const {
    return easing::sineIn(t);
}

} // namespace engine
