#pragma once

#include "base/Math.h"
#include "effects/OneShotEffect.h"

/// The success banner: skeleton "wenziEffect_shengjichenggong" at scale 1.5, one movement per
/// banner, with a short shake of the running scene. Shown by the battle layer when a level is
/// won and by the hangar and bay screens after a purchase or upgrade.
class BulletExplosion : public OneShotEffect {
public:
    /// The banners, by movement index of the skeleton.
    enum Banner { kLevelUp = 0, kStarUp = 1, kMissionComplete = 2, kUnlock = 3 };

    /// Never null (a missing skeleton file is logged and shows nothing).
    static BulletExplosion* create();
    bool init() override;
    /// Shows banner `animationIndex` (a `Banner`; any other index shows nothing and ends on
    /// the next frame) at `position`, design coordinates of the screen (the callers use the
    /// centre, (540, 960)). Goes on the battle overlay while a battle runs, otherwise on the
    /// running scene above everything else (z 9999).
    void showExplosion(const engine::Vec2& position, int animationIndex);

protected:
    BulletExplosion() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
