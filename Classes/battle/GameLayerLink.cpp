// What the level manager reaches of the battle through BattleLink: the live lists and the far
// background strips.
#include "battle/AirCraft.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/LiveList.h"
#include "items/Items_BaoDan.h"
#include "scene/Sprite.h"
#include "storage/LevelManager.h"
#include "vocabulary/Notifications.h"

#include "core/NotificationCenter.h"

namespace {

// Pauses or resumes every object of a live list, last to first: a pause hook that drops an
// object from its list then cannot make the walk skip one.
template <class T> void pauseAll(const engine::RefVector<T>& list, bool pause) {
    forEachBackwards(list, [pause](T* object, std::size_t) {
        if (object == nullptr) {
            return;
        }
        if (pause) {
            object->pause();
        } else {
            object->resume();
        }
    });
}

} // namespace

GameLayer* GameLayer::running() {
    return dynamic_cast<GameLayer*>(LevelManager::sharedLevelManager()->getGamelayer());
}

void GameLayer::pauseLiveObjects(bool pause) {
    pauseAll(EnemyController::enemies, pause);
    pauseAll(EnemyController::bosses, pause);
    pauseAll(EnemyController::_items_BaoDan, pause);
}

void GameLayer::announcePause(bool paused) {
    engine::NotificationCenter* center = engine::NotificationCenter::getInstance();
    if (paused) {
        center->postNotification(kGameLayerPauseTheLayer);
    } else {
        center->postNotification(kGameLayerResumeTheLayer);
    }
}

void GameLayer::shiftBackStrips(float dy) {
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* strip = getBackStrip(i);
        if (strip != nullptr) {
            strip->setPositionY(strip->getPositionY() + dy);
        }
    }
}
