/*
 * Gives the pause window its two ways out. Continuing answers the window at once, resumes the
 * battle and fades the window. Quitting first opens a question, and the window counts as answered
 * only when that question is confirmed.
 */
#include "outcome/GameLayerPauseLayer.h"

#include "battle/GameLayer.h"
#include "shell/Navigation.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "sound/SoundManager.h"
#include "vocabulary/TextKeys.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "GameLayerPauseUIXLayer/GameLayerPauseUIXLayer.json";
} // namespace

GameLayerPauseLayer::GameLayerPauseLayer(GameLayer* parentLayer) : _parentLayer(parentLayer) {}

GameLayerPauseLayer* GameLayerPauseLayer::create(GameLayer* parentLayer) {
    return createAutoreleased<GameLayerPauseLayer>(parentLayer);
}

bool GameLayerPauseLayer::init() {
    if (!initWithLayout("GameLayerPauseLayer", kLayoutFile)) {
        return false;
    }
    bindButton("Button_on", [this] { Button_on_Callback(); });
    bindButton("Button_back", [this] { Button_back_Callback(); });
    return true;
}

void GameLayerPauseLayer::Button_on_Callback() {
    if (!answer()) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    resumeAndClose();
}

void GameLayerPauseLayer::Button_back_Callback() {
    // Tested without being set, so that after a cancelled question the player can still continue
    // or ask to quit again.
    if (isAnswered()) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // A child of this window, so it shows above it and goes with it; cancelling it leaves the
    // battle paused here.
    WindowsLayer* question = WindowsLayer::create(this, [this] { exitGameScene(); });
    if (!question) {
        return; // logged by the window
    }
    question->setneirong(StringHelper::getInstance()->getString(text_key::kExitGame));
    question->DoModal();
}

void GameLayerPauseLayer::exitGameScene() {
    // Setting the flag here makes the confirmation act once; it does nothing if the window has
    // been answered in the meantime.
    if (!answer()) {
        return;
    }
    navigateTo(scenes::kDefeat);
}
