#pragma once

#include "items/Items_Base.h"
#include "vocabulary/Notifications.h"

/// The dash pick-up.
class Items_ChongCi : public Items_Base {
public:
    /// Null when the animation file or its skeleton is missing.
    static Items_ChongCi* create(Player* owner);

    int idleIndex() const override { return 4; }
    int collectIndex() const override { return 5; }
    const char* pickupNotification() const override { return kGameLayerItemsGetEffectChongCi; }
    void playPickupCue() const override;
    bool inPool() const override;

protected:
    explicit Items_ChongCi(Player* owner) : Items_Base(owner) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
