#pragma once

#include "base/RefPtr.h"
#include "battle/Bullet.h"

/// A homing missile (model "daodanv001.c3b"). No shooter launches one yet; the pools keep it
/// ready. Its forward step is `speed` points per update, so its top speed follows the frame rate.
class Missile : public Bullet {
public:
    static Missile* create(int bulletType);
    bool init() override;
    void update(float dt) override;
    /// Clears the target and the speed; the rotation stays.
    void reset() override;

    virtual GameEntity* getTarget() const { return _target.get(); }
    virtual void setTarget(GameEntity* target) { _target = target; }

    float getSpeed() const { return _speed; }
    float getSpinRate() const { return _spinRate; }

protected:
    explicit Missile(int bulletType) : Bullet(bulletType) {}
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    engine::RefPtr<GameEntity> _target;
    float _acceleration = 15; // added to the speed per second
    float _turnRate = 180;    // degrees per second
    float _spinRate = 1400;   // degrees per second
    float _spinAngle = 0;
    bool _spinReversed = false;
    float _speed = 0;
};
