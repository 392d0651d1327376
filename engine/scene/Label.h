#pragma once

#include "base/Color.h"
#include "base/RefPtr.h"
#include "render/RenderTypes.h"
#include "scene/Node.h"
#include "scene/TextRasterizer.h"

#include <string>

namespace engine {

class Renderer;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

/// A line or block of text, rasterised with SDL_ttf into a texture whenever the text, the
/// font, the size or the box changes (not every frame).
///
/// The content size is the size of the rendered text, or the box given as `dimensions` when
/// its width or height is not 0 (an axis given as 0 takes the text's size). Lines break at
/// '\n' and, when the box has a width, between words; the text is aligned inside the box.
/// The text colour multiplies the node's displayed colour and opacity.
class Label : public Node {
public:
    /// The font every "system font" label uses, whatever name is asked for.
    static const char* const kDefaultFont; // "fonts/DejaVuSans.ttf"

    /// Text in the TrueType font `fontFile` (asset name or path) at `fontSize` points.
    /// Null, with a log line naming the file, when the font cannot be opened.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    /// Text in the default font; `fontName` is kept but not used (there is one font on every
    /// platform we ship). When even the default font is missing the label exists, logs and
    /// shows nothing.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                       float fontSize, const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    /// An empty label in the default font at 20 points.
    static Label* create();

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    /// Font size in points (at least 1).
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _fontSize; }
    /// Changes the TrueType font; false (logged, label unchanged) when it cannot be opened.
    bool setTTFFont(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return _fontFile; }
    const std::string& getSystemFontName() const { return _systemFontName; }
    void setSystemFontName(const std::string& fontName) { _systemFontName = fontName; }

    /// Each axis within 0..65536 points (more is held there; NaN or below 0 counts as 0).
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    /// Wraps lines at `width` points (0: only at '\n'); the box height is left as it is.
    void setMaxLineWidth(float width) { setDimensions(width, _dimensions.height); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _vAlignment); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(_hAlignment, v); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    /// The size of the rasterised text, which may be larger than the box (a word wider than
    /// the box, more lines than it holds); zero while the text is empty.
    const Size& getTextSize() const { return _textSize; }

    /// The rasterised text (null while the text is empty or the font is missing).
    Texture2D* getTexture() const { return _texture.get(); }

    void draw(Renderer& renderer, const Mat4& transform) override;

protected:
    Label() = default;
    ~Label() override;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    bool initWith(const std::string& text, const std::string& fontFile, float fontSize,
                  const Size& dimensions, TextHAlignment h, TextVAlignment v);

private:
    void render();
    /// Bottom-left corner of the text picture inside the content rectangle.
    Vec2 textOrigin() const;

    std::string _text;
    std::string _fontFile;
    std::string _systemFontName;
    float _fontSize = 20;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    BlendFunc _blend = BlendFunc::NORMAL;
    RefPtr<Texture2D> _texture;
    Size _textSize;
};

} // namespace engine
