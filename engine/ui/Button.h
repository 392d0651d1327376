#pragma once

#include "base/RefPtr.h"
#include "scene/Label.h"
#include "ui/Widget.h"
#include "ui/WidgetPicture.h"

namespace engine {
namespace ui {

/// A touch-enabled picture with three looks: normal, pressed (while a touch that began on it
/// is on it) and disabled (while not bright), each falling back to the normal picture when it
/// has none; and an optional title text drawn centred over the picture. Game handlers act on
/// TouchEventType::ENDED, which comes only when the touch is lifted on the button.
class Button : public Widget {
public:
    enum class State { NORMAL, PRESSED, DISABLED };

    static Button* create();
    /// A button with its pictures (asset names; empty: none).
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;

    /// Each missing or broken file is logged; the button keeps working, drawn empty.
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled);
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);
    const std::string& getNormalFile() const { return _normal.getFile(); }
    const std::string& getPressedFile() const { return _pressed.getFile(); }
    const std::string& getDisabledFile() const { return _disabled.getFile(); }

    /// The look shown now.
    State getState() const;
    /// The picture file drawn for the current look (after the fallback to normal).
    const std::string& getShownFile() const;

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return _titleText; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return _titleColor; }
    void setTitleFontName(const std::string& name);
    /// The label of the title (null until a title is set).
    Label* getTitleRenderer() const { return _title.get(); }

    void draw(Renderer& renderer, const Mat4& transform) override;

protected:
    Button() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
    Size getAutoRenderSize() const override;

private:
    const WidgetPicture& shownPicture() const;
    void ensureTitle();

    WidgetPicture _normal;
    WidgetPicture _pressed;
    WidgetPicture _disabled;
    std::string _titleText;
    float _titleFontSize = 20;
    Color3B _titleColor = Color3B::WHITE;
    std::string _titleFontName;
    RefPtr<Label> _title;
};

} // namespace ui
} // namespace engine
