#pragma once

#include "effects/TimedAura.h"

/// The maximum fire-power aura (5 s from the fire-power skill); a reset restarts its full length.
/// It only shows: the fire level is the hero's own.
class Effect_JiHuo : public TimedAura {
public:
    /// An aura of `duration` seconds; set `target` and call `showPosition` next. Never null
    /// (a missing skeleton or particle file is logged and left out).
    static Effect_JiHuo* create(float duration);

protected:
    explicit Effect_JiHuo(float duration);
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
