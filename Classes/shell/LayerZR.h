#pragma once

#include "scene/Layer.h"

namespace engine {
class Armature;
class Touch;
} // namespace engine

/// Tap feedback of the menu screens: wherever a finger comes down, a small ring animation plays
/// there and the empty-click cue sounds. Screens add it at z-order 9999. It never claims a
/// touch for itself alone: widgets underneath still get theirs.
class LayerZR : public engine::Layer {
public:
    static LayerZR* create();
    /// Loads "dianji/dianji.ExportJson"; when that fails the layer still plays the cue.
    bool init() override;

    /// Touch began (design coordinates): the animation moves there and plays from the start.
    bool onTouchBegan(engine::Touch* touch);

    /// The tap animation; null when its file did not load.
    engine::Armature* getTapAnimation() const { return _tap; }

protected:
    LayerZR() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::Armature* _tap = nullptr; // a child of the layer
};
