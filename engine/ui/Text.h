#pragma once

#include "base/RefPtr.h"
#include "scene/Label.h"
#include "ui/Widget.h"

namespace engine {
namespace ui {

/// A text widget drawn through a Label. Its content size is the text's size, or the text area
/// when one is set (the text is then aligned and wrapped inside it).
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    /// Font size in points (at least 1).
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    /// The name is kept; every text draws in the game's one font.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    /// Colour of the letters (multiplied by the widget's displayed colour and opacity).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    /// A box for the text (zero: the text's own size).
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _areaSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getTextVerticalAlignment() const { return _vAlignment; }

    /// The label that draws the text (null when the font could not be opened).
    Label* getVirtualRenderer() const { return _label.get(); }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const Mat4& transform) override;

protected:
    Text() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
    Size getAutoRenderSize() const override;

private:
    void refresh();

    std::string _text;
    std::string _fontName;
    float _fontSize = 20;
    Color4B _textColor = Color4B::WHITE;
    Size _areaSize;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    RefPtr<Label> _label;
};

} // namespace ui
} // namespace engine
