#pragma once

#include "base/Color.h"
#include "base/LiveCount.h"
#include "base/Math.h"
#include "scene/Node.h"

namespace engine {
class Sprite3D;
}

/// Everything that takes part in a battle: a node with one visual child (its model), a collision
/// radius in points and the pool list it belongs to. Battle coordinates: origin at the centre of
/// the design screen, y up; rotation 0 points up the screen, clockwise positive.
class GameEntity : public engine::Node, private engine::LiveCount<GameEntity> {
public:
    /// Entities alive in the process (the hero, wingmen, enemies, bosses, bullets, display
    /// models); none once a battle scene is gone.
    using engine::LiveCount<GameEntity>::liveCount;

    /// Pool lists read by the bullet pools; enemies and bosses carry kEnemyKind.
    enum Kind { kHeroBullet = 0, kMissile = 1, kEnemyBullet = 5, kEnemyKind = 8 };

    /// The visual child (3D model or 2D picture); null before init.
    engine::Node* getModel() const { return _model; }
    engine::Vec3 getOrientation() const { return _orientation; }
    float getRadius() const { return _radius; }
    void setRadius(float radius) { _radius = radius; }
    int getKind() const { return _kind; }
    void setKind(int kind) { _kind = kind; }

    /// Moves `distance` points along the heading (sin a, cos a), a = rotation in radians.
    void forward(float distance);
    /// Turns by -`turn` degrees first, then moves.
    void forward(float distance, float turn);

    /// Gives `sprite` an outline of `width` in the 8-bit colour `colour` (divided by 255), or
    /// updates the outline it already carries. A null sprite is left alone.
    static void UseOutlineEffect(engine::Sprite3D* sprite, float width,
                                 const engine::Color3B& colour);

protected:
    GameEntity() = default;
    ~GameEntity() override;

    /// With the debug switch `showHitCircles` on, a dot of the collision radius in `colour` at
    /// the centre; nothing otherwise.
    void addHitCircle(const engine::Color4F& colour);
    /// A transforming body takes the plain model's place, at the entity's centre.
    void wearBody(engine::Node* body);

    engine::Node* _model = nullptr; // a child of the entity
    float _radius = 0;
    engine::Vec3 _orientation;
    int _kind = 0;
};
