/*
 * Builds fades to 0 on top of FadeTo; its reverse is a FadeIn of equal duration.
 */
#include "actions/FadeOut.h"

#include "actions/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

} // namespace engine
