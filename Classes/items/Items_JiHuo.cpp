/*
 * Connects the jihuo sound and pool to Items_Base, whose destoryBaoDan plays the cue and whose
 * setGensui asks inPool before moving.
 */
#include "items/Items_JiHuo.h"

#include "battle/GameControllers.h"
#include "sound/SoundManager.h"

Items_JiHuo* Items_JiHuo::create(Player* owner) {
    return engine::createAutoreleased<Items_JiHuo>(owner);
}

void Items_JiHuo::playPickupCue() const {
    SoundManager::sharedSoundManager()->effect_item_jihuo();
}

bool Items_JiHuo::inPool() const {
    return EnemyController::_items_JiHuo.contains(this);
}
