/*
 * Collects filled shapes as coloured corners plus an index list with three entries per triangle,
 * and projects them afresh on each draw. A shape method notes the corner count before appending
 * and offsets its indices by it, so shapes can share the two arrays. Drawing leaves the stored
 * corners untouched, so a new transform, tint or opacity needs no rebuilding.
 */
#include "scene/DrawNode.h"

#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr unsigned int kDotSegments = 32;
// A shape beyond this many sides gains nothing on screen and costs a lot.
constexpr unsigned int kMaxSegments = 4096;

// Turns a 0..1 value into a byte. NaN and negatives fail the test and give 0; the cap comes before
// the scaling, so 2.0 gives 255 instead of overflowing the byte, and 0.5 gives lround(127.5) =
// 128.
uint8_t channel(float value) {
    if (!(value > 0.0f)) {
        return 0;
    }
    return static_cast<uint8_t>(std::lround(std::min(value, 1.0f) * 255.0f));
}

} // namespace

DrawNode* DrawNode::create() {
    return createAutoreleased<DrawNode>();
}

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    drawSolidCircle(centre, radius, 0.0f, kDotSegments, 1.0f, 1.0f, color);
}

void DrawNode::drawSolidCircle(const Vec2& centre, float radius, float angle, unsigned int segments,
                               float scaleX, float scaleY, const Color4F& color) {
    // NaN fails the first test and infinity the second. Either would leave unusable corners in the
    // list until the next clear.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        return;
    }
    segments = std::clamp(segments, 3u, kMaxSegments);
    // The centre sits at index `first` and the rim corners follow from `first + 1`, which the fan
    // below relies on.
    const auto first = static_cast<uint32_t>(_corners.size());
    _corners.push_back({centre, color});
    for (unsigned int i = 0; i < segments; ++i) {
        const float a = angle + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        _corners.push_back({Vec2(centre.x + std::cos(a) * radius * scaleX,
                                 centre.y + std::sin(a) * radius * scaleY),
                            color});
    }
    for (uint32_t i = 0; i < segments; ++i) {
        _indices.push_back(first);
        _indices.push_back(first + 1 + i);
        // The modulo closes the fan: with 3 segments and `first` 0, the last step (i = 2) adds 0,
        // 3, 1 and so returns to the first rim corner.
        _indices.push_back(first + 1 + (i + 1) % segments);
    }
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const auto first = static_cast<uint32_t>(_corners.size());
    _corners.push_back({origin, color});
    _corners.push_back({Vec2(destination.x, origin.y), color});
    _corners.push_back({destination, color});
    _corners.push_back({Vec2(origin.x, destination.y), color});
    // Two triangles sharing the diagonal from origin to destination.
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t i : quad) {
        _indices.push_back(first + i);
    }
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    const auto first = static_cast<uint32_t>(_corners.size());
    for (const Vec2& p : {a, b, c}) {
        _corners.push_back({p, color});
    }
    for (uint32_t i = 0; i < 3; ++i) {
        _indices.push_back(first + i);
    }
}

void DrawNode::clear() {
    _corners.clear();
    _indices.clear();
}

void DrawNode::draw(Renderer& renderer, const Mat4& transform) {
    if (_indices.empty()) {
        return;
    }
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    // One vertex per corner in the same order, so `_indices` applies unchanged. The buffer is a
    // member so that its memory is reused from frame to frame.
    _scratch.resize(_corners.size());
    for (std::size_t i = 0; i < _corners.size(); ++i) {
        const Corner& corner = _corners[i];
        const Vec3 world = transform.transformPoint(Vec3(corner.position.x, corner.position.y, 0));
        const Vec3 projected = renderer.project(world);
        Vertex& v = _scratch[i];
        v.x = projected.x;
        v.y = projected.y;
        v.z = projected.z;
        // The corner colour is 0..1 and the tint 0..255, so dividing by 255 brings the product
        // back to 0..1: red 0.5 under tint 128 is about 0.251, stored as 64.
        v.color = Color4B(
            channel(corner.color.r * tint.r / 255.0f), channel(corner.color.g * tint.g / 255.0f),
            channel(corner.color.b * tint.b / 255.0f), channel(corner.color.a * opacity));
    }
    renderer.addTriangles(nullptr, _blend, _scratch.data(), _scratch.size(), _indices.data(),
                          _indices.size());
}

} // namespace engine
