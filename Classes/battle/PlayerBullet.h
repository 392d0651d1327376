#pragma once

#include "battle/Bullet.h"

/// A hero or wingman bullet: types 100 … 199 the hero's (damage = the hero's attack when made),
/// 200 … 299, 300 … 399 and 400 and above wingmen 0, 1, 2 (10, 11, 12 x the wingman's level).
class PlayerBullet : public Bullet {
public:
    /// Null (logged) when the picture of `bulletType` cannot be loaded.
    static PlayerBullet* create(int bulletType);
    bool init() override;

protected:
    explicit PlayerBullet(int bulletType) : Bullet(bulletType) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
