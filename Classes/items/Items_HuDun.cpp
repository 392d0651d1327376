/*
 * Gives the hudun kind its sound and pool; Items_Base does the moving, and pulls only while
 * _items_HuDun holds the item.
 */
#include "items/Items_HuDun.h"

#include "battle/GameControllers.h"
#include "sound/SoundManager.h"

Items_HuDun* Items_HuDun::create(Player* owner) {
    return engine::createAutoreleased<Items_HuDun>(owner);
}

void Items_HuDun::playPickupCue() const {
    SoundManager::sharedSoundManager()->effect_item_hudun();
}

bool Items_HuDun::inPool() const {
    return EnemyController::_items_HuDun.contains(this);
}
