#pragma once

#include "base/Color.h"
#include "render/RenderTypes.h"
#include "scene/Node.h"

#include <cstdint>
#include <vector>

namespace engine {

class Renderer;

/// Filled shapes drawn in the node's own space: debug circles of collision radii, simple
/// overlays. Shapes accumulate until `clear`; colours are 0..1 per channel and are multiplied
/// by the node's displayed colour and opacity when drawn.
class DrawNode : public Node {
public:
    static DrawNode* create();

    /// A filled circle of `radius` points at `centre` (a 32-sided polygon).
    void drawDot(const Vec2& centre, float radius, const Color4F& color);
    /// A filled circle with `segments` sides (3 at least), its first corner at `angle`
    /// radians counter-clockwise from +x, and its sides scaled by (scaleX, scaleY).
    void drawSolidCircle(const Vec2& centre, float radius, float angle, unsigned int segments,
                         float scaleX, float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& centre, float radius, float angle, unsigned int segments,
                         const Color4F& color) {
        drawSolidCircle(centre, radius, angle, segments, 1.0f, 1.0f, color);
    }
    /// An axis-aligned filled rectangle between two opposite corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    /// Forgets every shape.
    void clear();

    /// Triangles drawn so far (three corners each, in the node's space).
    std::size_t getTriangleCount() const { return _indices.size() / 3; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer& renderer, const Mat4& transform) override;

protected:
    DrawNode() = default;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);

private:
    struct Corner {
        Vec2 position;
        Color4F color;
    };
    std::vector<Corner> _corners;
    std::vector<uint32_t> _indices;
    std::vector<Vertex> _scratch; // projected corners of the current frame
    BlendFunc _blend = BlendFunc::NORMAL;
};

} // namespace engine
