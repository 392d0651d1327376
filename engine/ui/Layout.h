#pragma once

#include "ui/Widget.h"
#include "ui/WidgetPicture.h"

namespace engine {
namespace ui {

/// A container widget: a rectangle (its content size) that may show a solid colour and a
/// background picture stretched over it, and may clip its children to it (touches outside a
/// clipping layout do not reach the widgets inside it either). Layout roots of layout files
/// are layouts. The anchor is the bottom-left corner.
class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    /// Colour of the SOLID background (its opacity comes from `setBackGroundColorOpacity`).
    void setBackGroundColor(const Color3B& color) { _backgroundColor = color; }
    const Color3B& getBackGroundColor() const { return _backgroundColor; }
    /// 0..255.
    void setBackGroundColorOpacity(uint8_t opacity) { _backgroundOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _backgroundOpacity; }
    /// A picture stretched over the layout; a missing file is logged and shows nothing.
    void setBackGroundImage(const std::string& file);
    const std::string& getBackGroundImageFile() const { return _backgroundImage.getFile(); }

    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }

    using Node::visit;
    void visit(Renderer& renderer, const Mat4& parentTransform) override;
    void draw(Renderer& renderer, const Mat4& transform) override;

protected:
    Layout() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _backgroundColor = Color3B::WHITE;
    uint8_t _backgroundOpacity = 255;
    WidgetPicture _backgroundImage;
    bool _clipping = false;
};

} // namespace ui
} // namespace engine
