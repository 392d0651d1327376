// How a battle ends or goes on: victory, defeat, revive, pause, and the hooks the skill,
// wingman and guide work fills in.
#include "battle/GameLayer.h"

#include "battle/AIActionManager.h"
#include "battle/GameControllers.h"
#include "battle/GameLoseScene.h"
#include "battle/GameWinScene.h"
#include "battle/Player.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"

#include "actions/ActionManager.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "core/Scheduler.h"
#include "scene/TransitionFade.h"

using namespace engine;

namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr const char* kReviveShieldKey = "reviveShield";
} // namespace

void GameLayer::winAction() {
    runAction(Sequence::create(DelayTime::create(0.5f),
                               CallFunc::create([this] { GameWinEffect(); }),
                               DelayTime::create(1.0f), CallFunc::create([this] { winChongci(); }),
                               DelayTime::create(5.0f), CallFunc::create([this] { GameWin(); })));
}

void GameLayer::GameWinEffect() {
    SoundManager* sound = SoundManager::sharedSoundManager();
    sound->effect_upgrade();
    sound->effect_mission_complate();
    showSuccessBanner();
}

void GameLayer::winChongci() {
    SoundManager::sharedSoundManager()->effect_flyaway();
    if (_player) {
        _player->unscheduleAllCallbacks();
        _player->unscheduleUpdate();
        // The hero no longer answers drags: it flies its own way out.
        _player->setCanControl(false);
        _player->runAction(AIActionManager::sharedAIActionManager()->playerWinAction());
    }
    EnemyController::destoryItems();
    addVictoryDash();
    // Wingmen stop firing here once they fly with the hero; empty slots are skipped.
}

void GameLayer::GameWin() {
    LevelManager* lm = LevelManager::sharedLevelManager();
    lm->crystalsCollected = points_shuijing;
    lm->materialsCollected = points_cailiao;
    Director::getInstance()->replaceScene(
        TransitionFade::create(kFadeSeconds, GameWinScene::createScene()));
}

void GameLayer::loseAction() {
    SoundManager::sharedSoundManager()->effect_mission_failed();
    GameLose();
}

void GameLayer::GameLose() {
    Director::getInstance()->replaceScene(
        TransitionFade::create(kFadeSeconds, GameLoseScene::createScene()));
}

void GameLayer::schedulePlayer() {
    if (_player) {
        _player->start();
        _player->scheduleUpdate();
    }
    // Wingmen start their fire timers here once they fly with the hero; empty slots are
    // skipped.
}

void GameLayer::resetAgain(Ref*) {
    if (!_player) {
        return;
    }
    _player->resetplayer();
    _player->stopAllActions();
    flyHeroIn(Vec2(0, -1200), nullptr);
    addReviveShield();
    NotificationCenter::getInstance()->postNotification("SkillButton_HuDun_callback_cooldown");
}

void GameLayer::pauseTheLayer(Ref*) {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void GameLayer::resumeTheLayer(Ref*) {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

void GameLayer::Button_pause_Callback() {
    if (LevelManager::sharedLevelManager()->isPaused) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    openPauseWindow();
}

// --- Hooks for the work that comes next --------------------------------------------------

void GameLayer::addSkillButtons() {
    // The skill buttons on their anchors come with the skills; until then nothing to press.
}

void GameLayer::addEngineTrail() {
    // The engine trail behind the hero comes with the skill auras.
}

void GameLayer::showGuideStep(int) {
    // The first-play tutorial steps come with the guide.
}

void GameLayer::addReviveShield() {
    // Until the shield aura exists, a revived hero is still protected for huDunTime seconds:
    // the same two notifications the aura posts when it shows up and when it goes. Scheduled
    // on the battle layer so that a pause stops the count.
    NotificationCenter::getInstance()->postNotification("Player_HeroState_kprotected");
    scheduleOnce(
        [](float) {
            NotificationCenter::getInstance()->postNotification(
                "Player_HeroState_kprotected_false");
        },
        static_cast<float>(static_cast<int>(huDunTime)), kReviveShieldKey);
}

void GameLayer::addVictoryDash() {
    // The dash aura of the victory flight comes with the skill auras.
}

void GameLayer::showSuccessBanner() {
    // The mission-complete banner comes with the skill effects.
}

void GameLayer::openPauseWindow() {
    // The pause window comes with the pause and revive screens.
}

// Skill requests: the skill buttons post them; their handling comes with the skills.
void GameLayer::Items_cost_JiHuo_max(Ref*) {}
void GameLayer::Items_cost_JiHuo(Ref*) {}
void GameLayer::Items_cost_BaoDan(Ref*) {}
void GameLayer::Items_cost_HuDun(Ref*) {}
void GameLayer::Items_cost_ChongCi(Ref*) {}
void GameLayer::Items_cost_YaoXiang(Ref*) {}
void GameLayer::Items_cost_ZhanSheng(Ref*) {}
