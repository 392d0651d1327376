/*
 * Eases a wrapped action with the backIn curve; copies and reversals wrap a new inner action.
 */
#include "actions/EaseBackIn.h"

#include "actions/EaseBackOut.h"
#include "actions/EaseFunctions.h"

namespace engine {

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return createAutoreleased<EaseBackIn>(action);
}

EaseBackIn* EaseBackIn::clone() const {
    return create(_inner->clone());
}

ActionEase* EaseBackIn::reverse() const {
    // Out replaces In because 1 - backIn(1 - t) equals backOut(t).
    ActionInterval* back = reversedInner();
    return back ? EaseBackOut::create(back) : nullptr;
}

float EaseBackIn::ease(float t) const {
    return easing::backIn(t);
}

} // namespace engine
