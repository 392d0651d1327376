#pragma once

#include "base/Math.h"
#include "base/RefPtr.h"
#include "scene/Animation3D.h" // complete for the clip's RefPtr
#include "scene/Layer.h"

#include <string>

namespace engine {
class Sprite3D;
} // namespace engine

/// What the transforming bodies (model 2's DiJi02Layer, the robot fighter's ZhanShengLayer)
/// share: their model as a child, turned with the layer by (90, 0, 180) about its origin, the
/// model's own clip, and a highlight picture that sweeps across the model frame by frame.
class TransformingBody : public engine::Layer {
public:
    /// The model's clip; null when the file has none.
    engine::Animation3D* getAnimation() const { return _animation.get(); }

protected:
    ~TransformingBody() override;

    /// The model of `modelFile` (scale 1, at the origin) and its clip; false, logged under
    /// `owner`, when the model cannot be loaded.
    bool loadModel(const char* owner, const std::string& modelFile);
    /// The skin `skinFile` (none when empty; a missing picture is logged and the file's own
    /// kept), the highlight picture in `colour`, then the per-frame update.
    void lightModel(const std::string& skinFile, const engine::Color4F& colour);
    /// One frame of the sweep: the highlight moves on by 0.01 on both axes, wrapped into 0..1.
    void moveLight();

    engine::Sprite3D* _model = nullptr; // a child
    engine::RefPtr<engine::Animation3D> _animation;
    engine::Vec2 _lightOffset;
};
