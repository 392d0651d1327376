/*
 * Drives one model through timed steps: unfold, attack, fold back. Each step calls beginStep to
 * stop the one before, takes its clip from segment, and ends in a callback that leads on; the boss
 * variant stays in a looping attack instead. _stage, _segment and _planeScale carry the state
 * between steps. init must have loaded the model first, since the steps return at once without it.
 * update copies the battle's pause flag onto the model and moves the light.
 */
#include "skills/ZhanShengLayer.h"

#include "actions/Animate3D.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Repeat.h"
#include "actions/RepeatForever.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "battle/GameEntity.h"
#include "scene/Animation3D.h"
#include "scene/Sprite3D.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"

using namespace engine;

namespace {
constexpr float kOutlineWidth = 0.02f;
const Color4F kLightColour(1, 1, 0.5f, 1);
constexpr int kOrangeType = 2;

// Where the three steps sit in the model's clip, and how long each takes on screen.
constexpr float kUnfoldFrom = 0, kUnfoldLength = 3.3f, kUnfoldSeconds = 1.5f;
constexpr float kGrowSeconds = 1.0f, kRobotScale = 2.0f;
// The segments join up: 3.3 + 1.7 = 5.0, where the fold begins. Changing one start or length means
// changing its neighbour.
constexpr float kAttackFrom = 3.3f, kAttackLength = 1.7f, kAttackSeconds = 0.5f;
// Ten rounds of 0.5 s give 5 s of attack; with 1.5 s of unfolding and 3.33 s of folding the whole
// chain lasts 9.83 s.
constexpr unsigned kAttackRounds = 10;
constexpr float kFoldFrom = 5.0f, kFoldLength = 3.33f;
constexpr float kShrinkSeconds = 3.0f;
} // namespace

ZhanShengLayer* ZhanShengLayer::create() {
    return createAutoreleased<ZhanShengLayer>();
}

ZhanShengLayer::~ZhanShengLayer() = default;

void ZhanShengLayer::initRes() {
    static const char* const kSkins[6] = {
        "Planemodel/hero_blue.png",  "Planemodel/hero_orange.png", "Planemodel/hero_yellow.png",
        "Planemodel/hero_green.png", "Planemodel/hero_violet.png", "Planemodel/hero_white.png"};
    for (int i = 0; i < 6; ++i) {
        _skins[i] = kSkins[i];
    }
}

const std::string& ZhanShengLayer::skinFor(int colorType) const {
    // Types count from 1 and the array from 0: type 3 reads _skins[2], while 0 or 7 falls back to
    // type 2 and reads _skins[1].
    const int type = colorType >= 1 && colorType <= 6 ? colorType : kOrangeType;
    return _skins[type - 1];
}

bool ZhanShengLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    // Has to run before skinFor below, which would otherwise return an empty name.
    initRes();
    if (!loadModel("ZhanShengLayer", kModelFile)) {
        return false;
    }
    GameEntity::UseOutlineEffect(_model, kOutlineWidth, Color3B::WHITE);
    _skinFile = skinFor(LevelManager::sharedLevelManager()->gConfig_getColorType());
    lightModel(_skinFile, kLightColour);
    return true;
}

void ZhanShengLayer::beginStep(Stage stage) {
    // The scale is read only when leaving plane form. _stage returns to kPlane at the very end of
    // the fold, so a restart mid-way keeps the recorded size: with a plane scale of 1.5 the robot
    // still ends at 3.0, even if the model stood at 2.2 when interrupted.
    if (_stage == kPlane) {
        _planeScale = _model->getScale();
    }
    // Also cancels the old step's closing callback, so an interrupted step cannot start its
    // successor later.
    _model->stopAllActions();
    _segment.reset();
    _stage = stage;
}

FiniteTimeAction* ZhanShengLayer::segment(float from, float length, float seconds) {
    Animate3D* clip = _animation ? Animate3D::create(_animation.get(), from, length) : nullptr;
    _segment = clip;
    if (!clip) {
        // Without a clip the steps keep their lengths, so the body stays in step with the
        // skill's auras.
        return DelayTime::create(seconds);
    }
    // Speed is clip seconds per screen second: 3.3 / 1.5 = 2.2 for the unfold, 1.7 / 0.5 = 3.4 for
    // the attack and 1 for the fold. `seconds` must not be zero.
    clip->setSpeed(length / seconds);
    return clip;
}

void ZhanShengLayer::unfold(bool boss) {
    if (!_model) {
        return;
    }
    beginStep(kToRobot);
    // Grown from the plane size, not from where an earlier step left off: a transformation
    // started again mid-way ends at the same size.
    Spawn* body = Spawn::create(segment(kUnfoldFrom, kUnfoldLength, kUnfoldSeconds),
                                ScaleTo::create(kGrowSeconds, _planeScale * kRobotScale));
    // The callback waits for the longer part of the spawn, the 1.5 s clip, so the 1 s growth is
    // finished by the time the attack begins.
    Sequence* step = Sequence::create(body, CallFunc::create([this, boss] {
                                          if (boss) {
                                              robotAttack_boss();
                                          } else {
                                              robotAttack();
                                          }
                                      }));
    step->setTag(kStepActionTag);
    _model->runAction(step);
    SoundManager::sharedSoundManager()->effect_robot_01();
}

void ZhanShengLayer::planeToRobot() {
    unfold(false);
}

void ZhanShengLayer::planeToRobot_boss() {
    unfold(true);
}

void ZhanShengLayer::robotAttack() {
    if (!_model) {
        return;
    }
    beginStep(kAttack);
    FiniteTimeAction* rounds =
        Repeat::create(segment(kAttackFrom, kAttackLength, kAttackSeconds), kAttackRounds);
    Sequence* step = Sequence::create(rounds, CallFunc::create([this] { robotToPlane(); }));
    step->setTag(kStepActionTag);
    _model->runAction(step);
}

void ZhanShengLayer::robotAttack_boss() {
    if (!_model) {
        return;
    }
    beginStep(kAttack);
    // The return value is ignored on purpose: without a clip it would be a plain wait, and looping
    // that is pointless. _segment is null in that case, which the check below relies on.
    segment(kAttackFrom, kAttackLength, kAttackSeconds);
    Animate3D* clip = _segment.get();
    if (!clip) {
        return; // nothing to loop: the robot holds its pose
    }
    RepeatForever* loop = RepeatForever::create(clip);
    loop->setTag(kStepActionTag);
    _model->runAction(loop);
}

void ZhanShengLayer::robotToPlane() {
    if (!_model) {
        return;
    }
    beginStep(kToPlane);
    Spawn* body = Spawn::create(segment(kFoldFrom, kFoldLength, kFoldLength),
                                ScaleTo::create(kShrinkSeconds, _planeScale));
    // The 3.33 s clip outlasts the 3 s shrink, so the scale is back at _planeScale before the
    // stage becomes kPlane and the next beginStep may record it again.
    Sequence* step = Sequence::create(body, CallFunc::create([this] { _stage = kPlane; }));
    step->setTag(kStepActionTag);
    _model->runAction(step);
    SoundManager::sharedSoundManager()->effect_robot_02();
}

void ZhanShengLayer::update(float /*dt*/) {
    if (!_model) {
        return;
    }
    // The body's steps run on its own model, which the battle's pause does not reach.
    const bool paused = LevelManager::sharedLevelManager()->isPaused;
    // Acts only when the flag changes, so pause and resume are each called once per change and not
    // on every frame.
    if (paused != _heldForPause) {
        _heldForPause = paused;
        if (paused) {
            _model->pause();
        } else {
            _model->resume();
        }
    }
    if (!paused) {
        moveLight();
    }
}
