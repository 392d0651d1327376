#include "shell/WindowsLayer.h"

#include "shell/StringHelper.h"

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

/// Calls `handler` when a touch ends on `button`; a missing button is logged.
void onTouchEnded(ui::Button* button, const char* name, std::function<void()> handler) {
    if (!button) {
        log("WindowsLayer: %s has no %s", kLayoutFile, name);
        return;
    }
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
}
} // namespace

WindowsLayer::WindowsLayer(Node* parent, ConfirmAction confirmAction)
    : _parent(parent), _confirmAction(std::move(confirmAction)) {}

WindowsLayer* WindowsLayer::create(Node* parent, ConfirmAction confirmAction) {
    return createAutoreleased<WindowsLayer>(parent, std::move(confirmAction));
}

bool WindowsLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("WindowsLayer");
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (!_root) {
        return false;
    }
    addChild(_root);
    _buttonClose = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, "Button_close"));
    _buttonOk = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, "Button_ok"));
    _labelNeirong = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(_root, "Label_neirong"));
    _imageBg = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByName(_root, "Image_bg"));
    onTouchEnded(_buttonClose, "Button_close", [this] { closeCallback(); });
    onTouchEnded(_buttonOk, "Button_ok", [this] { okCallback(); });

    // Behind the buttons in touch order: whatever they do not take stops here.
    EventListenerTouchOneByOne* blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, this);

    ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation0");
    SoundManager::sharedSoundManager()->effect_duihua_02();
    return true;
}

void WindowsLayer::onExit() {
    Layer::onExit();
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
    Node* holder = _imageBg ? static_cast<Node*>(_imageBg) : static_cast<Node*>(_root);
    ui::ImageView* picture = ui::ImageView::create();
    if (picture->loadTexture(path)) {
        picture->setName("Image_windows");
        picture->setPosition(Vec2(215, 150));
        holder->addChild(picture);
    }
    ui::Text* tips = ui::Text::create();
    tips->setFontSize(25);
    tips->setString(StringHelper::getInstance()->getString("clubTips"));
    tips->setName("Label_tips");
    tips->setPosition(Vec2(222, 230));
    holder->addChild(tips);
    if (_labelNeirong) {
        _labelNeirong->setVisible(false);
    }
}

void WindowsLayer::DoModal() {
    _root->setCascadeOpacityEnabled(true);
    _root->setOpacity(0);
    _root->runAction(FadeIn::create(kFadeSeconds));
    if (_parent.expired()) {
        log("WindowsLayer: the window's parent is gone; not shown");
        return;
    }
    Node* parent = _parent ? _parent.get() : Director::getInstance()->getRunningScene();
    if (parent) {
        parent->addChild(this);
    } else {
        log("WindowsLayer: no scene to show the window on");
    }
}

void WindowsLayer::HideModal() {
    removeFromParent();
}

void WindowsLayer::closeCallback() {
    // A second tap during the fade must not start another one.
    if (_closing) {
        return;
    }
    _closing = true;
    SoundManager::sharedSoundManager()->effect_click_play();
    _root->runAction(
        Sequence::create(FadeOut::create(kFadeSeconds), CallFunc::create([this] { HideModal(); })));
}

void WindowsLayer::okCallback() {
    if (_closing) {
        return;
    }
    if (_parent && _confirmAction) {
        _confirmAction();
    }
    closeCallback();
}
