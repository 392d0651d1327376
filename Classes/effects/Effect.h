#pragma once

#include "base/Math.h"
#include "base/Plist.h"
#include "scene/Node.h"

#include <functional>

/// Explosions: the frame animation "Explosion" of the sheet "explosion.plist" with particle
/// bursts from "effect/boom_lizi/boom_lizi01.plist" … "04". The Effect object itself only holds
/// the particle definitions; what it puts on the parent removes itself when done, so the caller
/// can drop the Effect right after `explode`.
class Effect : public engine::Node {
public:
    /// Loads the sheet and caches the animation "Explosion" (34 frames, 0.01 s each); the battle
    /// calls it at set-up. A missing sheet is logged and leaves no animation: explosions then
    /// show only their particles.
    static void sharedExplosion();
    /// Reads the four particle files (a missing one is logged and its burst left out). Never
    /// null.
    static Effect* create();
    bool init() override;

    /// An explosion on `parent` at `position` (parent coordinates): the animated sprite at
    /// scale 3 and two particle bursts at z-order 2. A null parent does nothing.
    void explode(engine::Node* parent, const engine::Vec2& position);
    /// The screen-wide bomb blast: raises the level manager's bomb state, which the collision
    /// pass reads, until its animation ends (0.34 s; the same time when the animation is
    /// missing). The sprite goes to `position`, the four bursts to (0, 0) of `parent`.
    void explodeBaoDan(engine::Node* parent, const engine::Vec2& position);

    /// Names of the cached animation and of its first frame.
    static constexpr const char* kAnimationName = "Explosion";
    static constexpr const char* kFirstFrame = "explosion_01.png";

protected:
    Effect() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    /// The explosion sprite at `position` of `parent`, running the animation then `done`
    /// (may be empty) and removing itself. Without the animation nothing is shown and `done`
    /// runs after the animation's time, on `parent`.
    void addBlastSprite(engine::Node* parent, const engine::Vec2& position,
                        std::function<void()> done);
    /// Burst `index` (0 … 3) on `parent`; null when its file could not be read.
    engine::Node* addBurst(engine::Node* parent, int index, const engine::Vec2& position,
                           float scale);

    engine::PlistValue _particles[4];
};
