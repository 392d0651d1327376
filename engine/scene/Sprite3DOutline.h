#pragma once

#include "base/Color.h"
#include "base/Math.h"
#include "scene/Sprite3DEffect.h"
#include "scene/TriangleSorter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct ModelData;
struct ModelMesh;

/// The outline of a 3D sprite: a shell of the model pushed out along its normals, of which
/// only the faces turned away from the eye are drawn, in a flat colour, under the model. Where
/// the shell sticks out past the model's silhouette it shows as a rim of the outline colour.
class Sprite3DOutline : public Sprite3DEffect {
public:
    /// White, width 1.
    static Sprite3DOutline* create();

    /// Colour as red, green, blue in 0..1 (clamped).
    void setOutlineColor(const Vec3& rgb);
    const Vec3& getOutlineColor() const { return _color; }
    /// Width as a fraction of the diagonal of the model's rest-pose bounds (0.02: 2 %);
    /// negative widths act as 0.
    void setOutlineWidth(float width);
    float getOutlineWidth() const { return _width; }
    /// How many times the drawing parameters (colour, width) were written, the writes at
    /// creation included. A set to the value already there writes nothing.
    unsigned getParameterWrites() const { return _parameterWrites; }

    void drawBehind(const Sprite3D& sprite, Renderer& renderer) override;

    bool init();

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    Sprite3DOutline() = default;

private:
    /// What one mesh's shell was last drawn with.
    struct MeshKey {
        const ModelMesh* mesh = nullptr;
        Mat4 designFromMesh;
        bool mirrored = false;
    };
    /// Compares the draw's inputs with the last one's and keeps them; true when they match and
    /// the last shells can be replayed.
    bool sameAsLastDraw(const Sprite3D& sprite, float push, const Color4B& colour);

    Vec3 _color{1, 1, 1};
    float _width = 1;
    unsigned _parameterWrites = 0;
    TriangleSorter _sorter;
    std::vector<uint8_t> _valid;
    // The last draw's inputs (the sprite's pose and the drawing parameters).
    bool _drawn = false;
    std::shared_ptr<const ModelData> _lastModel; // held: no other model takes its address
    float _lastPush = 0;
    Color4B _lastColour;
    std::vector<MeshKey> _lastMeshes;
};

} // namespace engine
