#pragma once

#include "armature/Armature.h"
#include "base/Math.h"

/// The hero's engine trail: an empty armature carrying the particle jet
/// "effect/effect_engine_lizi_chongci.plist" at scale 2, moving to its `target` every 0.016 s.
/// The battle layer makes one at set-up behind the hero; it lives as long as the battle layer.
class Effect_YingQing : public engine::Armature {
public:
    /// `value` is not used. Never null (a missing particle file is logged: an empty trail).
    static Effect_YingQing* create(int value);
    bool init() override;

    /// The node followed (same parent's coordinates); not retained, the hero shares the
    /// trail's layer. Null: the trail stays where it is.
    engine::Node* target = nullptr;

    /// Places the trail at `position` (its parent's coordinates).
    void showPosition(const engine::Vec2& position);
    /// Follows `target`; runs every 0.016 s.
    void xiyingUpdate(float dt);

protected:
    Effect_YingQing() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
