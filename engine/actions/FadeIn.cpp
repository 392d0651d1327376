/*
 * Builds fades to 255 on top of FadeTo, which does the running; only the duration varies.
 */
#include "actions/FadeIn.h"

#include "actions/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}

FadeIn* FadeIn::clone() const {
    return create(_duration);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

} // namespace engine
