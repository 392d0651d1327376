/*
 * Draws a container's background and, when clipping is on, limits the drawing of its subtree to
 * its rectangle. visit wraps Widget::visit in a clip pushed on the renderer, while draw lays the
 * solid colour down first and the picture over it, both tinted by the displayed colour and
 * opacity.
 */
#include "ui/Layout.h"

#include "render/Renderer.h"

namespace engine {
namespace ui {

Layout* Layout::create() {
    return createAutoreleased<Layout>();
}

bool Layout::init() {
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0, 0));
    return true;
}

void Layout::setBackGroundImage(const std::string& file) {
    _backgroundImage.load(file, getName());
}

void Layout::visit(Renderer& renderer, const Mat4& parentTransform) {
    if (!_clipping || !isVisible()) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    // The clip corners are projected with the layout's own transform, so they turn and scale with
    // it; Widget::visit below still takes the parent's transform.
    const Mat4 world = parentTransform * getNodeToParentTransform();
    const Size& size = getContentSize();
    Vertex corners[4];
    renderer.projectRect(world, Rect(0, 0, size.width, size.height), Color4B::WHITE, corners);
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    // This must be matched by the popClip below, so no return may come between them.
    renderer.pushClip(nullptr, corners, 4, indices, 6, 0.0f, false);
    Widget::visit(renderer, parentTransform);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const Mat4& transform) {
    const Size& size = getContentSize();
    const Rect area(0, 0, size.width, size.height);
    if (_colorType == BackGroundColorType::SOLID) {
        // Opacities multiply as fractions of 255: 128 under a displayed opacity of 128 gives 16384
        // / 255, cut to 64.
        const uint8_t alpha =
            static_cast<uint8_t>(_backgroundOpacity * getDisplayedOpacity() / 255);
        const Color3B tint = getDisplayedColor();
        const Color4B color(static_cast<uint8_t>(_backgroundColor.r * tint.r / 255),
                            static_cast<uint8_t>(_backgroundColor.g * tint.g / 255),
                            static_cast<uint8_t>(_backgroundColor.b * tint.b / 255), alpha);
        if (alpha > 0 && size.width > 0 && size.height > 0) {
            Vertex corners[4];
            renderer.projectRect(transform, area, color, corners);
            renderer.addQuad(nullptr, BlendFunc::NORMAL, corners);
        }
    }
    _backgroundImage.draw(renderer, transform, area,
                          WidgetPicture::tint(getDisplayedColor(), getDisplayedOpacity()));
}

} // namespace ui
} // namespace engine
