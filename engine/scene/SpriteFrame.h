#pragma once

#include "base/Math.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "scene/Texture2D.h"

#include <string>

namespace engine {

/// A rectangle of a texture that a sprite shows: one picture of a sprite sheet.
///
/// `rect` is in texture pixels with the origin at the top-left. A frame packed rotated is
/// stored turned 90 degrees clockwise in the sheet: its rect then has the width and height of
/// the stored (turned) area. Trimmed frames keep their `originalSize` (the untrimmed picture)
/// and `offset`, the centre of the kept area relative to the centre of the original, in
/// points, y up.
class SpriteFrame : public Ref {
public:
    /// The whole texture of `file` (through the texture cache) or a rect of it; null with a
    /// log line when the picture cannot be loaded.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

    bool init() { return _texture != nullptr; }

protected:
    SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                const Size& originalSize);
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace engine
