#pragma once

#include "items/Items_Base.h"
#include "vocabulary/Notifications.h"

/// The maximum fire power pick-up.
class Items_JiHuo_max : public Items_Base {
public:
    /// Null when the animation file or its skeleton is missing.
    static Items_JiHuo_max* create(Player* owner);

    int idleIndex() const override { return 12; }
    int collectIndex() const override { return 13; }
    const char* pickupNotification() const override { return kGameLayerItemsGetEffectJiHuoMax; }
    void playPickupCue() const override;
    bool inPool() const override;

protected:
    explicit Items_JiHuo_max(Player* owner) : Items_Base(owner) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
