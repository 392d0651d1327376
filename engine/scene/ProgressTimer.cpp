/*
 * Draws part of a held sprite's picture as triangles. The setters only clamp and store values;
 * `draw` asks the sprite for its projected quad, takes a unit-square shape from
 * `progress_geometry`, maps each point of it into that quad and submits the result in one call.
 * Nothing is drawn at 0 %, without a sprite, or when the sprite has no quad to give.
 */
#include "scene/ProgressTimer.h"

#include "render/Renderer.h"
#include "scene/ProgressGeometry.h"
#include "scene/Sprite.h"

#include <algorithm>

namespace engine {

namespace {

float clamp01(float value) {
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return std::min(value, 1.0f);
}

uint8_t multiply(uint8_t a, uint8_t b) {
    // The product is computed as int, so it cannot overflow; 255 leaves the other factor
    // unchanged, and 128 with 128 gives 64.
    return static_cast<uint8_t>(a * b / 255);
}

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
    // The copy also carries the colour of `a`, which `draw` overwrites once all points are built.
    Vertex v = a;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.z = a.z + (b.z - a.z) * t;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    return v;
}

// The point at unit coordinates `p` of a quad given bottom-left, bottom-right, top-left,
// top-right: positions and texture coordinates follow the picture, trimmed or rotated.
Vertex pointOf(const Vertex quad[4], const Vec2& p) {
    return lerp(lerp(quad[0], quad[1], p.x), lerp(quad[2], quad[3], p.x), p.y);
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) {
        return nullptr;
    }
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        // The timer is not yet in the autorelease pool at this point, so a failed init has to
        // delete it directly.
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    // The size is copied at this moment; if the sprite's own size changes later, calling
    // `setSprite` again picks it up.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) {
    if (!(percentage > 0.0f)) {
        percentage = 0.0f;
    }
    _percentage = std::min(percentage, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::draw(Renderer& renderer, const Mat4& transform) {
    if (!_sprite || _percentage <= 0.0f) {
        return;
    }
    Vertex quad[4];
    if (!_sprite->computeQuad(transform, renderer.getViewProjection(), quad)) {
        return;
    }
    const Color3B tint = getDisplayedColor();
    const Color3B own = _sprite->getColor();
    const Color4B color(multiply(tint.r, own.r), multiply(tint.g, own.g), multiply(tint.b, own.b),
                        multiply(getDisplayedOpacity(), _sprite->getOpacity()));

    _vertices.clear();
    _indices.clear();
    if (_type == Type::RADIAL) {
        const std::vector<Vec2> fan = progress_geometry::radialFan(_percentage, _midpoint);
        for (const Vec2& p : fan) {
            _vertices.push_back(pointOf(quad, p));
        }
        // Each triangle joins the centre to two neighbouring boundary points: a fan of four points
        // gives (0, 1, 2) and (0, 2, 3).
        for (uint32_t i = 1; i + 1 < fan.size(); ++i) {
            _indices.insert(_indices.end(), {0, i, i + 1});
        }
    } else {
        const Rect r = progress_geometry::barRect(_percentage, _midpoint, _barChangeRate);
        const Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                                 {r.getMaxX(), r.getMinY()},
                                 {r.getMinX(), r.getMaxY()},
                                 {r.getMaxX(), r.getMaxY()}};
        for (const Vec2& p : corners) {
            _vertices.push_back(pointOf(quad, p));
        }
        // Relies on the corner order bottom-left, bottom-right, top-left, top-right; the two
        // triangles share the diagonal from 1 to 2.
        _indices = {0, 1, 2, 2, 1, 3};
    }
    if (_indices.empty()) {
        return;
    }
    // Replaces the colour that `computeQuad` wrote, which is the sprite's displayed one without
    // the timer's tint.
    for (Vertex& v : _vertices) {
        v.color = color;
    }
    renderer.addTriangles(_sprite->getTexture(), _sprite->getBlendFunc(), _vertices.data(),
                          _vertices.size(), _indices.data(), _indices.size());
}

} // namespace engine
