/*
 * Shows a message with OK and close buttons and runs an optional action when OK is pressed. init
 * loads the layout and looks up the widgets that the setters later fill, each of which tolerates a
 * widget the layout lacks. A caller creates the window, sets its text or picture and then calls
 * DoModal; showMessageWindow does all of this in one call for a text key. OK runs the action and
 * then takes the same closing path as the close button.
 */
#include "shell/WindowsLayer.h"

#include "shell/StringHelper.h"
#include "vocabulary/TextKeys.h"

#include "sound/SoundManager.h"

#include "actions/CallFunc.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "WindowsUIXLayer/WindowsUIXLayer.json";
constexpr const char* kAnimationFile = "WindowsUIXLayer.json";
constexpr float kFadeSeconds = 0.5f;

} // namespace

WindowsLayer::WindowsLayer(Node* parent, ConfirmAction confirmAction)
    : _parent(parent), _confirmAction(std::move(confirmAction)) {}

WindowsLayer* WindowsLayer::create(Node* parent, ConfirmAction confirmAction) {
    return createAutoreleased<WindowsLayer>(parent, std::move(confirmAction));
}

bool WindowsLayer::init() {
    if (!initModal("WindowsLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    _buttonClose = bindButton("Button_close", [this] { closeCallback(); });
    _buttonOk = bindButton("Button_ok", [this] { okCallback(); });
    _labelNeirong =
        dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(getRoot(), "Label_neirong"));
    _imageBg = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByName(getRoot(), "Image_bg"));
    ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation0");
    SoundManager::sharedSoundManager()->effect_duihua_02();
    return true;
}

void WindowsLayer::onExit() {
    ModalLayer::onExit();
    // The action manager is shared and not owned by the window, so what init played from this
    // animation file is released here by name.
    ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
}

void WindowsLayer::setneirong(const std::string& text) {
    if (_labelNeirong) {
        _labelNeirong->setString(text);
    }
}

void WindowsLayer::setCloseBtnShow(bool flag) {
    if (_buttonClose) {
        _buttonClose->setEnabled(flag);
        _buttonClose->setVisible(false);
    }
}

void WindowsLayer::setWindowsImage(const std::string& path) {
    // Without "Image_bg" the picture and text go straight into the root, where the same
    // coordinates count from the root's origin instead.
    Node* holder = _imageBg ? static_cast<Node*>(_imageBg) : static_cast<Node*>(getRoot());
    ui::ImageView* picture = ui::ImageView::create();
    // A picture that fails to load is never attached, and _picture keeps its previous value.
    if (picture->loadTexture(path)) {
        picture->setName("Image_windows");
        picture->setPosition(Vec2(215, 150));
        holder->addChild(picture);
        _picture = picture;
    }
    ui::Text* tips = ui::Text::create();
    tips->setFontSize(25);
    tips->setString(StringHelper::getInstance()->getString(text_key::kClubTips));
    tips->setName("Label_tips");
    tips->setPosition(Vec2(222, 230));
    holder->addChild(tips);
    // The message label is hidden, not removed, so a later setneirong still writes to it but
    // nothing shows.
    if (_labelNeirong) {
        _labelNeirong->setVisible(false);
    }
}

void WindowsLayer::DoModal() {
    // Only a parent that was given and then destroyed stops here; a null one goes on to showModal.
    if (_parent.expired()) {
        log("WindowsLayer: the window's parent is gone; not shown");
        return;
    }
    showModal(_parent.get(), kFadeSeconds);
}

void WindowsLayer::closeCallback() {
    closeWithClick(kFadeSeconds);
}

void WindowsLayer::okCallback() {
    if (isClosing()) {
        return;
    }
    // The action needs a living parent; with a null or destroyed one, OK only closes the window.
    if (_parent && _confirmAction) {
        _confirmAction();
    }
    closeCallback();
}

// The window joins the holder first and the holder joins the scene last, so a window that cannot
// be made leaves nothing behind in the scene. Without a running scene it returns false before
// creating anything.
bool showMessageWindow(const char* key, WindowsLayer::ConfirmAction confirmAction) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return false;
    }
    Layer* holder = Layer::create();
    WindowsLayer* window = WindowsLayer::create(holder, std::move(confirmAction));
    if (!window) {
        return false;
    }
    window->setneirong(StringHelper::getInstance()->getString(key));
    window->DoModal();
    scene->addChild(holder, ModalLayer::kZOrder);
    return true;
}
