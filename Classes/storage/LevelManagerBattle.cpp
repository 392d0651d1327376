#include "battle/BattleNotifications.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/Player.h"
#include "core/NotificationCenter.h"
#include "items/Items_BaoDan.h"
#include "scene/Sprite.h"
#include "storage/LevelManager.h"

namespace {

const int kDashStepBonus = 10;

// Pauses or resumes every object of a live list, last to first: a pause hook that drops an
// object from its list then cannot make the walk skip one.
template <class T> void pauseAll(const engine::RefVector<T>& list, bool pause) {
    for (std::size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) {
            continue;
        }
        T* object = list[i];
        if (object == nullptr) {
            continue;
        }
        if (pause) {
            object->pause();
        } else {
            object->resume();
        }
    }
}

// Moves the two far background strips of the battle layer by `dy` points.
void shiftStrips(GameLayer* layer, float dy) {
    if (layer == nullptr) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* strip = layer->getBackStrip(i);
        if (strip != nullptr) {
            strip->setPositionY(strip->getPositionY() + dy);
        }
    }
}

} // namespace

void LevelManager::setGamelayer(GameLayer* layer) {
    _gameLayer = layer;
}

GameLayer* LevelManager::getGamelayer() const {
    return _gameLayer;
}

void LevelManager::setPlayer(Player* hero) {
    _player = hero;
}

Player* LevelManager::getPlayer() const {
    return _player;
}

void LevelManager::setPaused() {
    if (_gameLayer == nullptr) {
        return;
    }
    isPaused = true;
    pauseAll(EnemyController::enemies, true);
    pauseAll(EnemyController::bosses, true);
    pauseAll(EnemyController::_items_BaoDan, true);
    if (_player != nullptr) {
        _player->pause();
    }
    engine::NotificationCenter::getInstance()->postNotification(kGameLayerPauseTheLayer);
}

void LevelManager::setResume() {
    isPaused = false;
    pauseAll(EnemyController::enemies, false);
    pauseAll(EnemyController::bosses, false);
    pauseAll(EnemyController::_items_BaoDan, false);
    if (_player != nullptr) {
        _player->resume();
    }
    engine::NotificationCenter::getInstance()->postNotification(kGameLayerResumeTheLayer);
}

void LevelManager::setState_BaoDan() {
    bombActive = true;
}

void LevelManager::setState_BaoDan_False() {
    bombActive = false;
}

void LevelManager::setState_BaoHuQuan() {
    ringActive = true;
}

void LevelManager::setState_BaoHuQuan_False() {
    ringActive = false;
}

void LevelManager::setState_JiHuo() {
    firePowerActive = true;
}

void LevelManager::setState_JiHuo_False() {
    firePowerActive = false;
}

void LevelManager::setState_ChongCi() {
    dashActive = true;
    scrollStep += kDashStepBonus;
    shiftStrips(_gameLayer, -static_cast<float>(scrollStep));
}

void LevelManager::setState_ChongCi_False() {
    dashActive = false;
    scrollStep -= kDashStepBonus;
    shiftStrips(_gameLayer, static_cast<float>(scrollStep));
}
