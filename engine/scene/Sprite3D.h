#pragma once

#include "base/Color.h"
#include "base/RefPtr.h"
#include "render/RenderTypes.h"
#include "scene/ModelData.h"
#include "scene/Node.h"
#include "scene/TriangleSorter.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite3DEffect;
class Texture2D;

/// A 3D model (".c3b", see docs/formats.md) drawn with the node's full 3D transform under the
/// frame's projection.
///
/// Drawing: every mesh is posed (model node hierarchy, animated by Animate3D), projected,
/// faces turned away from the eye are dropped, each vertex is lit by one directional light
/// (its colour is the displayed colour times the light, alpha the displayed opacity) and the
/// triangles go to the renderer far to near. Render effects (the outline) draw around that in
/// their order. The light inputs add a moving highlight: the brightness of the light texture
/// (or, without one, a soft band) at the light offset, tinted by the light colour.
///
/// A sprite whose transform, view, pose, colour, opacity, light inputs and pictures are as in
/// its last draw hands the renderer the same triangles again without working them out; one
/// that only moved keeps its vertex colours.
class Sprite3D : public Node {
public:
    /// The model `file`; each mesh wears the picture its file names (a missing picture is
    /// logged and the mesh drawn untextured). Null with a log line naming the file when the
    /// model is missing or malformed.
    static Sprite3D* create(const std::string& file);
    /// The model `file` wearing the picture `texture` on every mesh; null (logged) when either
    /// cannot be loaded.
    static Sprite3D* create(const std::string& file, const std::string& texture);

    bool initWithFile(const std::string& file);

    /// Every mesh wears `texture` from now on (null: back to the pictures of the file).
    void setTexture(Texture2D* texture);
    /// The picture `file` through the texture cache; false (logged, texture unchanged) when it
    /// cannot be loaded.
    bool setTexture(const std::string& file);
    /// The picture set with setTexture (null when the meshes wear the file's pictures).
    Texture2D* getTexture() const { return _texture.get(); }

    const std::shared_ptr<const ModelData>& getModel() const { return _model; }
    std::size_t getMeshCount() const { return _model ? _model->meshes.size() : 0; }

    // --- render effects ---
    /// Adds `effect` (retained) at `order`; effects draw by ascending order, equal orders in
    /// the order they were added. Adding an effect already held only changes its order.
    void addEffect(Sprite3DEffect* effect, int order);
    /// Removes and releases `effect`; false when the sprite does not hold it.
    bool eraseEffect(Sprite3DEffect* effect);
    std::size_t getEffectCount() const { return _effects.size(); }
    /// The effect at `index` in drawing order; null out of range.
    Sprite3DEffect* getEffect(std::size_t index) const;

    // --- moving highlight ---
    /// Picture whose brightness shapes the highlight (repeated in both directions); null: a
    /// soft band.
    void setLightTexture(Texture2D* texture);
    /// The picture `file` through the texture cache as the light texture, sampled linearly and
    /// repeated in both directions (the highlight sweeps across it); false (logged, light
    /// texture unchanged) when it cannot be loaded.
    bool setLightTexture(const std::string& file);
    Texture2D* getLightTexture() const { return _lightTexture.get(); }
    /// Colour of the highlight (0..1); alpha 0 (the default) turns it off.
    void setLightColor(const Color4F& color) { _lightColor = color; }
    const Color4F& getLightColor() const { return _lightColor; }
    /// Where the highlight sits, each component in 0..1 (wrapped); callers move it a little
    /// every frame to sweep it across the model.
    void setLightOffset(const Vec2& offset);
    const Vec2& getLightOffset() const { return _lightOffset; }

    // --- pose (Animate3D drives it) ---
    /// Index of the model node `name`; -1 when none.
    int findModelNode(const std::string& name) const;
    /// Sets the pose of model node `index` (relative to its parent, rotation in degrees).
    void setModelNodePose(int index, const Vec3& translation, const Vec3& rotation,
                          const Vec3& scale);
    /// Back to the rest pose of the file.
    void resetPose();

    /// One mesh as posed in the current draw: valid inside draw and the effects' calls.
    struct PosedMesh {
        const ModelMesh* mesh = nullptr;
        /// Model-node space to design coordinates (homogeneous: divide by w).
        Mat4 designFromMesh;
        /// Model-node space to world, and its normal matrix (inverse transposed).
        Mat4 worldFromMesh;
        Mat4 normalFromMesh;
        /// The transform mirrors (negative determinant): the winding seen on screen flips.
        bool mirrored = false;
    };
    const std::vector<PosedMesh>& getPosedMeshes() const { return _posed; }

    /// `point` through `designFromMesh`; false when it lies at or behind the eye.
    static bool projectPoint(const Mat4& designFromMesh, const Vec3& point, Vec3& out);
    /// Twice the signed area of a projected triangle: positive when counter-clockwise on
    /// screen (y up), that is facing the eye for a counter-clockwise front.
    static float screenArea(const Vec3& a, const Vec3& b, const Vec3& c);

    void draw(Renderer& renderer, const Mat4& transform) override;

    bool init() override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    Sprite3D();
    ~Sprite3D() override;

private:
    struct Pose {
        Vec3 translation;
        Vec3 rotation;
        Vec3 scale{1, 1, 1};
    };
    struct EffectEntry {
        Sprite3DEffect* effect = nullptr; // retained
        int order = 0;
    };

    /// Inputs of the vertex colours shared by every mesh.
    struct LightKey {
        Color3B colour;
        uint8_t alpha = 0;
        Color4F lightColor;
        Vec2 lightOffset;
        Texture2D* lightTexture = nullptr;
        uint32_t lightVersion = 0;
        bool operator==(const LightKey& o) const {
            return colour == o.colour && alpha == o.alpha && lightColor == o.lightColor &&
                   lightOffset == o.lightOffset && lightTexture == o.lightTexture &&
                   lightVersion == o.lightVersion;
        }
    };
    /// What a mesh was last drawn with, and its vertex colours while their inputs hold: a
    /// sprite that only moves keeps its colours, one that does not change at all replays its
    /// last triangles.
    struct MeshCache {
        Mat4 designFromMesh;
        bool mirrored = false;
        Texture2D* texture = nullptr;
        Mat4 normalFromMesh;
        Mat4 modelFromMesh; // compared only under a highlight
        std::vector<Color4B> colors;
        std::vector<uint8_t> lit; // per vertex: colors[v] is current
    };

    void pose(const Mat4& transform, const Mat4& viewProjection);
    void drawModel(Renderer& renderer);
    /// Checks the caches against this frame's inputs (forgetting stale colours); true when
    /// the last frame's triangles can be replayed as they are.
    bool refreshCaches(bool highlight);
    /// The lit colour of vertex `v` of posed mesh `posed`.
    Color4B lightVertex(const PosedMesh& posed, uint32_t v, bool highlight) const;
    /// 0..1 highlight strength at a model-space position.
    float highlightAt(const Vec3& modelPoint) const;

    std::shared_ptr<const ModelData> _model;
    std::vector<RefPtr<Texture2D>> _meshTextures; // the file's pictures, per mesh
    RefPtr<Texture2D> _texture;
    std::vector<Pose> _pose;
    std::vector<Mat4> _nodeWorld;
    std::vector<PosedMesh> _posed;
    std::vector<EffectEntry> _effects;
    RefPtr<Texture2D> _lightTexture;
    Color4F _lightColor{0, 0, 0, 0};
    Vec2 _lightOffset;
    TriangleSorter _sorter;
    std::vector<uint8_t> _projected; // per vertex of the mesh being drawn: not behind the eye
    std::vector<MeshCache> _meshCaches;
    LightKey _lightKey;
    /// False until a frame is drawn, and after changes the keys do not see (model, pictures).
    bool _cacheValid = false;
    std::vector<RefPtr<Sprite3DEffect>> _drawingEffects; // those of the draw under way
};

} // namespace engine
