#pragma once

#include "items/Items_Base.h"
#include "vocabulary/Notifications.h"

/// The fire power +1 pick-up.
class Items_JiHuo : public Items_Base {
public:
    /// Null when the animation file or its skeleton is missing.
    static Items_JiHuo* create(Player* owner);

    int idleIndex() const override { return 10; }
    int collectIndex() const override { return 11; }
    const char* pickupNotification() const override { return kGameLayerItemsGetEffectJiHuo; }
    void playPickupCue() const override;
    bool inPool() const override;

protected:
    explicit Items_JiHuo(Player* owner) : Items_Base(owner) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
