#pragma once

#include "base/Ref.h"

namespace engine {

class Renderer;
class Sprite3D;

/// Something drawn with a 3D sprite's pose, in its effect order (Sprite3D::addEffect).
///
/// The sprite draws every effect's `drawBehind` (in effect order), then its own triangles,
/// then every effect's `drawInFront`. A painter's renderer has no depth buffer, so what must
/// look as if it lay behind the model (an outline shell) is drawn before it. Inside these calls
/// `Sprite3D::getPosedMeshes()` holds the pose of the current draw.
class Sprite3DEffect : public Ref {
public:
    virtual void drawBehind(const Sprite3D& sprite, Renderer& renderer);
    virtual void drawInFront(const Sprite3D& sprite, Renderer& renderer);

protected:
    Sprite3DEffect() = default;
};

} // namespace engine
