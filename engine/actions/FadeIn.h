#pragma once

#include "actions/FadeTo.h"

namespace engine {

/// Fades the target to fully opaque (255) from its current opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
    /// FadeOut.
    FadeTo* reverse() const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

} // namespace engine
