/*
 * Flies a spinning missile that steers toward a target while it has one. Each update turns the
 * heading within a limit, moves along it, fades the drift in _vector, spins the model and then
 * raises the speed. Losing the target leaves the heading as it was, so the missile flies straight
 * on.
 */
#include "battle/Missile.h"

#include "base/Log.h"
#include "base/Random.h"
#include "scene/Sprite3D.h"

#include <cmath>

using namespace engine;

namespace {
constexpr float kDropAngle = 70.0f; // a target farther off straight up than this is let go
} // namespace

Missile* Missile::create(int bulletType) {
    return createAutoreleased<Missile>(bulletType);
}

bool Missile::init() {
    if (!GameEntity::init()) {
        return false;
    }
    Sprite3D* model = Sprite3D::create("daodanv001.c3b", "daodan_32.png");
    if (!model) {
        log("Missile: cannot load \"daodanv001.c3b\" with \"daodan_32.png\"");
        return false;
    }
    _acceleration = 15;
    _turnRate = 180;
    _spinRate = 1400;
    _spinAngle = 0;
    _speed = 0;
    _spinReversed = false;
    _radius = 10;
    _kind = kMissile;
    _owner = kHeroSide;
    model->setScale(3.0f);
    _damage = 20;
    _target = nullptr;
    UseOutlineEffect(model, 0.01f, Color3B::BLACK);
    _model = model;
    addChild(model);
    scheduleUpdate();
    // A draw above 0.5 reverses the spin direction.
    float r = random::rand01();
    if (2.0f * r - 1.0f > 0.0f) {
        _spinReversed = true;
        _spinRate = -_spinRate;
    }
    return true;
}

void Missile::update(float dt) {
    // Read once, before the target may be dropped, so the rest of this update still treats the
    // missile as homing.
    const bool homing = _target.get() != nullptr;
    if (homing) {
        Vec2 d = getPosition() - _target->getPosition();
        // Rotation 0 points up and grows clockwise: a target equally far up and right gives atan2
        // -135, hence 135 - 90 = 45 degrees.
        float desired = -std::atan2(d.y, d.x) * 180.0f / kPi - 90.0f;
        if (std::fabs(desired) > kDropAngle) {
            _target = nullptr; // this frame still steers toward it
        }
        // With dt 1/60 the heading turns by at most 3 degrees.
        float limit = _turnRate * dt;
        float change = desired - getRotation();
        if (change > limit) {
            change = limit;
        } else if (change < -limit) {
            change = -limit;
        }
        setRotation(getRotation() + change);
    }
    float a = getRotation() * kPi / 180.0f;
    setPosition(getPosition() + Vec2(std::sin(a) * _speed, std::cos(a) * _speed) + _vector * dt);
    if (homing) {
        _vector = _vector * (1.0f - dt);
    } else {
        double keep = 1.0 - 0.5 * static_cast<double>(dt);
        _vector = Vec2(static_cast<float>(_vector.x * keep), static_cast<float>(_vector.y * keep));
    }
    _spinAngle += dt * _spinRate;
    if (_model) {
        _model->setRotation3D(Vec3(0, _spinAngle, 0));
    }
    // Raised after the move, so the first update following init or reset adds no forward step.
    _speed += dt * _acceleration;
}

void Missile::reset() {
    _target = nullptr;
    _speed = 0;
}
