/*
 * Plays effect_item_crystal when collected and reports membership in _items_ShuiJing, without
 * which Items_Base does not pull the item.
 */
#include "items/Items_ShuiJing.h"

#include "battle/GameControllers.h"
#include "sound/SoundManager.h"

Items_ShuiJing* Items_ShuiJing::create(Player* owner) {
    return engine::createAutoreleased<Items_ShuiJing>(owner);
}

void Items_ShuiJing::playPickupCue() const {
    SoundManager::sharedSoundManager()->effect_item_crystal();
}

bool Items_ShuiJing::inPool() const {
    return EnemyController::_items_ShuiJing.contains(this);
}
