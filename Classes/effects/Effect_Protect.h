#pragma once

#include "effects/TimedAura.h"

/// The shield: the hero cannot be hurt from its appear step until it goes. Made by the shield skill
/// (10 s) and by a revive. Its particle ring goes at the end step.
class Effect_Protect : public TimedAura {
public:
    /// An aura of `duration` seconds; set `target` and call `showPosition` next. Never null
    /// (a missing skeleton or particle file is logged and left out).
    static Effect_Protect* create(float duration);

protected:
    explicit Effect_Protect(float duration);
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
