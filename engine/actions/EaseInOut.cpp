/*
 * Eases a wrapped action with powerInOut; the rate shapes both halves alike.
 */
#include "actions/EaseInOut.h"

#include "actions/EaseFunctions.h"

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseInOut>(action, rate);
}

EaseInOut* EaseInOut::clone() const {
    return create(_inner->clone(), _rate);
}

ActionEase* EaseInOut::reverse() const {
    ActionInterval* back = reversedInner();
    // Mirrored halves mean the same class and rate fit the reversed action; null if there is none.
    return back ? EaseInOut::create(back, _rate) : nullptr;
}

float EaseInOut::ease(float t) const {
    return easing::powerInOut(t, _rate);
}

} // namespace engine
