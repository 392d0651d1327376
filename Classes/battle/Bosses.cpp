/*
 * Builds a boss from an enemy model at twice the size and carries it through its fall. init loads
 * the plain model, swaps in an animated body for models 2 and 15, and adds the engine flame; a
 * swap leaves the new body in _model, so the steps after it work on whichever body is worn. boom
 * starts a one-second tumble whose last action calls die, which sets off the explosions and
 * detaches the boss. Bomb damage takes a separate path: it lowers the health and posts a
 * notification, without starting the fall.
 */
#include "battle/Bosses.h"

#include "actions/ActionEase.h"
#include "actions/CallFunc.h"
#include "actions/MoveTo.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "base/Random.h"
#include "battle/DiJi02Layer.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "battle/Player.h"
#include "core/NotificationCenter.h"
#include "effects/Effect.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite3D.h"
#include "skills/ZhanShengLayer.h"
#include "sound/SoundManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "vocabulary/Notifications.h"

using namespace engine;

namespace {
constexpr float kRadius = 60;
constexpr float kModelScale = 2.0f;
constexpr float kStartHp = 100;
constexpr int kModelZ = 11;
constexpr int kTransformingModel = 2;
constexpr int kZhanShengModel = 15;
constexpr float kZhanShengScale = 1.2f;
constexpr float kTumbleSeconds = 1.0f;
constexpr float kTumbleScale = 0.5f;
constexpr int kExplosions = 6;
constexpr float kExplosionSpread = 100;
constexpr float kBombFactor = 10;
} // namespace

Bosses* Bosses::create(int modelId, int colorType) {
    return createAutoreleased<Bosses>(modelId, colorType);
}

Bosses::~Bosses() {
    // A boss that never went through boom still holds its flame here; boom releases it and clears
    // the pointer, so the reference is given back once.
    if (_trail) {
        _trail->release();
    }
}

void Bosses::initRes() {
    // The result is not checked: for an unknown pair both names stay empty, and loadModel turns
    // the empty model name into a failed init.
    Enemyies::modelFilesFor(_modelId, _colorType, _modelFile, _textureFile);
}

bool Bosses::init() {
    if (!AirCraft::init()) {
        return false;
    }
    initRes();
    _alive = true;
    Sprite3D* model = Enemyies::loadModel("Bosses", _modelId, _colorType, _modelFile, _textureFile);
    if (!model) {
        return false;
    }
    model->setScale(kModelScale);
    addChild(model);
    model->setRotation3D(Vec3(0, 0, 180));
    _model = model;

    _kind = kEnemyKind;
    _hp = kStartHp;
    _maxHp = kStartHp;
    _bulletType = 1;
    _radius = kRadius;
    addHitCircle(Color4F(0.5f, 0, 0, 0.5f));

    if (_modelId == kTransformingModel) {
        // The new body is created before the plain model is removed, so a failed load leaves the
        // boss with a visible model.
        if (DiJi02Layer* body = DiJi02Layer::create(_modelFile, _textureFile)) {
            body->getSprite()->setScale(kModelScale);
            body->setPosition(0, 0);
            addChild(body);
            removeChild(model);
            _model = body;
            _transformBody = body;
            body->planeToRobot();
        } else {
            log("Bosses: model %d keeps its plain body", _modelId);
        }
    } else if (_modelId == kZhanShengModel) {
        attachZhanShengBody();
    }

    // Scale 3 x 2 = 6, in step with the doubled model.
    _trail = Enemyies::addEngineFlame(this, 3 * kModelScale);
    if (_trail) {
        _trail->retain();
    }
    // Set last, because _model may have been swapped above; 11 puts the body over the flame at 10.
    _model->setLocalZOrder(kModelZ);
    return true;
}

void Bosses::attachZhanShengBody() {
    ZhanShengLayer* body = ZhanShengLayer::create();
    if (!body) {
        log("Bosses: model %d keeps its plain body", _modelId);
        return;
    }
    // The body is shown turned for the hero; the boss faces down the screen.
    body->getModel()->setRotation3D(Vec3(0, 180, 0));
    body->getModel()->setScale(kZhanShengScale);
    body->setPosition(0, 0);
    addChild(body);
    removeChild(_model);
    _model = body;
    _zhanShengBody = body;
    body->planeToRobot_boss();
}

void Bosses::boom() {
    if (_falling) {
        return;
    }
    _falling = true;
    _hp = 0;
    if (_trail) {
        _trail->removeFromParent();
        _trail->release();
        _trail = nullptr;
    }
    unscheduleAllCallbacks();
    // Its flight path and firing pattern are actions: a falling boss neither flies on nor
    // shoots.
    stopAllActions();

    // Three draws in a fixed order, so a replay tumbles the same way.
    const float rx = 180 + 100 * random::rand01();
    const float ry = 180 + 100 * random::rand01();
    const float rz = 180 + 100 * random::rand01();
    // The move ends where the boss already is, so it stays in place while it shrinks to 0.5 and
    // turns. A draw of 0.5 gives 180 + 100 x 0.5 = 230 degrees on that axis. The tumble must start
    // after stopAllActions, which would cancel it too.
    runAction(Sequence::create(
        Spawn::create(EaseSineOut::create(MoveTo::create(kTumbleSeconds, getPosition())),
                      EaseSineOut::create(ScaleTo::create(kTumbleSeconds, kTumbleScale)),
                      RotateBy::create(kTumbleSeconds, Vec3(rx, ry, rz))),
        CallFunc::create([this] { die(); })));
}

void Bosses::die() {
    AirCraft::die();
    SoundManager::sharedSoundManager()->effect_baozha03();
    if (Node* layer = EnemyController::_enemyLayer) {
        const Vec2 at = getPosition();
        for (int i = 0; i < kExplosions; ++i) {
            // Two statements: the draws keep their order on every compiler.
            const float dx = kExplosionSpread * random::rand01();
            const float dy = kExplosionSpread * random::rand01();
            // Offsets run towards positive x and y: draws of 0.5 and 0.2 put this explosion at
            // +50, +20 from the boss.
            Effect::create()->explode(layer, at + Vec2(dx, dy));
        }
    } else {
        log("Bosses: no enemy layer for the explosions of boss %d", _modelId);
    }
    // Called from the boss's own tumble: keep it alive until the frame ends.
    retain();
    removeFromParent();
    autorelease();
}

void Bosses::BaoDan_Shanghai() {
    LevelManager* manager = LevelManager::sharedLevelManager();
    Player* hero = Player::registered();
    if (!hero) {
        log("Bosses: bomb damage without a registered hero");
        return;
    }
    EncryptValueInt* level = manager->gConfig_returnHeroDengji(manager->gConfig_getCurrHero());
    // Without a level entry the level counts as 0 and so does the damage. With attack 20 and level
    // 3 the boss loses 20 x 3 x 10 = 600.
    const float heroLevel = level ? static_cast<float>(level->getValue()) : 0;
    _hp -= hero->getAttack() * heroLevel * kBombFactor;
    NotificationCenter::getInstance()->postNotification(kGameLayerUpdateBossoBlood);
}
