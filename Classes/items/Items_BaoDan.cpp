/*
 * Ties the shared pick-up to the baodan sound and pool; once inPool is false, setGensui stops
 * pulling the item.
 */
#include "items/Items_BaoDan.h"

#include "battle/GameControllers.h"
#include "sound/SoundManager.h"

Items_BaoDan* Items_BaoDan::create(Player* owner) {
    return engine::createAutoreleased<Items_BaoDan>(owner);
}

void Items_BaoDan::playPickupCue() const {
    SoundManager::sharedSoundManager()->effect_item_baodan();
}

bool Items_BaoDan::inPool() const {
    return EnemyController::_items_BaoDan.contains(this);
}
