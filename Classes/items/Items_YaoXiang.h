#pragma once

#include "items/Items_Base.h"
#include "vocabulary/Notifications.h"

/// The medicine pick-up.
class Items_YaoXiang : public Items_Base {
public:
    /// Null when the animation file or its skeleton is missing.
    static Items_YaoXiang* create(Player* owner);

    int idleIndex() const override { return 14; }
    int collectIndex() const override { return 15; }
    const char* pickupNotification() const override { return kGameLayerItemsGetEffectYaoXiang; }
    void playPickupCue() const override;
    bool inPool() const override;

protected:
    explicit Items_YaoXiang(Player* owner) : Items_Base(owner) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
