/*
 * Supplies the cailiao cue and pool check; Items_Base plays the former on collection and asks the
 * latter before each pull step.
 */
#include "items/Items_CaiLiao.h"

#include "battle/GameControllers.h"
#include "sound/SoundManager.h"

Items_CaiLiao* Items_CaiLiao::create(Player* owner) {
    return engine::createAutoreleased<Items_CaiLiao>(owner);
}

void Items_CaiLiao::playPickupCue() const {
    SoundManager::sharedSoundManager()->effect_item_cailiao();
}

bool Items_CaiLiao::inPool() const {
    return EnemyController::_items_CaiLiao.contains(this);
}
