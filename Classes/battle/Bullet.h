#pragma once

#include "battle/GameEntity.h"

/// A projectile. Enemy bullets are this class; hero and wingman bullets are PlayerBullet. The
/// collision pass moves each bullet by `vector` x frame time and applies its damage.
class Bullet : public GameEntity, private engine::LiveCount<Bullet> {
public:
    /// Bullets of every side (and missiles) alive in the process.
    using engine::LiveCount<Bullet>::liveCount;

    /// Side tags kept for callers; no battle rule reads them.
    enum Owner { kHeroSide = 6, kEnemySide = 7 };

    /// An enemy bullet wearing "bullets/enemy_b%02d.png" of `bulletType`; null (logged) when
    /// the picture cannot be loaded.
    static Bullet* create(int bulletType);
    bool init() override;

    /// Rotation back to 0.
    virtual void reset();
    virtual float getDamage() const { return _damage; }
    virtual void setDamage(float damage) { _damage = damage; }
    virtual int getOwner() const { return _owner; }
    virtual void setOwner(int owner) { _owner = owner; }

    int getBulletType() const { return _bulletType; }
    void setBulletType(int type) { _bulletType = type; }
    /// Points per second.
    const engine::Vec2& getVector() const { return _vector; }
    void setVector(const engine::Vec2& vector) { _vector = vector; }

    /// Hit flash where the bullet is, on the enemy layer of the pools.
    void destroyEffect();
    /// "miss" mark where the bullet is (the hero dodged it).
    void missEffect();
    /// Detaches `node` from its parent: the end of both marks.
    static void removeExplode(engine::Node* node);

protected:
    Bullet() = default;
    explicit Bullet(int bulletType) : _bulletType(bulletType) {}
    /// Spins the model for ever at 360 degrees per second (enemy type 6, wingman type 402).
    void spinModel();
    /// Shared by both marks: `picture` at the bullet, fading and growing for 0.5 s.
    void showMark(const char* picture, bool additive, float maxAngle);
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    float _damage = 10;
    int _owner = kEnemySide;
    int _bulletType = 0;
    engine::Vec2 _vector;
};
