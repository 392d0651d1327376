#pragma once

#include "render/RenderTypes.h"
#include "scene/Layer.h"

namespace engine {

/// A layer filled with one colour: the node's colour and opacity make the fill.
class LayerColor : public Layer {
public:
    /// Transparent black over the design size.
    static LayerColor* create();
    /// `color` over the design size.
    static LayerColor* create(const Color4B& color);
    /// `color` over `width` x `height` points.
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);

    /// The fill as drawn: displayed colour and displayed opacity.
    Color4B getDisplayedColor4B() const { return Color4B(_displayedColor, _displayedOpacity); }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    /// One untextured quad over the content rectangle.
    void draw(Renderer& renderer, const Mat4& transform) override;

protected:
    LayerColor() = default;

    BlendFunc _blend = BlendFunc::NORMAL;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
};

} // namespace engine
