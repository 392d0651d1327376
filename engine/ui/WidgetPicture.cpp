/*
 * Holds one texture by asset name and draws it as a single quad. load() replaces the previous
 * picture, and the other methods treat a null texture as an empty picture.
 */
#include "ui/WidgetPicture.h"

#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/TextureCache.h"

namespace engine {
namespace ui {

bool WidgetPicture::load(const std::string& file, const std::string& owner) {
    // The name is kept even if loading fails, so getFile() still tells what was asked for. The old
    // texture is released first and is not shown in place of a failed one.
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
    Vertex corners[4];
    // The argument order changes here: this method takes u0, u1, v0, v1, while projectRect takes
    // the two corners u0, v0 and u1, v1.
    renderer.projectRect(transform, area, color, corners, u0, v0, u1, v1);
    renderer.addQuad(_texture.get(), BlendFunc::NORMAL, corners);
}

} // namespace ui
} // namespace engine
