#pragma once

#include "base/Math.h"
#include "base/RefPtr.h"
#include "render/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

/// The flat list of draw commands of one frame. `Node::visit` fills it; a backend (none, an
/// SDL window, an offscreen surface) turns it into pixels.
///
/// Every command draws indexed triangles from the shared vertex and index arrays with one
/// texture (null: vertex colours only), one blend function and the current clip. Consecutive
/// triangles with the same texture, blend and clip are merged into one command, so a backend
/// makes one call per run of alike triangles.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    struct Command {
        enum class Kind : uint8_t {
            TRIANGLES,
            /// Starts a clip: what follows until the matching POP_CLIP is drawn only where the
            /// stencil triangles (drawn with `texture` and their vertex colours) have an alpha
            /// above alphaThreshold (0..1; negative: wherever the triangles cover), or outside
            /// that area when `inverted`. Clips nest.
            PUSH_CLIP,
            POP_CLIP,
        };
        Kind kind = Kind::TRIANGLES;
        Texture2D* texture = nullptr; // retained by the renderer until `clear`
        BlendFunc blend;
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
        float alphaThreshold = 0; // PUSH_CLIP
        bool inverted = false;    // PUSH_CLIP
    };

    /// Forgets the last frame's commands (keeps the memory for the next frame).
    void clear();
    /// Makes this list a copy of `other`'s frame (commands, vertices, indices, projection),
    /// holding its textures, so a recorded frame can be drawn again after its scene is gone.
    void copyFrom(const Renderer& other);

    /// Adds triangles; `indices` refer to `vertices` (0-based within this call).
    void addTriangles(Texture2D* texture, const BlendFunc& blend, const Vertex* vertices,
                      std::size_t vertexCount, const uint32_t* indices, std::size_t indexCount);
    /// Adds one quad: corners in the order bottom-left, bottom-right, top-left, top-right.
    void addQuad(Texture2D* texture, const BlendFunc& blend, const Vertex corners[4]);

    /// Clipping by a stencil; the stencil's triangles are given like `addTriangles`.
    void pushClip(Texture2D* stencilTexture, const Vertex* vertices, std::size_t vertexCount,
                  const uint32_t* indices, std::size_t indexCount, float alphaThreshold,
                  bool inverted);
    void popClip();

    /// The projection of the frame (set by the director before visiting): world -> design
    /// coordinates with depth. Nodes use `project` to make their vertices.
    void setViewProjection(const Mat4& designFromWorld) { _viewProjection = designFromWorld; }
    const Mat4& getViewProjection() const { return _viewProjection; }
    /// A world point (x, y, z) to design coordinates and depth.
    Vec3 project(const Vec3& world) const { return projectPoint(_viewProjection, world); }
    /// `point` through `designFromLocal` (a view-projection times a node transform), with the
    /// perspective divide: design x, y and the depth (NDC z, -1 near .. 1 far).
    static Vec3 projectPoint(const Mat4& designFromLocal, const Vec3& point);
    /// The corners of `area` (in the space `transform` maps to the world) projected, in the
    /// order of `addQuad`, with one colour; (u0, v0) is the picture point at the area's
    /// top-left corner and (u1, v1) the one at its bottom-right.
    void projectRect(const Mat4& transform, const Rect& area, const Color4B& color,
                     Vertex corners[4], float u0 = 0, float v0 = 0, float u1 = 1,
                     float v1 = 1) const;
    /// The view-projection for `projection` (clip space -1..1) and a design size: clip space
    /// onto 0..width x 0..height, y up. The director uses it with its projection matrix.
    static Mat4 designFromClip(const Mat4& projection, const Size& designSize);

    /// Number of triangle commands / triangles of the frame (benchmarks, the fps overlay).
    std::size_t getDrawCallCount() const;
    std::size_t getTriangleCount() const { return _triangleCount; }

    const std::vector<Command>& commands() const { return _commands; }
    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }

private:
    std::vector<Command> _commands;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<RefPtr<Texture2D>> _keepAlive;
    Mat4 _viewProjection;
    std::size_t _triangleCount = 0;
    int _clipDepth = 0;
};

} // namespace engine
