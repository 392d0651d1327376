/*
 * Runs an aura's life as one tagged action sequence: the appear step at once, then loop, end and
 * removal as timed callbacks, with cues and animations read from the style. init builds the
 * armature and its particles and schedules the follow tick, then showPosition starts the sequence.
 * Notifications heard while on stage restart the sequence or cut it short. Timed and early endings
 * meet in finish, and finish and the destructor both go through giveBack, whose flags keep the
 * dash state and the gone notification from being given back twice.
 */
#include "effects/TimedAura.h"

#include "sound/SoundManager.h"
#include "storage/LevelManager.h"

#include "actions/ActionManager.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/NotificationCenter.h"
#include "render/RenderTypes.h"
#include "scene/ParticleSystem.h"

#include <cmath>

using namespace engine;

namespace {
constexpr float kStepSeconds = 0.5f; // appear and end
constexpr float kFollowSeconds = 0.016f;
constexpr const char* kFollowKey = "auraFollow";
constexpr int kLifeTag = 0x41555241;

enum MovementIndex { kAppear = 0, kLoop = 1, kEnd = 2 };
} // namespace

TimedAura::Timing TimedAura::timingFor(float duration) {
    // Infinity counts as no duration too, so it ends at once instead of never.
    float d = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
    // For example, d = 3 gives loop 0.5, end 2.5, gone 3. At exactly d = 1 loop and end both fall
    // at 0.5, and d = 0.6 gives end 0.3, gone 0.6 without a loop.
    if (d >= 2 * kStepSeconds) {
        return {true, kStepSeconds, d - kStepSeconds, d};
    }
    return {false, d / 2, d / 2, d};
}

TimedAura::~TimedAura() {
    // Gone with its layer (the battle left): the hero goes too, but whoever still listens
    // hears the state end. The dash state is the next battle's own by then: left alone.
    _dashRaised = false;
    // Does nothing after finish, which has already set _released. Otherwise the gone notification
    // goes out from here, even for an aura that was never shown.
    giveBack();
}

bool TimedAura::init() {
    const Style& style = *_style;
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    // The file has to be added before its armature can be looked up. A file that loads but lacks
    // the named armature counts as missing too.
    bool loaded = data->addArmatureFileInfo(style.file) && data->getArmatureData(style.armature);
    if (!loaded) {
        log("%s: no skeleton %s in %s, the aura shows only its particles", style.armature,
            style.armature, style.file);
    }
    if (!Armature::init(loaded ? std::string(style.armature) : std::string())) {
        return false;
    }
    setScale(style.scale);
    getAnimation()->setSpeedScale(style.speed);
    if (ParticleSystem* particle = ParticleSystem::create(style.particle)) {
        particle->setScale(style.particleScale);
        particle->setBlendFunc(BlendFunc::ADDITIVE_ONE);
        particle->setPositionType(ParticlePositionType::RELATIVE);
        particle->setAutoRemoveOnFinish(true);
        if (style.particleAngleVariance >= 0) {
            particle->setAngleVar(style.particleAngleVariance);
        }
        addChild(particle, style.particleZ);
        _particle = particle;
    }
    // This tick is a scheduled callback, not an action, so it keeps running while the aura's
    // actions are paused and can notice the end of the pause.
    schedule([this](float dt) { xiyingUpdate(dt); }, kFollowSeconds, kFollowKey);
    return true;
}

void TimedAura::showPosition(const Vec2& position) {
    setPosition(position);
    // A second showPosition neither raises the dash again nor replaces the battle remembered for
    // giveBack.
    if (_style->holdsDash && !_dashRaised) {
        LevelManager* level = LevelManager::sharedLevelManager();
        level->setState_ChongCi();
        _dashRaised = true;
        _dashBattle = level->getGamelayer();
    }
    runLife();
}

void TimedAura::runLife() {
    // A reset that arrives after the end must not start actions on a removed aura.
    if (_finished) {
        return;
    }
    // Without this a reset would leave the older sequence running, and it would end the aura at
    // the old time.
    stopActionByTag(kLifeTag);
    Timing timing = timingFor(_duration);
    std::vector<FiniteTimeAction*> steps;
    float at = 0;
    if (timing.hasLoop) {
        steps.push_back(DelayTime::create(timing.loop));
        steps.push_back(CallFunc::create([this] { playIndex_xunhuan(); }));
        at = timing.loop;
    }
    // Timing holds times from the start, but delays in a sequence add up, so each is a difference.
    // For d = 3 the delays are 0.5, 2 and 0.5.
    steps.push_back(DelayTime::create(timing.end - at));
    steps.push_back(CallFunc::create([this] { playIndex_end(); }));
    steps.push_back(DelayTime::create(timing.gone - timing.end));
    steps.push_back(CallFunc::create([this] { explosionFinished(); }));
    Action* life = Sequence::create(steps);
    life->setTag(kLifeTag);
    runAction(life);
    // The sequence is already in place when the appear step posts its notification, so a handler
    // that ends the aura there stops the sequence as well.
    playIndex();
}

void TimedAura::resetEffect(Ref*) {
    runLife();
}

void TimedAura::removeEffect(Ref*) {
    finish();
}

void TimedAura::playIndex() {
    SoundManager* sound = SoundManager::sharedSoundManager();
    for (Cue cue : _style->appearCues) {
        (sound->*cue)();
    }
    // The count check lets an empty armature skip the animation while cues and notification still
    // go out.
    if (getAnimation()->getMovementCount() > kAppear) {
        getAnimation()->playWithIndex(kAppear);
    }
    if (_style->appearNotification) {
        NotificationCenter::getInstance()->postNotification(_style->appearNotification);
    }
}

void TimedAura::playIndex_xunhuan() {
    if (_style->loopCue) {
        (SoundManager::sharedSoundManager()->*_style->loopCue)();
    }
    if (getAnimation()->getMovementCount() > kLoop) {
        getAnimation()->playWithIndex(kLoop);
    }
}

void TimedAura::playIndex_end() {
    if (_style->endCue) {
        (SoundManager::sharedSoundManager()->*_style->endCue)();
    }
    if (getAnimation()->getMovementCount() > kEnd) {
        getAnimation()->playWithIndex(kEnd);
    }
    // Clearing the pointer keeps a later end step, after a reset, from removing the particles
    // twice. A reset does not bring them back.
    if (_style->particleGoesAtEnd && _particle) {
        _particle->removeFromParent();
        _particle = nullptr;
    }
}

void TimedAura::explosionFinished() {
    finish();
}

void TimedAura::finish() {
    if (_finished) {
        return;
    }
    // Set before anything else, so a call that comes back here during the removal returns at once.
    _finished = true;
    RefPtr<TimedAura> keep(this); // the parent may hold the last reference
    getAnimation()->stop();
    // The removal below skips the clean-up, so timers and actions have to be stopped by hand.
    unscheduleAllCallbacks();
    stopAllActions();
    removeFromParentAndCleanup(false);
    giveBack();
}

void TimedAura::giveBack() {
    if (_dashRaised) {
        _dashRaised = false;
        LevelManager* level = LevelManager::sharedLevelManager();
        // A later battle set its own scroll speed: not ours to lower. A battle that has gone
        // since is not the one registered now, even when none is.
        if (!_dashBattle.expired() && _dashBattle.get() == level->getGamelayer()) {
            level->setState_ChongCi_False();
        }
    }
    if (!_released) {
        _released = true;
        if (_style->goneNotification) {
            NotificationCenter::getInstance()->postNotification(_style->goneNotification);
        }
    }
}

void TimedAura::xiyingUpdate(float) {
    if (target) {
        setPosition(target->getPosition());
    }
    bool paused = LevelManager::sharedLevelManager()->isPaused;
    // Acts only when the pause state changes, so actions and animation get one pause and one
    // matching resume.
    if (paused != _heldForPause) {
        _heldForPause = paused;
        if (paused) {
            getActionManager()->pauseTarget(this);
            getAnimation()->pause();
        } else {
            getActionManager()->resumeTarget(this);
            getAnimation()->resume();
        }
    }
}

void TimedAura::onEnter() {
    Armature::onEnter();
    NotificationCenter* center = NotificationCenter::getInstance();
    // Paired with the removal in onExit, so an aura off stage hears no notifications.
    for (const std::string& name : _style->resetNotifications) {
        center->addObserver(this, name, [this](Ref* sender) { resetEffect(sender); });
    }
    for (const std::string& name : _style->removeNotifications) {
        center->addObserver(this, name, [this](Ref* sender) { removeEffect(sender); });
    }
}

void TimedAura::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    Armature::onExit();
}
