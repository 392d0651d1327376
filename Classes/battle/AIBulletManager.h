#pragma once

#include "base/Math.h"
#include "base/Ref.h"
#include "base/WeakPtr.h"

namespace engine {
class FiniteTimeAction;
}

class AirCraft;
struct info_bulletLayersNode;

/// Builds the firing sequence of one shooter (an enemy or a boss) from a bullet pattern and
/// fires its single shots. The battle layer makes one per spawned shooter.
class AIBulletManager : public engine::Ref {
public:
    /// `owner` is the shooter whose position, attack and bullet picture the shots use.
    static AIBulletManager* create(AirCraft* owner);
    bool init() { return true; }

    /// The pattern as waits and shots: the farthest point fires at once, a point at the origin
    /// at the pattern's duration (its name, in seconds), the others in between by their
    /// distance. The sequence holds the owner itself and must run on the owner, which keeps it
    /// alive. An empty pattern gives a zero wait.
    engine::FiniteTimeAction* fireAction(const info_bulletLayersNode& pattern) const;

    /// One enemy bullet from `owner` at 1000 points per second along (direction.x,
    /// -direction.y): a pattern point with positive y shoots down the screen. Nothing for a
    /// null owner or a bullet that cannot be made.
    static void shootType01(AirCraft* owner, const engine::Vec2& direction);

    /// Null once the owner is gone.
    AirCraft* getOwner() const { return _owner.get(); }

protected:
    explicit AIBulletManager(AirCraft* owner);
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    engine::WeakPtr<AirCraft> _owner;
};
