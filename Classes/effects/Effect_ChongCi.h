#pragma once

#include "effects/TimedAura.h"

/// The dash aura: raises the level manager's dash state (faster scrolling) from `showPosition`
/// until it goes, and the hero's dashing state from its appear step until it goes. Made by the dash
/// skill (8 s) and the victory flight.
class Effect_ChongCi : public TimedAura {
public:
    /// An aura of `duration` seconds; set `target` and call `showPosition` next. Never null
    /// (a missing skeleton or particle file is logged and left out).
    static Effect_ChongCi* create(float duration);

protected:
    explicit Effect_ChongCi(float duration);
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
