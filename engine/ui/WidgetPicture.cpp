#include "ui/WidgetPicture.h"

#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/TextureCache.h"

namespace engine {
namespace ui {

bool WidgetPicture::load(const std::string& file, const std::string& owner) {
    _file = file;
    _texture.reset();
    if (file.empty()) {
        return false;
    }
    _texture = TextureCache::getInstance()->addImage(file);
    if (!_texture) {
        if (owner.empty()) {
            log("ui: picture \"%s\" not loaded, drawn empty", file.c_str());
        } else {
            log("ui: widget \"%s\": picture \"%s\" not loaded, drawn empty", owner.c_str(),
                file.c_str());
        }
        return false;
    }
    return true;
}

void WidgetPicture::clear() {
    _file.clear();
    _texture.reset();
}

Size WidgetPicture::getSize() const {
    return _texture ? _texture->getContentSize() : Size::ZERO;
}

void WidgetPicture::draw(Renderer& renderer, const Mat4& transform, const Rect& area,
                         const Color4B& color, float u0, float u1, float v0, float v1) const {
    if (!_texture || color.a == 0 || area.size.width <= 0 || area.size.height <= 0) {
        return;
    }
    const float xs[4] = {area.getMinX(), area.getMaxX(), area.getMinX(), area.getMaxX()};
    const float ys[4] = {area.getMinY(), area.getMinY(), area.getMaxY(), area.getMaxY()};
    const float us[4] = {u0, u1, u0, u1};
    // v runs down the picture: the bottom edge of the area shows v1.
    const float vs[4] = {v1, v1, v0, v0};
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = renderer.project(transform.transformPoint(Vec3(xs[i], ys[i], 0)));
        corners[i].x = p.x;
        corners[i].y = p.y;
        corners[i].z = p.z;
        corners[i].u = us[i];
        corners[i].v = vs[i];
        corners[i].color = color;
    }
    renderer.addQuad(_texture.get(), BlendFunc::NORMAL, corners);
}

} // namespace ui
} // namespace engine
