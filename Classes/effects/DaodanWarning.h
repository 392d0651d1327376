#pragma once

#include "effects/OneShotEffect.h"
#include "storage/LevelRecords.h"

/// The warning of a missile placement: skeleton "effect_daodanCome" at scale 2 on the battle
/// overlay, at the top of the column where the missile will come in. When its animation ends
/// it asks the battle layer to launch the missile (GameLayer::configDaodan with the same
/// placement). Its animation holds while the battle is paused.
class DaodanWarning : public OneShotEffect {
public:
    /// Never null (a missing skeleton file is logged; the missile then comes on the next frame).
    static DaodanWarning* create();
    bool init() override;
    /// Shows the warning at (x × 8.4375, 1920) of the overlay, x being the placement's grid
    /// column (0 … 128 across the 1080-point width; a text that is not a number counts as 0,
    /// logged). Called by GameLayer::addDaodan.
    void showExplosion(const info_objectsNode& placement);
    void update(float dt) override;

protected:
    DaodanWarning() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
    void onAnimationEnd() override;

    info_objectsNode _placement;
};
