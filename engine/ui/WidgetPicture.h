#pragma once

#include "base/Color.h"
#include "base/Math.h"
#include "base/RefPtr.h"
#include "render/RenderTypes.h"
#include "scene/Texture2D.h"

#include <string>

namespace engine {

class Renderer;

namespace ui {

/// One picture of a widget (a button state, an image, a bar), loaded through the texture
/// cache and drawn as a quad stretched over a rectangle of the widget. Not a node: the widget
/// draws it from its own `draw`, so it never shows up among the widget's children.
class WidgetPicture {
public:
    /// Loads `file` (an asset name). A missing or broken file leaves the picture empty and
    /// logs a line naming the file and `owner` (the widget's name); an empty name just clears.
    /// Returns whether a picture is shown.
    bool load(const std::string& file, const std::string& owner);
    void clear();

    bool empty() const { return !_texture; }
    const std::string& getFile() const { return _file; }
    Texture2D* getTexture() const { return _texture.get(); }
    /// The picture's size in points (zero when empty).
    Size getSize() const;

    /// Draws the picture over `area` (widget coordinates) with `transform` (widget to world),
    /// showing the part `u0..u1` x `v0..v1` of the texture (0..1, v from the top), tinted by
    /// `color`. Nothing is drawn when empty or fully transparent.
    void draw(Renderer& renderer, const Mat4& transform, const Rect& area, const Color4B& color,
              float u0 = 0, float u1 = 1, float v0 = 0, float v1 = 1) const;

    /// The widget's displayed colour and opacity as a vertex colour.
    static Color4B tint(const Color3B& color, uint8_t opacity) { return Color4B(color, opacity); }

private:
    std::string _file;
    RefPtr<Texture2D> _texture;
};

} // namespace ui
} // namespace engine
