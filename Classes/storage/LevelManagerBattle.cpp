#include "storage/LevelManager.h"
#include "vocabulary/Notifications.h"

#include "core/NotificationCenter.h"
#include "scene/Node.h"

namespace {
const int kDashStepBonus = 10;
} // namespace

void LevelManager::setGamelayer(BattleLink* layer) {
    _gameLayer = layer;
}

BattleLink* LevelManager::getGamelayer() const {
    return _gameLayer;
}

void LevelManager::setPlayer(engine::Node* hero) {
    _player = hero;
}

engine::Node* LevelManager::getPlayer() const {
    return _player;
}

void LevelManager::setPaused() {
    if (_gameLayer == nullptr) {
        return;
    }
    isPaused = true;
    _gameLayer->pauseLiveObjects(true);
    if (_player != nullptr) {
        _player->pause();
    }
    engine::NotificationCenter::getInstance()->postNotification(kGameLayerPauseTheLayer);
}

void LevelManager::setResume() {
    isPaused = false;
    if (_gameLayer != nullptr) {
        _gameLayer->pauseLiveObjects(false);
    }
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
    if (_gameLayer != nullptr) {
        _gameLayer->shiftBackStrips(-static_cast<float>(scrollStep));
    }
}

void LevelManager::setState_ChongCi_False() {
    dashActive = false;
    scrollStep -= kDashStepBonus;
    if (_gameLayer != nullptr) {
        _gameLayer->shiftBackStrips(static_cast<float>(scrollStep));
    }
}
