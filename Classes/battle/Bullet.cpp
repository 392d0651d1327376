/*
 * Builds an enemy bullet from a numbered picture and shows the short marks left by a hit or a
 * dodge. A mark is a separate sprite on the enemy layer, not a child of the bullet, so it plays on
 * after the bullet has been erased. It is removed when its own half-second action ends.
 */
#include "battle/Bullet.h"

#include "actions/CallFunc.h"
#include "actions/FadeOut.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/ScaleBy.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "base/Random.h"
#include "battle/BattleZOrder.h"
#include "battle/GameControllers.h"
#include "scene/Sprite.h"

#include <cstdio>

using namespace engine;

namespace {
constexpr int kEnemySpinType = 6;
constexpr float kMarkSeconds = 0.5f;
} // namespace

Bullet* Bullet::create(int bulletType) {
    return createAutoreleased<Bullet>(bulletType);
}

bool Bullet::init() {
    if (!GameEntity::init()) {
        return false;
    }
    char file[64];
    // Type 6 gives "bullets/enemy_b06.png"; a type above 99 prints more digits.
    std::snprintf(file, sizeof file, "bullets/enemy_b%02d.png", _bulletType);
    Sprite* picture = Sprite::create(file);
    if (!picture) {
        log("Bullet: cannot load \"%s\"", file);
        return false;
    }
    _model = picture;
    addChild(picture);
    if (_bulletType == kEnemySpinType) {
        spinModel();
    }
    _radius = 10;
    _kind = kEnemyBullet;
    _owner = kEnemySide;
    _damage = 10;
    addHitCircle(Color4F(0, 0.5f, 0, 0.5f));
    return true;
}

void Bullet::reset() {
    setRotation(0);
}

void Bullet::spinModel() {
    if (_model) {
        // The picture turns, not the bullet node, so the bullet's own rotation, which reset
        // clears, is unaffected.
        _model->runAction(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
    }
}

void Bullet::destroyEffect() {
    showMark("hit.jpg", true, 360.0f);
}

void Bullet::missEffect() {
    showMark("miss.png", false, 45.0f);
}

void Bullet::showMark(const char* picture, bool additive, float maxAngle) {
    Node* layer = EnemyController::_enemyLayer;
    if (!layer) {
        return; // no battle on stage: nothing to show the mark on
    }
    Sprite* mark = Sprite::create(picture);
    if (!mark) {
        log("Bullet: cannot load \"%s\"", picture);
        return;
    }
    if (additive) {
        mark->setBlendFunc(BlendFunc::ADDITIVE);
    }
    // The bullet's position is used unchanged, so the mark lands on it only while the bullet and
    // enemy layers share one origin and scale.
    mark->setPosition(getPosition());
    mark->setRotation(static_cast<float>(random::nextUnit() * maxAngle));
    mark->setScale(1.0f);
    layer->addChild(mark, battle_z::kHitMark);
    // The scale goes from 1 to 2 during the fade; the removal follows the fade in the sequence, so
    // it cannot cut it short.
    mark->runAction(
        Spawn::create(ScaleBy::create(kMarkSeconds, 2.0f),
                      Sequence::create(FadeOut::create(kMarkSeconds),
                                       CallFunc::create([mark] { Bullet::removeExplode(mark); }))));
}

void Bullet::removeExplode(Node* node) {
    if (node) {
        node->removeFromParent();
    }
}
