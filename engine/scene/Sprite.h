#pragma once

#include "base/RefPtr.h"
#include "render/RenderTypes.h"
#include "scene/Node.h"
#include "scene/SpriteFrame.h"
#include "scene/Texture2D.h"

#include <string>

namespace engine {

/// A textured rectangle: a whole texture, a rect of it or a sprite frame.
///
/// The content size is the size of the shown picture (the untrimmed size of a trimmed frame);
/// the quad covers the content rectangle (0, 0)-(width, height) of the node. The vertex colours
/// are the displayed colour and displayed opacity (so opacity cascades into the draw), with
/// straight alpha. The blend function is NORMAL unless set.
class Sprite : public Node {
public:
    /// An empty sprite: no texture, zero size; draws nothing until given a picture.
    static Sprite* create();
    /// The picture `file` through the texture cache. Null with a log line naming the file when
    /// it is missing or broken.
    static Sprite* create(const std::string& file);
    /// A rect (texture pixels, top-left origin) of the picture `file`.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// The frame `name` of the sprite frame cache; null with a log line when there is none.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    /// Shows the whole of `texture` (null: nothing) and takes its size.
    virtual void setTexture(Texture2D* texture);
    /// Shows the whole picture `file`; a missing file keeps the current picture (logged) and
    /// returns false.
    bool setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture.get(); }

    /// The shown part of the texture in pixels (top-left origin); sets the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    /// Shows `frame` (its texture, rect, rotation and trim); null is ignored.
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// The frame `name` of the cache; false (logged) when there is none.
    bool setSpriteFrame(const std::string& name);
    /// The frame last set (null when the picture came otherwise).
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame && frame == _frame.get(); }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    /// Mirrors the picture inside the content rectangle (the node's geometry is unchanged).
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    /// The four corners this sprite draws with `transform` (node to world) under `viewProjection`,
    /// in the order bottom-left, bottom-right, top-left, top-right. False when nothing is drawn.
    bool computeQuad(const Mat4& transform, const Mat4& viewProjection, Vertex out[4]) const;

    void draw(Renderer& renderer, const Mat4& transform) override;

protected:
    Sprite() = default;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);

    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _frame;
    Rect _rect;
    bool _rectRotated = false;
    /// Where the picture sits inside the content rectangle (trimmed frames).
    Vec2 _offset;
    BlendFunc _blend = BlendFunc::NORMAL;
    bool _flippedX = false;
    bool _flippedY = false;
};

} // namespace engine
