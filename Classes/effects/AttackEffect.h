#pragma once

#include "base/Math.h"
#include "effects/OneShotEffect.h"

/// The red flash shown when the hero is hit: skeleton "HeroAttacked" at scale 2 on the battle
/// overlay, with a short shake of the running scene. Made by the hero on every hit.
class AttackEffect : public OneShotEffect {
public:
    /// Never null (a missing skeleton file is logged and shows nothing).
    static AttackEffect* create();
    bool init() override;
    /// Shows the flash at `position` (design coordinates of the screen; the hero uses the
    /// centre, (540, 960)) and shakes the running scene.
    void showExplosion(const engine::Vec2& position);

protected:
    AttackEffect() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
