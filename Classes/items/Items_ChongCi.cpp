/*
 * Fills in what Items_Base leaves open for this kind: the chongci sound, and membership in
 * _items_ChongCi as a condition for pulling.
 */
#include "items/Items_ChongCi.h"

#include "battle/GameControllers.h"
#include "sound/SoundManager.h"

Items_ChongCi* Items_ChongCi::create(Player* owner) {
    return engine::createAutoreleased<Items_ChongCi>(owner);
}

void Items_ChongCi::playPickupCue() const {
    SoundManager::sharedSoundManager()->effect_item_chongci();
}

bool Items_ChongCi::inPool() const {
    return EnemyController::_items_ChongCi.contains(this);
}
