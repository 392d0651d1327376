#pragma once

#include "items/Items_Base.h"
#include "vocabulary/Notifications.h"

/// The crystal pick-up.
class Items_ShuiJing : public Items_Base {
public:
    /// Null when the animation file or its skeleton is missing.
    static Items_ShuiJing* create(Player* owner);

    int idleIndex() const override { return 0; }
    int collectIndex() const override { return 1; }
    const char* pickupNotification() const override { return kGameLayerItemsGetEffectShuijing; }
    void playPickupCue() const override;
    bool inPool() const override;

protected:
    explicit Items_ShuiJing(Player* owner) : Items_Base(owner) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
