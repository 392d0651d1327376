#pragma once

#include "base/Math.h"
#include "scene/Layer.h"

namespace engine {
class Sprite3D;
}

/// The hero plane of the title screen: the model "Planemodel/014.c3b" with a white outline and
/// a moving yellow highlight, swaying gently about two axes. The title screen places and moves
/// the model; this layer turns it and sweeps the highlight every frame.
class FishLayer : public engine::Layer {
public:
    static FishLayer* create();
    /// A missing model is logged; the layer is then empty but still made.
    bool init() override;

    /// Advances the sway: phase += 0.01 per frame, rotation (-sin(1.1 phase), -7 sin(0.6 phase),
    /// 0).
    void update(float dt) override;
    /// Moves the highlight by 0.01 on both axes (wrapping past 1) before the model is drawn.
    void draw(engine::Renderer& renderer, const engine::Mat4& transform) override;

    /// The model; null when its file did not load.
    engine::Sprite3D* getModel() const { return _model; }
    float getSwayPhase() const { return _phase; }
    const engine::Vec2& getLightOffset() const { return _lightOffset; }

protected:
    FishLayer() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::Sprite3D* _model = nullptr; // a child of the layer
    float _phase = 1.5707963f;          // radians
    engine::Vec2 _lightOffset;          // each component in 0..1
};
