/*
 * Builds sprite frames that hold a counted reference to their texture. The factory taking a file
 * fetches the picture through the texture cache, and both shorter factories end in the full
 * createWithTexture, which passes its arguments on unchanged.
 */
#include "scene/SpriteFrame.h"

#include "base/Log.h"
#include "scene/TextureCache.h"

namespace engine {

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize)
    : _texture(texture), _rect(rect), _rotated(rotated), _offset(offset),
      _originalSize(originalSize) {}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("SpriteFrame: no picture \"%s\"", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // The rect counts as an upright, untrimmed picture: its own size is the original size and the
    // offset is zero.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

} // namespace engine
