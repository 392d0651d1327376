/*
 * Ties the battle's pause to the window's fades and keeps the one answered flag that lets a single
 * button act.
 */
#include "outcome/BattleWindowLayer.h"

#include "storage/LevelManager.h"

using namespace engine;

namespace {
constexpr float kFadeInSeconds = 0.1f;
constexpr float kFadeOutSeconds = 0.5f;
} // namespace

void BattleWindowLayer::DoModal() {
    showModal(nullptr, kFadeInSeconds, [this] {
        // Answered during the fade: the battle goes on.
        if (!_answered) {
            pauseGame();
        }
    });
}

void BattleWindowLayer::pauseGame() {
    LevelManager::sharedLevelManager()->setPaused();
}

void BattleWindowLayer::resumeAndClose() {
    // The battle resumes before the fade-out starts, so it already runs while the window fades.
    LevelManager::sharedLevelManager()->setResume();
    closeModal(kFadeOutSeconds);
}

bool BattleWindowLayer::answer() {
    if (_answered) {
        return false;
    }
    _answered = true;
    return true;
}
