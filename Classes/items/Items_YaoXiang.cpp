/*
 * Answers two questions Items_Base asks of this kind: which sound marks its collection, and
 * whether _items_YaoXiang still holds the item.
 */
#include "items/Items_YaoXiang.h"

#include "battle/GameControllers.h"
#include "sound/SoundManager.h"

Items_YaoXiang* Items_YaoXiang::create(Player* owner) {
    return engine::createAutoreleased<Items_YaoXiang>(owner);
}

void Items_YaoXiang::playPickupCue() const {
    SoundManager::sharedSoundManager()->effect_item_yaoxiang();
}

bool Items_YaoXiang::inPool() const {
    return EnemyController::_items_YaoXiang.contains(this);
}
