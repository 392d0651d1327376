/*
 * Shares its sound with Items_JiHuo but searches its own pool, _items_JiHuo_max, so membership of
 * the two kinds is tested separately.
 */
#include "items/Items_JiHuo_max.h"

#include "battle/GameControllers.h"
#include "sound/SoundManager.h"

Items_JiHuo_max* Items_JiHuo_max::create(Player* owner) {
    return engine::createAutoreleased<Items_JiHuo_max>(owner);
}

void Items_JiHuo_max::playPickupCue() const {
    SoundManager::sharedSoundManager()->effect_item_jihuo();
}

bool Items_JiHuo_max::inPool() const {
    return EnemyController::_items_JiHuo_max.contains(this);
}
