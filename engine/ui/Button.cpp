/*
 * Draws a widget as one of three pictures with an optional title label on top. The look is derived
 * from the bright and highlighted flags whenever it is needed, not stored, so drawing and
 * getShownFile pick the picture the same way. The label is created with the first title text;
 * until then the title settings wait in fields.
 */
#include "ui/Button.h"

namespace engine {
namespace ui {

Button* Button::create() {
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    Button* button = create();
    if (button) {
        button->loadTextures(normal, pressed, disabled);
    }
    return button;
}

bool Button::init() {
    if (!Widget::init()) {
        return false;
    }
    setIgnoreContentAdaptWithSize(true);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file) {
    _normal.load(file, getName());
    // Only the normal picture triggers this, because getAutoRenderSize does not look at the
    // pressed or disabled one.
    updateContentSizeFromRenderer();
}

void Button::loadTexturePressed(const std::string& file) {
    _pressed.load(file, getName());
}

void Button::loadTextureDisabled(const std::string& file) {
    _disabled.load(file, getName());
}

Size Button::getAutoRenderSize() const {
    if (!_normal.empty()) {
        return _normal.getSize();
    }
    return _title ? _title->getContentSize() : Size::ZERO;
}

Button::State Button::getState() const {
    // Not bright wins over highlighted, so a button dimmed while pressed shows the disabled look.
    if (!isBright()) {
        return State::DISABLED;
    }
    return isHighlighted() ? State::PRESSED : State::NORMAL;
}

const WidgetPicture& Button::shownPicture() const {
    switch (getState()) {
    case State::DISABLED:
        return _disabled.empty() ? _normal : _disabled;
    case State::PRESSED:
        return _pressed.empty() ? _normal : _pressed;
    case State::NORMAL:
        break;
    }
    return _normal;
}

const std::string& Button::getShownFile() const {
    return shownPicture().getFile();
}

void Button::ensureTitle() {
    if (!_title) {
        // The label takes the font name and size stored so far, which is why their setters also
        // work before there is a title.
        _title = Label::createWithSystemFont(_titleText, _titleFontName, _titleFontSize);
        if (_title) {
            _title->setAnchorPoint(Vec2(0.5f, 0.5f));
        }
    }
}

void Button::setTitleText(const std::string& text) {
    // Setting an empty text on a new button returns here too and creates no label.
    if (text == _titleText) {
        return;
    }
    _titleText = text;
    ensureTitle();
    if (_title) {
        _title->setString(text);
    }
    updateContentSizeFromRenderer();
}

void Button::setTitleFontSize(float size) {
    _titleFontSize = size < 1 ? 1 : size;
    if (_title) {
        _title->setSystemFontSize(_titleFontSize);
    }
}

void Button::setTitleColor(const Color3B& color) {
    // Nothing to pass to the label: draw mixes this color in each time.
    _titleColor = color;
}

void Button::setTitleFontName(const std::string& name) {
    _titleFontName = name;
    if (_title) {
        _title->setSystemFontName(name);
    }
}

void Button::draw(Renderer& renderer, const Mat4& transform) {
    const Size& size = getContentSize();
    shownPicture().draw(renderer, transform, Rect(0, 0, size.width, size.height),
                        WidgetPicture::tint(getDisplayedColor(), getDisplayedOpacity()));
    if (_title && !_titleText.empty()) {
        const Color3B tint = getDisplayedColor();
        // The label is not added as a child, so its position, color and opacity are set by hand
        // before the visit. Half the size centres it because ensureTitle put its anchor in the
        // middle.
        _title->setPosition(size.width / 2, size.height / 2);
        // Each channel is the widget's times the title's over 255: 128 and 200 give 100, and a
        // white widget leaves the title color as it is.
        _title->updateDisplayedColor(Color3B(static_cast<uint8_t>(tint.r * _titleColor.r / 255),
                                             static_cast<uint8_t>(tint.g * _titleColor.g / 255),
                                             static_cast<uint8_t>(tint.b * _titleColor.b / 255)));
        _title->updateDisplayedOpacity(getDisplayedOpacity());
        _title->visit(renderer, transform);
    }
}

} // namespace ui
} // namespace engine
