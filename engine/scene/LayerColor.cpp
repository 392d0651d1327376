/*
 * Fills a rectangle with the node's own colour and opacity, so tinting or fading the node changes
 * the fill with no extra state here. Creation runs Layer's init first, which sets the window size,
 * and then replaces that size with the one asked for. Drawing projects the corners on the CPU and
 * gives the renderer one quad.
 */
#include "scene/LayerColor.h"

#include "core/Director.h"
#include "render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    Size size = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const Mat4& transform) {
    // Zero opacity is skipped only under a SRC_ALPHA source factor; a factor that ignores alpha
    // still lets the colour through.
    if (_displayedOpacity == 0 && _blend.src == BlendFactor::SRC_ALPHA) {
        return;
    }
    const Mat4 designFromLocal = renderer.getViewProjection() * transform;
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    const Vec3 local[4] = {{0, 0, 0}, {w, 0, 0}, {0, h, 0}, {w, h, 0}};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = Renderer::projectPoint(designFromLocal, local[i]);
        quad[i].x = p.x;
        quad[i].y = p.y;
        quad[i].z = p.z;
        quad[i].color = getDisplayedColor4B();
    }
    renderer.addQuad(nullptr, _blend, quad);
}

} // namespace engine
