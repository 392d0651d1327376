#pragma once

#include "items/Items_Base.h"
#include "vocabulary/Notifications.h"

/// The upgrade material pick-up.
class Items_CaiLiao : public Items_Base {
public:
    /// Null when the animation file or its skeleton is missing.
    static Items_CaiLiao* create(Player* owner);

    int idleIndex() const override { return 6; }
    int collectIndex() const override { return 7; }
    const char* pickupNotification() const override { return kGameLayerItemsGetEffectCaiLiao; }
    void playPickupCue() const override;
    bool inPool() const override;

protected:
    explicit Items_CaiLiao(Player* owner) : Items_Base(owner) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
