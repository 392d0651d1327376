#pragma once

#include "base/WeakPtr.h"
#include "shell/ModalLayer.h"

#include <functional>
#include <string>

namespace engine {
namespace ui {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace ui
} // namespace engine

/// The modal message window: a text, an OK and a close button, over everything else while it
/// is shown (a ModalLayer: the screen below takes no touch, the back key closes it).
///
///     auto* holder = engine::Layer::create();
///     WindowsLayer* window = WindowsLayer::create(holder, [] { ... });
///     window->setneirong(StringHelper::getInstance()->getString(text_key::kOkExitGame));
///     window->DoModal();
///     runningScene->addChild(holder);
class WindowsLayer : public ModalLayer {
public:
    using ConfirmAction = std::function<void()>;

    /// `parent` (may be null: the running scene) receives the window in `DoModal`;
    /// `confirmAction` (may be empty) runs when OK is pressed, before the window closes. Null
    /// when the layout "WindowsUIXLayer/WindowsUIXLayer.json" cannot be loaded (logged).
    static WindowsLayer* create(engine::Node* parent, ConfirmAction confirmAction);
    bool init() override;
    void onExit() override;

    /// The message shown in "Label_neirong".
    void setneirong(const std::string& text);
    /// Enables the close button when `flag`; the button is hidden either way, so the window
    /// can only be left with OK.
    void setCloseBtnShow(bool flag);
    /// Shows the picture `path` at (215, 150) inside "Image_bg" with the text "clubTips" (font
    /// size 25) below it at (222, 230), in place of the message. A missing picture is logged and
    /// left out; the text still comes.
    void setWindowsImage(const std::string& path);
    /// The picture setWindowsImage added; null before or when it did not load.
    engine::ui::ImageView* getWindowsImage() const { return _picture; }
    /// Shows the window: added to the parent (or the running scene), fading in over 0.5 s.
    void DoModal();
    /// Button handlers (a touch ended on the button).
    void closeCallback();
    void okCallback();

protected:
    WindowsLayer(engine::Node* parent, ConfirmAction confirmAction);
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::WeakPtr<engine::Node> _parent;
    ConfirmAction _confirmAction;
    engine::ui::Button* _buttonClose = nullptr; // inside the root
    engine::ui::Button* _buttonOk = nullptr;
    engine::ui::Text* _labelNeirong = nullptr;
    engine::ui::ImageView* _imageBg = nullptr;
    engine::ui::ImageView* _picture = nullptr; // inside "Image_bg"
};

/// The usual refusal or notice: a message window with the text of `key` on a new holder layer
/// in the running scene; `confirmAction` (may be empty) runs on OK. False when the window could
/// not be made (logged).
bool showMessageWindow(const char* key, WindowsLayer::ConfirmAction confirmAction = nullptr);
