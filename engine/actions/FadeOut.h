#pragma once

#include "actions/FadeTo.h"

namespace engine {

/// Fades the target to fully transparent (0) from its current opacity.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
    /// FadeIn.
    FadeTo* reverse() const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

} // namespace engine
