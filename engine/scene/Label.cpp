/*
 * Rasterizes the text into a texture when something that shapes the picture changes, and draws
 * that texture as one tinted quad. The setters clean their input, store it and end in render,
 * which also updates the content size; apart from setTTFFont they return early when nothing
 * changed. Text colour and opacity are applied only in draw, so they play no part in rasterizing.
 */
#include "scene/Label.h"

#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

const char* const Label::kDefaultFont = "fonts/DejaVuSans.ttf";

namespace {

// Limits the size to 1..4096, with NaN becoming 1. The font checks get the cleaned size too, so
// the size tested is the one later rendered.
float sanitizeFontSize(float fontSize) {
    if (!(fontSize >= 1.0f)) {
        return 1.0f;
    }
    return std::min(fontSize, 4096.0f);
}

// A text box wider or taller than this is no limit at all; beyond it the wrap width would not
// fit the int the rasterizer takes. NaN and negative sizes mean no box.
constexpr float kMaxBox = 65536.0f;

float sanitizeBox(float extent) {
    if (!(extent > 0)) {
        return 0;
    }
    return std::min(extent, kMaxBox);
}

TextRasterizer::Align toAlign(TextHAlignment h) {
    switch (h) {
    case TextHAlignment::CENTER:
        return TextRasterizer::Align::CENTER;
    case TextHAlignment::RIGHT:
        return TextRasterizer::Align::RIGHT;
    case TextHAlignment::LEFT:
        break;
    }
    return TextRasterizer::Align::LEFT;
}

// Scales one byte by another, with 255 as the neutral value. The product is formed in int, so it
// cannot overflow, and the division truncates: 128 * 128 / 255 = 64.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a * b / 255);
}

} // namespace

Label::~Label() = default;

Label* Label::create() {
    return createWithSystemFont("", "", 20);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
    // Asked before anything is allocated, so a font that cannot be opened gives null instead of a
    // label without a picture.
    if (!TextRasterizer::canOpenFont(fontFile, sanitizeFontSize(fontSize))) {
        return nullptr;
    }
    auto* label = new Label();
    if (!label->initWith(text, fontFile, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                   float fontSize, const Size& dimensions,
                                   TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    // The name is stored but does not choose the font here: the label is set up with kDefaultFont
    // whatever was asked for.
    label->_systemFontName = fontName;
    if (!label->initWith(text, kDefaultFont, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWith(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The fields are written directly and rendered once at the end. The setters would rasterize
    // after each change, and would skip the work for a value equal to the member's default.
    _text = text;
    _fontFile = fontFile;
    _fontSize = sanitizeFontSize(fontSize);
    _dimensions = Size(sanitizeBox(dimensions.width), sanitizeBox(dimensions.height));
    _hAlignment = h;
    _vAlignment = v;
    render();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) {
        return;
    }
    _text = text;
    render();
}

void Label::setSystemFontSize(float fontSize) {
    // Cleaned before the comparison, so a repeated out-of-range size counts as unchanged. A raw
    // NaN never compares equal and would render every time.
    fontSize = sanitizeFontSize(fontSize);
    if (fontSize == _fontSize) {
        return;
    }
    _fontSize = fontSize;
    render();
}

bool Label::setTTFFont(const std::string& fontFile, float fontSize) {
    fontSize = sanitizeFontSize(fontSize);
    // Checked before any field is written, so on failure the label keeps its old font, size and
    // picture.
    if (!TextRasterizer::canOpenFont(fontFile, fontSize)) {
        return false;
    }
    _fontFile = fontFile;
    _fontSize = fontSize;
    render();
    return true;
}

void Label::setDimensions(float width, float height) {
    const Size box(sanitizeBox(width), sanitizeBox(height));
    if (box == _dimensions) {
        return;
    }
    _dimensions = box;
    render();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _hAlignment && v == _vAlignment) {
        return;
    }
    _hAlignment = h;
    _vAlignment = v;
    render();
}

void Label::render() {
    TextRasterizer::Image image;
    // Rounded down so that the wrap width does not exceed the box: a width of 100.7 wraps at 100.
    // The cap in sanitizeBox keeps the cast within int.
    const int wrap = static_cast<int>(std::floor(_dimensions.width));
    TextRasterizer::rasterize(_fontFile, _fontSize, _text, toAlign(_hAlignment), wrap, image);
    if (image.width > 0 && image.height > 0) {
        const int w = image.width;
        const int h = image.height;
        // A count of 1 means this label is the only holder, so the texture can be overwritten in
        // place.
        if (_texture && _texture->getReferenceCount() == 1) {
            _texture->updateWithPixels(w, h, std::move(image.rgba));
        } else {
            // A renderer may still hold the old picture for the frame being drawn.
            _texture = Texture2D::createWithPixels(w, h, std::move(image.rgba));
        }
        _textSize = _texture ? Size(static_cast<float>(w), static_cast<float>(h)) : Size::ZERO;
    } else {
        // With no picture to show, the old texture has to go, or draw would keep showing the
        // previous text.
        _texture.reset();
        _textSize = Size::ZERO;
    }
    // Each axis falls back to the text on its own: dimensions of 200 x 0 with a 150 x 40 picture
    // give a content size of 200 x 40.
    setContentSize(Size(_dimensions.width > 0 ? _dimensions.width : _textSize.width,
                        _dimensions.height > 0 ? _dimensions.height : _textSize.height));
}

// Finds the picture's lower-left corner inside the content box; y grows upward, so TOP is the case
// that subtracts the full text height. Centred text of 151 x 40 in a 200 x 100 box gives (24.5,
// 30), rounded to (25, 30). Text larger than the box gives a negative offset and sticks out:
// right-aligned, 151 wide in a box of 100, it starts at x = -51.
Vec2 Label::textOrigin() const {
    const Size box = getContentSize();
    float x = 0;
    switch (_hAlignment) {
    case TextHAlignment::CENTER:
        x = (box.width - _textSize.width) / 2;
        break;
    case TextHAlignment::RIGHT:
        x = box.width - _textSize.width;
        break;
    case TextHAlignment::LEFT:
        break;
    }
    float y = 0;
    switch (_vAlignment) {
    case TextVAlignment::TOP:
        y = box.height - _textSize.height;
        break;
    case TextVAlignment::CENTER:
        y = (box.height - _textSize.height) / 2;
        break;
    case TextVAlignment::BOTTOM:
        break;
    }
    // Whole points keep the glyphs sharp when the label is not scaled.
    return Vec2(std::round(x), std::round(y));
}

void Label::draw(Renderer& renderer, const Mat4& transform) {
    if (!_texture) {
        return;
    }
    const Vec2 origin = textOrigin();
    const Color3B tint = getDisplayedColor();
    const Color4B color(multiply(tint.r, _textColor.r), multiply(tint.g, _textColor.g),
                        multiply(tint.b, _textColor.b),
                        multiply(getDisplayedOpacity(), _textColor.a));
    // Tested after the multiplication, so it also catches products that truncate to nothing:
    // opacity 2 with text alpha 100 is 200 / 255 = 0.
    if (color.a == 0) {
        return;
    }
    Vertex corners[4];
    // The quad takes the size of the picture, not of the content box, so a larger box moves the
    // text but does not stretch it.
    renderer.projectRect(transform, Rect(origin.x, origin.y, _textSize.width, _textSize.height),
                         color, corners);
    renderer.addQuad(_texture.get(), _blend, corners);
}

} // namespace engine
