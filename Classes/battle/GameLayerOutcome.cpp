// How a battle ends or goes on: victory, defeat, revive, pause, and the hooks the skill,
// wingman and guide work fills in.
#include "battle/BattleZOrder.h"
#include "battle/GameLayer.h"
#include "vocabulary/Notifications.h"

#include "battle/AIActionManager.h"
#include "battle/GameControllers.h"
#include "battle/Player.h"
#include "battle/PlayerLiaoji.h"
#include "effects/BulletExplosion.h"
#include "effects/Effect_ChongCi.h"
#include "effects/Effect_Protect.h"
#include "effects/Effect_YingQing.h"
#include "outcome/GameLayerPauseLayer.h"
#include "shell/Navigation.h"
#include "skills/SkillButtonBase.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "story/Guide.h"

#include "actions/ActionManager.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "core/NotificationCenter.h"
#include "core/Scheduler.h"

using namespace engine;

void GameLayer::winAction() {
    cancelGuideSteps();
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
    // They keep following the hero on its way out, without firing.
    for (PlayerLiaoji* wingman : _wingmen) {
        if (wingman) {
            wingman->stop();
        }
    }
}

void GameLayer::GameWin() {
    LevelManager* lm = LevelManager::sharedLevelManager();
    lm->crystalsCollected = points_shuijing;
    lm->materialsCollected = points_cailiao;
    leaveFor(scenes::kVictory);
}

void GameLayer::leaveWithoutReward() {
    // Until the level map exists the title is where a player picks the next battle.
    leaveFor(scenes::kTitle);
}

void GameLayer::leaveFor(const char* screen) {
    navigateTo(screen);
}

void GameLayer::loseAction() {
    cancelGuideSteps();
    SoundManager::sharedSoundManager()->effect_mission_failed();
    GameLose();
}

void GameLayer::GameLose() {
    leaveFor(scenes::kDefeat);
}

void GameLayer::schedulePlayer() {
    if (_player) {
        _player->start();
        _player->scheduleUpdate();
    }
    // A hero that fell during maximum fire power comes back without it, and no end of it is
    // ever posted then: the wingmen take the hero's state here rather than keep level 4.
    const bool heroAtMax = _player && _player->getFireLevel() == 4;
    for (PlayerLiaoji* wingman : _wingmen) {
        if (!wingman) {
            continue;
        }
        if (!heroAtMax && wingman->getFireLevel() == 4) {
            wingman->PlusAttack_second(nullptr);
        }
        wingman->start();
    }
}

void GameLayer::resetAgain(Ref*) {
    if (!_player) {
        return;
    }
    _player->resetplayer();
    _player->stopAllActions();
    flyHeroIn(Vec2(0, -1200), nullptr);
    addReviveShield();
    NotificationCenter::getInstance()->postNotification(kSkillButtonHuDunCallbackCooldown);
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
    // The window pauses the battle only once it has faded in: until then (and while it fades
    // out) a second finger lifted from the button must not open another.
    if (LevelManager::sharedLevelManager()->isPaused ||
        (_pauseWindow && _pauseWindow->getParent())) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    openPauseWindow();
}

// --- Hooks for the work that comes next --------------------------------------------------

void GameLayer::addEngineTrail() {
    if (!_player) {
        return;
    }
    Effect_YingQing* trail = Effect_YingQing::create(0);
    trail->target = _player;
    trail->showPosition(_player->getPosition());
    auraLayer()->addChild(trail, battle_z::kTrail);
}

std::string GameLayer::guideStepKey(int step) {
    // A key per step: waves that end quickly must not cancel earlier steps.
    return "guideStep" + std::to_string(step);
}

void GameLayer::cancelGuideSteps() {
    for (int step = 2; step <= 5; ++step) {
        unschedule(guideStepKey(step));
    }
    _guideStepsDue.clear();
    unschedule(kGuideQueueKey);
}

void GameLayer::queueGuideStep(int step) {
    _guideStepsDue.push_back(step);
    if (!isScheduled(kGuideQueueKey)) {
        schedule([this](float) { openDueGuideStep(); }, 0, kGuideQueueKey);
    }
}

void GameLayer::openDueGuideStep() {
    // A step still open, a hero going down, a revive window: the lesson waits until the
    // battle runs on, or its pause would be lifted from under the window.
    const bool heroDown = _player && (_player->getHeroState() == Player::kboom ||
                                      _player->getHeroState() == Player::kdead);
    if (_guideStepsDue.empty() || LevelManager::sharedLevelManager()->isPaused || !_player ||
        heroDown || !_player->getCanControl()) {
        return;
    }
    const int step = _guideStepsDue.front();
    _guideStepsDue.erase(_guideStepsDue.begin());
    if (_guideStepsDue.empty()) {
        unschedule(kGuideQueueKey);
    }
    openFirstBattleStep(step);
}

void GameLayer::newUserlevel_01_Guidy_01() {
    if (guide::stage() != 1) {
        revealSkillButtons();
        return;
    }
    // Flying and firing: the talk, then the finger over the whole field for 2 s.
    guide::openStep(this, 1, Rect(0, -310, 0, 0));
}

void GameLayer::openFirstBattleStep(int step) {
    struct Step {
        int step;
        int pointed; // the skill button highlighted
        int also;    // another one shown with it, -1 none
    };
    static const Step steps[] = {
        {2, 0, -1}, // fire power
        {3, 2, -1}, // shield
        {4, 1, -1}, // bomb
        {5, 3, 4},  // dash, and the repair kit beside it
    };
    for (const Step& entry : steps) {
        SkillButtonBase* pointed = getSkillButton(entry.pointed);
        if (entry.step != step || !pointed) {
            continue;
        }
        showSkillButton(entry.pointed);
        showSkillButton(entry.also);
        // A square on the button wherever the overlay puts it, on the screen.
        const Vec2 centre = pointed->screenCentre();
        guide::openStep(this, step,
                        Rect(centre.x - kGuideSquare / 2, centre.y - kGuideSquare / 2, kGuideSquare,
                             kGuideSquare));
    }
}

void GameLayer::addReviveShield() {
    if (!_player) {
        return;
    }
    // The revive shield lasts huDunTime in whole seconds.
    Effect_Protect* shield =
        Effect_Protect::create(static_cast<float>(static_cast<int>(huDunTime)));
    shield->target = _player;
    shield->showPosition(_player->getPosition());
    auraLayer()->addChild(shield, battle_z::kFreeShield);
}

void GameLayer::addVictoryDash() {
    if (!_player) {
        return;
    }
    Effect_ChongCi* dash = Effect_ChongCi::create(chongCiTime);
    dash->target = _player;
    dash->showPosition(_player->getPosition());
    auraLayer()->addChild(dash, battle_z::kDash);
}

Node* GameLayer::auraLayer() {
    return EnemyController::_enemyLayer ? EnemyController::_enemyLayer : this;
}

void GameLayer::showSuccessBanner() {
    BulletExplosion::create()->showExplosion(Vec2(540, 960), BulletExplosion::kMissionComplete);
}

void GameLayer::openPauseWindow() {
    if (GameLayerPauseLayer* window = GameLayerPauseLayer::create(this)) {
        window->DoModal();
        _pauseWindow = window;
    }
}
