#include "battle/PlayerBullet.h"

#include "base/Log.h"
#include "battle/Player.h"
#include "scene/Sprite.h"
#include "storage/LevelManager.h"

#include <cstdio>

using namespace engine;

namespace {
constexpr int kWingmanSpinType = 402;

// The hero's attack at this moment; 0 when no hero flies (the hangar).
float heroAttack() {
    Player* hero = Player::registered();
    return hero ? hero->getAttack() : 0.0f;
}

float wingmanDamage(int slot, float perLevel) {
    return perLevel *
           static_cast<float>(LevelManager::sharedLevelManager()->gConfig_getLiaoji_level(slot));
}
} // namespace

PlayerBullet* PlayerBullet::create(int bulletType) {
    return createAutoreleased<PlayerBullet>(bulletType);
}

bool PlayerBullet::init() {
    if (!GameEntity::init()) {
        return false;
    }
    char file[64];
    // Damage is fixed here: a later change of the hero's attack leaves flying bullets alone.
    if (_bulletType >= 400) {
        std::snprintf(file, sizeof file, "bullets/liaoji_b03_%02d.png", _bulletType - 400);
        _damage = wingmanDamage(2, 12.0f);
    } else if (_bulletType >= 300) {
        std::snprintf(file, sizeof file, "bullets/liaoji_b02_%02d.png", _bulletType - 300);
        _damage = wingmanDamage(1, 11.0f);
    } else if (_bulletType >= 200) {
        std::snprintf(file, sizeof file, "bullets/liaoji_b01_%02d.png", _bulletType - 200);
        _damage = wingmanDamage(0, 10.0f);
    } else {
        // A stored barrage out of range fires as barrage 0, as the hero's attack counts it.
        const int stored = LevelManager::sharedLevelManager()->gConfig_getDanmu_curr();
        const int barrage = (stored >= 0 && stored <= 2 ? stored : 0) + 1;
        std::snprintf(file, sizeof file, "bullets/hero_b%d_%02d.png", barrage, _bulletType - 100);
        _damage = heroAttack();
    }
    Sprite* picture = Sprite::create(file);
    if (!picture) {
        log("PlayerBullet: cannot load \"%s\"", file);
        return false;
    }
    _model = picture;
    addChild(picture);
    if (_bulletType == kWingmanSpinType) {
        spinModel();
    }
    _radius = 10;
    _kind = kHeroBullet;
    _owner = kHeroSide;
    setScale(2.0f);
    addHitCircle(Color4F(0, 0.5f, 0, 0.5f));
    return true;
}
