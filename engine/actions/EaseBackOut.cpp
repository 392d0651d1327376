/*
 * Eases a wrapped action with backOut, the mirror image of the backIn curve.
 */
#include "actions/EaseBackOut.h"

#include "actions/EaseBackIn.h"
#include "actions/EaseFunctions.h"

namespace engine {

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBackOut>(action);
}

EaseBackOut* EaseBackOut::clone() const {
    return create(_inner->clone());
}

ActionEase* EaseBackOut::reverse() const {
    ActionInterval* back = reversedInner();
    // Played backwards, the overshoot at the end becomes a pull back at the start, hence
    // EaseBackIn.
    return back ? EaseBackIn::create(back) : nullptr;
}

float EaseBackOut::ease(float t) const {
    return easing::backOut(t);
}

} // namespace engine
