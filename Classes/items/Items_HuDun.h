#pragma once

#include "items/Items_Base.h"
#include "vocabulary/Notifications.h"

/// The shield pick-up.
class Items_HuDun : public Items_Base {
public:
    /// Null when the animation file or its skeleton is missing.
    static Items_HuDun* create(Player* owner);

    int idleIndex() const override { return 8; }
    int collectIndex() const override { return 9; }
    const char* pickupNotification() const override { return kGameLayerItemsGetEffectHuDun; }
    void playPickupCue() const override;
    bool inPool() const override;

protected:
    explicit Items_HuDun(Player* owner) : Items_Base(owner) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
