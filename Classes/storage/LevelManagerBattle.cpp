/*
 * Keeps the state of the running battle that other code reads through the shared manager. The
 * battle layer and the hero are held weakly and looked up at each use, so a call made after either
 * is gone skips it. Pausing and resuming reach the live objects, then the hero, and announce the
 * change last.
 */
#include "storage/LevelManager.h"

#include "scene/Node.h"

namespace {
const int kDashStepBonus = 10;
} // namespace

void LevelManager::setGamelayer(BattleLink* layer) {
    _gameLayer = layer;
}

BattleLink* LevelManager::getGamelayer() const {
    return _gameLayer.get();
}

void LevelManager::setPlayer(engine::Node* hero) {
    _player = hero;
}

engine::Node* LevelManager::getPlayer() const {
    return _player.get();
}

void LevelManager::setPaused() {
    BattleLink* battle = _gameLayer.get();
    // Tested before the flag is raised, so a pause outside a battle leaves isPaused as it was.
    if (battle == nullptr) {
        return;
    }
    isPaused = true;
    battle->pauseLiveObjects(true);
    if (engine::Node* hero = _player.get()) {
        hero->pause();
    }
    battle->announcePause(true);
}

void LevelManager::setResume() {
    // Cleared before the battle is looked up, so a battle that has gone cannot leave the flag
    // raised.
    isPaused = false;
    BattleLink* battle = _gameLayer.get();
    if (battle != nullptr) {
        battle->pauseLiveObjects(false);
    }
    if (engine::Node* hero = _player.get()) {
        hero->resume();
    }
    // With no battle registered there is no one to tell.
    if (battle != nullptr) {
        battle->announcePause(false);
    }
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
    // The bonus is added, not assigned, so each start needs one matching _False call. The step
    // goes from 5 to 15 first, and the strips then shift by -15.
    scrollStep += kDashStepBonus;
    if (BattleLink* battle = _gameLayer.get()) {
        battle->shiftBackStrips(-static_cast<float>(scrollStep));
    }
}

void LevelManager::setState_ChongCi_False() {
    dashActive = false;
    scrollStep -= kDashStepBonus;
    if (BattleLink* battle = _gameLayer.get()) {
        battle->shiftBackStrips(static_cast<float>(scrollStep));
    }
}
