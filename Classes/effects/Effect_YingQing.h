#pragma once

#include "armature/Armature.h"
#include "base/Math.h"
#include "base/WeakPtr.h"

/// The hero's engine trail: an empty armature carrying the particle jet
/// "effect/effect_engine_lizi_chongci.plist" at scale 2, moving to its `target` every 0.016 s.
/// The battle layer makes one at set-up behind the hero; it lives as long as the battle layer.
class Effect_YingQing : public engine::Armature {
public:
    /// `value` is not used. Never null (a missing particle file is logged: an empty trail).
    static Effect_YingQing* create(int value);
    bool init() override;

    /// The node followed (same parent's coordinates), held weakly. Null, or gone: the trail
    /// stays where it is.
    engine::WeakPtr<engine::Node> target;

    /// Places the trail at `position` (its parent's coordinates).
    void showPosition(const engine::Vec2& position);
    /// Follows `target`; runs every 0.016 s.
    void xiyingUpdate(float dt);

protected:
    Effect_YingQing() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
