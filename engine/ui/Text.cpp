/*
 * Shows a string by driving a Label that the widget holds and draws itself. Setters store their
 * value first and hand it to the label if there is one, so the getters answer even without a
 * label. Box and alignment reach the label through refresh(). Changes of string, font size or text
 * area end in updateContentSizeFromRenderer(), which asks getAutoRenderSize() for the size while
 * the widget adapts to its content.
 */
#include "ui/Text.h"

namespace engine {
namespace ui {

Text* Text::create() {
    return createAutoreleased<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    if (widget) {
        widget->setFontName(fontName);
        widget->setFontSize(fontSize);
        widget->setString(text);
    }
    return widget;
}

bool Text::init() {
    if (!Widget::init()) {
        return false;
    }
    _label = Label::createWithSystemFont("", _fontName, _fontSize);
    if (_label) {
        // Drawn in the widget's own space, whose origin is its lower-left corner.
        _label->setAnchorPoint(Vec2::ZERO);
    }
    // Comes after the label is made, because turning adaptation on measures it at once.
    setIgnoreContentAdaptWithSize(true);
    return true;
}

void Text::setString(const std::string& text) {
    if (text == _text) {
        return;
    }
    _text = text;
    if (_label) {
        _label->setString(text);
    }
    updateContentSizeFromRenderer();
}

void Text::setFontSize(float size) {
    _fontSize = size < 1 ? 1 : size;
    if (_label) {
        _label->setSystemFontSize(_fontSize);
    }
    updateContentSizeFromRenderer();
}

void Text::setFontName(const std::string& name) {
    _fontName = name;
    if (_label) {
        _label->setSystemFontName(name);
    }
}

void Text::setTextColor(const Color4B& color) {
    _textColor = color;
    if (_label) {
        _label->setTextColor(color);
    }
}

void Text::setTextAreaSize(const Size& size) {
    _areaSize = size;
    // The label needs its new box first: when the area goes back to zero, the size taken next is
    // the label's own.
    refresh();
    updateContentSizeFromRenderer();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    _hAlignment = alignment;
    refresh();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _vAlignment = alignment;
    refresh();
}

void Text::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    refresh();
}

void Text::refresh() {
    if (!_label) {
        return;
    }
    // A fixed widget size is the text's box, so alignment works inside it.
    Size box = _areaSize;
    // With no area set, a widget fixed at 200x50 gives a 200x50 box, while an adapting one passes
    // 0x0.
    if (box.width <= 0 && box.height <= 0 && !isIgnoreContentAdaptWithSize()) {
        box = getContentSize();
    }
    _label->setDimensions(box.width, box.height);
    _label->setAlignment(_hAlignment, _vAlignment);
}

Size Text::getAutoRenderSize() const {
    if (_areaSize.width > 0 || _areaSize.height > 0) {
        return _areaSize;
    }
    return _label ? _label->getContentSize() : Size::ZERO;
}

void Text::draw(Renderer& renderer, const Mat4& transform) {
    if (!_label || _text.empty()) {
        return;
    }
    // Handed over at each draw, since the label is not added as a child of the widget.
    _label->updateDisplayedColor(getDisplayedColor());
    _label->updateDisplayedOpacity(getDisplayedOpacity());
    _label->visit(renderer, transform);
}

} // namespace ui
} // namespace engine
