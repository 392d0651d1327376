#pragma once

#include "armature/Armature.h"

#include <string>

/// A skeletal effect that plays one animation and goes away: the hit flash, the missile
/// warning (and the success banners). When the animation reports completion it stops and the
/// effect removes itself 0.1 s later.
///
/// A missing skeleton file never fails the create: it is logged, the effect is an empty
/// armature that shows nothing, and its end comes on the first frame it is on stage, so
/// whatever waits for the end (the missile behind a warning) still happens.
class OneShotEffect : public engine::Armature {
public:
    using engine::Armature::init;

    /// Where one-shot effects of the battle go: the battle layer's banner layer (design
    /// coordinates of the screen, origin lower-left, drawn over the field) while a battle runs,
    /// otherwise the running scene. Null when there is neither.
    static engine::Node* effectHost();

    /// Whether the skeleton loaded (false: an empty stand-in).
    bool hasSkeleton() const { return getArmatureData() != nullptr; }

protected:
    OneShotEffect() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    /// Loads `file` and builds its armature `name` at `scale` with animation speed 1. Always
    /// true once the node itself is made.
    bool initWithSkeleton(const std::string& file, const std::string& name, float scale);
    /// Adds the effect to `effectHost()` unless it already has a parent, places it at
    /// `position` and plays animation `index` once.
    void playOnce(const engine::Vec2& position, int index);
    /// The animation has ended (or there was none); the removal is already on its way.
    virtual void onAnimationEnd() {}

private:
    void finish();

    bool _finished = false;
};
