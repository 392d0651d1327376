#pragma once

#include "items/Items_Base.h"
#include "vocabulary/Notifications.h"

/// The bomb pick-up.
class Items_BaoDan : public Items_Base {
public:
    /// Null when the animation file or its skeleton is missing.
    static Items_BaoDan* create(Player* owner);

    int idleIndex() const override { return 2; }
    int collectIndex() const override { return 3; }
    const char* pickupNotification() const override { return kGameLayerItemsGetEffectBaoDan; }
    void playPickupCue() const override;
    bool inPool() const override;

protected:
    explicit Items_BaoDan(Player* owner) : Items_Base(owner) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
