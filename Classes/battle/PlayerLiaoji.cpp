/*
 * Runs a wingman through a battle. The constructor resolves the model paths, init() refuses to go
 * on without them, then adds the model, the touch listener and the flame, and onEnter() and
 * onExit() bracket the two fire-power notifications. Two levels drive the guns: _fireRateLevel
 * picks the timer interval in start(), _fireLevel the volley in shoot(). Drags add to _roll, which
 * update() wears down while it pins the position to the hero. init() schedules no fire itself, so
 * start() or one of the notifications has to.
 */
#include "battle/PlayerLiaoji.h"

#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "battle/Player.h"
#include "vocabulary/Notifications.h"

#include "base/Log.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/NotificationCenter.h"
#include "core/Scheduler.h"
#include "core/Touch.h"
#include "render/RenderTypes.h"
#include "scene/ParticleConfig.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite3D.h"
#include "storage/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kShootKey = "shoot";
constexpr const char* kMissileKey = "shootMissile";
constexpr const char* kFlameFile = "effect/effect_engine_lizi_chongci.plist";
constexpr float kRadius = 40;
// Degrees. Besides capping the bank it scales the drag gain and the damping, so a new value
// changes how steering feels as well as its limit.
constexpr float kMaxRoll = 75;
constexpr float kFlameScale = 3;
constexpr int kFlameZ = 10;
constexpr int kModelZ = 11;
constexpr int kMaxFireLevel = 4;
constexpr int kStartFireLevel = 3;

// One bullet of a volley: offset from the wingman, movement in points per second, and what is
// added to the kind's bullet base.
struct VolleyShot {
    Vec2 offset;
    Vec2 vector;
    int typeStep;
};

// Level 4 is the level-3 spread widened to four bullets at three times the speed.
const std::vector<VolleyShot>* volleyOf(int fireLevel) {
    // Static, so the pointer handed out stays valid after the call. A sideways 30 against 1600
    // forward opens the fan by only about one degree.
    static const std::vector<VolleyShot> level3 = {
        {{30, 30}, {30, 1600}, 1}, {{0, 60}, {0, 1600}, 1}, {{-30, 30}, {-30, 1600}, 1}};
    static const std::vector<VolleyShot> level4 = {{{40, 30}, {120, 4800}, 2},
                                                   {{20, 60}, {60, 4800}, 2},
                                                   {{-20, 60}, {-60, 4800}, 2},
                                                   {{-40, 30}, {-120, 4800}, 2}};
    switch (fireLevel) {
    case 3:
        return &level3;
    case kMaxFireLevel:
        return &level4;
    default:
        // shoot() takes null as "hold fire", so a new fire level needs a case here and an interval
        // in start().
        return nullptr;
    }
}

bool battlePaused() {
    return LevelManager::sharedLevelManager()->isPaused;
}

bool knownKind(int wingmanKind) {
    return wingmanKind >= PlayerLiaoji::kWingman0 && wingmanKind <= PlayerLiaoji::kWingman2;
}

} // namespace

PlayerLiaoji* PlayerLiaoji::create(int wingmanKind, int colorType) {
    return createAutoreleased<PlayerLiaoji>(wingmanKind, colorType);
}

PlayerLiaoji::PlayerLiaoji(int wingmanKind, int colorType)
    : _wingmanKind(wingmanKind), _colorType(colorType) {
    // Done before init(), which recognises an unknown kind by the empty _modelFile left here.
    initRes();
}

PlayerLiaoji::~PlayerLiaoji() = default;

void PlayerLiaoji::initRes() {
    _modelFile.clear();
    _textureFile.clear();
    if (knownKind(_wingmanKind)) {
        // The wingman models are enemy models 21 … 23 (one skin each).
        Enemyies::modelFilesFor(_wingmanKind + 10, 1, _modelFile, _textureFile);
    }
}

Vec2 PlayerLiaoji::placeOf(int wingmanKind) {
    switch (wingmanKind) {
    case kWingman0:
        return Vec2(-200, 0);
    case kWingman1:
        return Vec2(200, -25);
    case kWingman2:
        return Vec2(0, -200);
    default:
        return Vec2(0, 0);
    }
}

int PlayerLiaoji::bulletBaseOf(int wingmanKind) {
    // Kind 11 gives (11 - 9) * 100 = 200 and kind 13 gives 400. PlayerBullet::init() picks picture
    // and damage by these hundreds, so both places must change together.
    return knownKind(wingmanKind) ? (wingmanKind - 9) * 100 : 0;
}

bool PlayerLiaoji::init() {
    if (!AirCraft::init()) {
        return false;
    }
    if (_modelFile.empty()) {
        log("PlayerLiaoji: no wingman of kind %d", _wingmanKind);
        return false;
    }
    Sprite3D* model = Sprite3D::create(_modelFile, _textureFile);
    if (!model) {
        log("PlayerLiaoji: cannot load \"%s\" with \"%s\"", _modelFile.c_str(),
            _textureFile.c_str());
        return false;
    }
    _roll = 0;
    model->setScale(1.0f);
    addChild(model, kModelZ);
    model->setRotation3D(Vec3(0, 0, 0));
    _model = model;
    _radius = kRadius;
    _fireLevel = kStartFireLevel;
    _fireRateLevel = kStartFireLevel;

    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* touch, Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    _touchListener = listener;

    UseOutlineEffect(model, 0.02f, Color3B::BLACK);
    addHitCircle(Color4F(0.5f, 0, 0, 0.5f));

    if (ParticleSystem* flame = ParticleSystem::create(kFlameFile)) {
        flame->setScale(kFlameScale);
        flame->setBlendFunc(BlendFunc::ADDITIVE_ONE);
        flame->setPositionType(ParticlePositionType::GROUPED);
        flame->setAutoRemoveOnFinish(true);
        addChild(flame, kFlameZ);
    } else {
        log("PlayerLiaoji: no engine flame \"%s\"; the wingman flies without it", kFlameFile);
    }

    scheduleUpdate();
    return true;
}

void PlayerLiaoji::onEnter() {
    AirCraft::onEnter();
    NotificationCenter* centre = NotificationCenter::getInstance();
    // The callbacks hold a bare this, so each registration relies on onExit() removing it before
    // the wingman goes away.
    centre->addObserver(this, kPlayerLiaojiPlusAttackMax,
                        [this](Ref* sender) { PlusAttack_max(sender); });
    centre->addObserver(this, kPlayerLiaojiPlusAttackSecond,
                        [this](Ref* sender) { PlusAttack_second(sender); });
}

void PlayerLiaoji::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    AirCraft::onExit();
}

void PlayerLiaoji::start() {
    // Level 3 sends 3 bullets every 0.25 s, 12 a second; level 4 sends 4 every 0.125 s, 32 a
    // second.
    float interval = 0;
    if (_fireRateLevel == 3) {
        interval = 0.25f;
    } else if (_fireRateLevel == kMaxFireLevel) {
        interval = 0.125f;
    } else {
        return;
    }
    schedule([this](float dt) { shoot(dt); }, interval, REPEAT_FOREVER, 0, kShootKey);
    schedule([this](float dt) { shootMissile(dt); }, 0.5f, REPEAT_FOREVER, 0, kMissileKey);
}

void PlayerLiaoji::stop() {
    unschedule(kShootKey);
    unschedule(kMissileKey);
}

void PlayerLiaoji::restartFireTimer() {
    // Each call restarts the countdown, so the next volley comes a full new interval later, even
    // if the old timer was about to fire.
    stop();
    start();
}

void PlayerLiaoji::shoot(float) {
    // The timer keeps ticking through a pause; those volleys are dropped, not saved up for later.
    if (!_canControl || battlePaused()) {
        return;
    }
    const std::vector<VolleyShot>* volley = volleyOf(_fireLevel);
    if (!volley) {
        return;
    }
    const Vec2 origin = getPosition();
    const int base = bulletBaseOf(_wingmanKind);
    for (const VolleyShot& shot : *volley) {
        // Wingman 13 at level 4 fires 400 + 2 = 402, the one type whose picture PlayerBullet sets
        // spinning.
        BulletController::spawnBullet(kHeroBullet, origin + shot.offset, shot.vector,
                                      base + shot.typeStep);
    }
}

void PlayerLiaoji::shootMissile(float) {}

void PlayerLiaoji::update(float dt) {
    // Damping is strong near level flight and weak at a steep bank. With dt = 1/60 a roll of 37.5
    // is multiplied by 1 - 0.1667 * 0.52, about 0.913, and one of 75 by about 0.997. Using 1.02
    // instead of 1 keeps a little damping at the full 75, where the bank would otherwise stick.
    _roll *= 1.0f - 10.0f * dt * (1.02f - std::fabs(_roll) / kMaxRoll);
    // onTouchMoved() adds to _roll without a limit, so a long drag is cut back to the range here.
    _roll = std::max(-kMaxRoll, std::min(kMaxRoll, _roll));
    setRotation3D(Vec3(std::fabs(_roll) * 0.15f, _roll, 0));
    _roll = getRotation3D().y;

    if (Player* hero = Player::registered()) {
        // Rewritten every frame while a hero is registered, so a position set elsewhere lasts only
        // until the next update.
        setPosition(hero->getPosition() + placeOf(_wingmanKind));
    }
}

bool PlayerLiaoji::onTouchBegan(Touch*, Event*) {
    return _canControl;
}

void PlayerLiaoji::onTouchMoved(Touch* touch, Event*) {
    // Checked again because control can be taken away, or the battle paused, after the touch was
    // claimed.
    if (!_canControl || battlePaused()) {
        return;
    }
    // The steeper the bank, the less a drag adds: 10 points of movement add 10.2 degrees at roll 0
    // but only 2.2 at roll 60.
    _roll += (1.02f - std::fabs(_roll) / kMaxRoll) * touch->getDelta().x;
}

void PlayerLiaoji::onTouchEnded(Touch*, Event*) {}

void PlayerLiaoji::PlusAttack_max(Ref*) {
    _fireLevel = kMaxFireLevel;
    _fireRateLevel = kMaxFireLevel;
    // Needed because the interval is read only in start(). This also starts the timers if they
    // were not running; shoot() still holds fire without control.
    restartFireTimer();
}

void PlayerLiaoji::PlusAttack_second(Ref*) {
    _fireLevel = kStartFireLevel;
    _fireRateLevel = kStartFireLevel;
    restartFireTimer();
}
