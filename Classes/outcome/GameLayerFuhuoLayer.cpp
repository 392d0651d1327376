/*
 * Offers a revive over the paused battle, with two ways out. The paying path takes the crystals,
 * marks the window answered, resumes and closes, and then posts the notification that revives the
 * hero. The refusing path marks it answered, resumes and sets the battle phase that leads to the
 * defeat.
 */
#include "outcome/GameLayerFuhuoLayer.h"

#include "battle/BattlePhase.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "vocabulary/Notifications.h"
#include "vocabulary/TextKeys.h"

#include "core/NotificationCenter.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "GameLayerFuhuoUIXLayer/GameLayerFuhuoUIXLayer.json";
} // namespace

GameLayerFuhuoLayer* GameLayerFuhuoLayer::create(Node* parentLayer) {
    return createAutoreleased<GameLayerFuhuoLayer>(parentLayer);
}

bool GameLayerFuhuoLayer::init() {
    if (!initWithLayout("GameLayerFuhuoLayer", kLayoutFile)) {
        return false;
    }
    bindButton("Button_on", [this] { Button_on_Callback(); });
    bindButton("Button_back", [this] { Button_close_Callback(); });
    return true;
}

void GameLayerFuhuoLayer::Button_on_Callback() {
    // The flag is tested here but set only after the payment: a refused payment must leave both
    // buttons working.
    if (isAnswered()) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    if (!LevelManager::sharedLevelManager()->gConfig_minCrystal(kRevivePrice)) {
        // Nothing spent; the offer stays open over the paused battle.
        WindowsLayer* notice = WindowsLayer::create(this, nullptr);
        if (notice) {
            notice->setneirong(StringHelper::getInstance()->getString(text_key::kNotCrystal));
            notice->DoModal();
        }
        return;
    }
    answer();
    resumeAndClose();
    NotificationCenter::getInstance()->postNotification(kGameLayerResetAgain);
}

void GameLayerFuhuoLayer::Button_close_Callback() {
    // Giving up has no condition that can fail, so the flag is tested and set in one step.
    if (!answer()) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    LevelManager::sharedLevelManager()->setResume();
    LevelManager::sharedLevelManager()->battlePhase = battle_phase::kDefeatDue;
}
