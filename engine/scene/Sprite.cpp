/*
 * Shows a rectangle of a texture as one quad. The factories resolve a file, texture or frame name
 * and return null with a log line when that fails; the setters then record texture, stored
 * rectangle, rotation, trim offset and content size. `computeQuad` turns that state into four
 * projected, textured corners, which `draw` submits and other code may use for its own shapes.
 * Changing the rectangle resets the trim offset, so the offset has to be set after it.
 */
#include "scene/Sprite.h"

#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

#include <utility>

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: cannot create from \"%s\"", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture);
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: cannot create from \"%s\"", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: createWithTexture with a null texture");
        return nullptr;
    }
    // Rectangles are in texture pixels with y counted down from the top, so this one covers the
    // whole picture.
    Rect whole(0, 0, static_cast<float>(texture->getPixelsWide()),
               static_cast<float>(texture->getPixelsHigh()));
    return createWithTexture(texture, whole);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        log("Sprite: createWithTexture with a null texture");
        return nullptr;
    }
    Sprite* sprite = createAutoreleased<Sprite>();
    if (sprite) {
        // The result can be ignored because it is false only for a null texture, which was ruled
        // out above.
        sprite->initWithTexture(texture, rect, rotated);
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: createWithSpriteFrame with a null frame");
        return nullptr;
    }
    Sprite* sprite = createAutoreleased<Sprite>();
    if (sprite) {
        sprite->initWithSpriteFrame(frame);
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame \"%s\"", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    _texture = texture;
    _frame = nullptr;
    // A rotated rectangle is given as it lies in the texture, so its sides are swapped for the
    // content size: 20 x 50 stored becomes 50 x 20 shown.
    setTextureRect(rect, rotated, rotated ? Size(rect.size.height, rect.size.width) : rect.size);
    return texture != nullptr;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    setSpriteFrame(frame);
    return frame != nullptr;
}

// Drops any frame and shows the full texture. Null is accepted and leaves an empty rectangle with
// zero content size, so nothing is drawn.
void Sprite::setTexture(Texture2D* texture) {
    _frame = nullptr;
    _texture = texture;
    if (texture) {
        setTextureRect(Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                            static_cast<float>(texture->getPixelsHigh())));
    } else {
        setTextureRect(Rect());
    }
}

bool Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: picture \"%s\" not loaded; the sprite keeps its picture", file.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// Leaves `_texture` and `_frame` alone. The offset goes back to zero, which centres the rectangle
// in the content area until a caller sets another offset.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    _offset = Vec2::ZERO;
    setContentSize(untrimmedSize);
}

// Null leaves the current picture in place, unlike `setTexture` with a null texture, which clears
// it.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        return;
    }
    RefPtr<SpriteFrame> keep(frame); // `frame` may be the one we hold
    _texture = frame->getTexture();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Must follow `setTextureRect`, which has just zeroed the offset; the other way round, trimmed
    // frames would be drawn centred.
    _offset = frame->getOffset();
    _frame = frame;
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

// Fills `out` in the order bottom-left, bottom-right, top-left, top-right, which `ProgressTimer`
// relies on when it interpolates. On false, `out` is untouched and must not be used.
bool Sprite::computeQuad(const Mat4& transform, const Mat4& viewProjection, Vertex out[4]) const {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) {
        return false;
    }
    const float texW = static_cast<float>(_texture->getPixelsWide());
    const float texH = static_cast<float>(_texture->getPixelsHigh());
    // The drawn picture: the rect, turned back upright when stored rotated, centred in the
    // content rectangle and moved by the trim offset.
    const float drawW = _rectRotated ? _rect.size.height : _rect.size.width;
    const float drawH = _rectRotated ? _rect.size.width : _rect.size.height;
    // Content 100 x 80 with a drawn part of 60 x 40 and offset (5, -3) gives x0 = 20 + 5 = 25 and
    // y0 = 20 - 3 = 17.
    const float x0 = (_contentSize.width - drawW) / 2 + _offset.x;
    const float y0 = (_contentSize.height - drawH) / 2 + _offset.y;
    const float x1 = x0 + drawW;
    const float y1 = y0 + drawH;

    const float u0 = _rect.getMinX() / texW;
    const float u1 = _rect.getMaxX() / texW;
    const float v0 = _rect.getMinY() / texH; // top of the stored area
    const float v1 = _rect.getMaxY() / texH;
    // Texture coordinates of the picture's corners BL, BR, TL, TR.
    Vec2 uv[4];
    if (_rectRotated) {
        // Stored turned 90 degrees clockwise: the picture's top edge is the area's right edge.
        uv[0] = Vec2(u0, v0);
        uv[1] = Vec2(u0, v1);
        uv[2] = Vec2(u1, v0);
        uv[3] = Vec2(u1, v1);
    } else {
        uv[0] = Vec2(u0, v1);
        uv[1] = Vec2(u1, v1);
        uv[2] = Vec2(u0, v0);
        uv[3] = Vec2(u1, v0);
    }
    // Flips exchange texture coordinates between corners while the positions stay, so the quad
    // covers the same area. With both set, the picture appears turned by 180 degrees.
    if (_flippedX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (_flippedY) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }

    // The product applies `transform` first and the view projection second, so each corner needs
    // only one matrix multiplication.
    const Mat4 designFromLocal = viewProjection * transform;
    const Vec3 local[4] = {{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}};
    const Color4B color(_displayedColor, _displayedOpacity);
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = Renderer::projectPoint(designFromLocal, local[i]);
        out[i].x = p.x;
        out[i].y = p.y;
        out[i].z = p.z;
        out[i].u = uv[i].x;
        out[i].v = uv[i].y;
        out[i].color = color;
    }
    return true;
}

// The early exit requires a SRC_ALPHA source factor because other factors, such as ONE, can still
// add colour at zero opacity.
void Sprite::draw(Renderer& renderer, const Mat4& transform) {
    // Fully transparent pictures change nothing unless they overwrite what is below.
    if (_displayedOpacity == 0 && _blend.src == BlendFactor::SRC_ALPHA &&
        _blend.dst != BlendFactor::ZERO) {
        return;
    }
    Vertex quad[4];
    // A false result also covers a missing texture, so `addQuad` is not reached with a null one.
    if (computeQuad(transform, renderer.getViewProjection(), quad)) {
        renderer.addQuad(_texture.get(), _blend, quad);
    }
}

} // namespace engine
