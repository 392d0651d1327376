/*
 * Runs the life of a pop-up, from loading its layout to leaving the stage. initModal has to
 * succeed first, because showModal and closeModal work on the layout root it stores. Entering and
 * leaving the stage keep a shared list in step, which topModal reads from the back. Closing sets a
 * flag that topModal, a second close and the shown callback respect, then fades the root and ends
 * in HideModal.
 */
#include "shell/ModalLayer.h"

#include "sound/SoundManager.h"

#include "actions/CallFunc.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace {
/// Pop-ups on stage, in the order they came on; onExit takes them off, so none dangles.
std::vector<ModalLayer*>& onStage() {
    static std::vector<ModalLayer*> modals;
    return modals;
}

const Node* rootOf(const Node* node) {
    while (node && node->getParent()) {
        node = node->getParent();
    }
    return node;
}

bool shownWithParents(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}
} // namespace

ModalLayer* ModalLayer::topModal() {
    Scene* scene = Director::getInstance()->getRunningScene();
    const std::vector<ModalLayer*>& modals = onStage();
    // Newest first: with A, B and C on stage and C closing, the answer is B. A pop-up whose
    // topmost ancestor is not the running scene is passed over.
    for (auto it = modals.rbegin(); it != modals.rend(); ++it) {
        ModalLayer* modal = *it;
        if (!modal->isClosing() && rootOf(modal) == scene) {
            return modal;
        }
    }
    return nullptr;
}

void ModalLayer::onEnter() {
    // Before the children enter: a pop-up opened inside this one comes after it, in front.
    onStage().push_back(this);
    Layer::onEnter();
}

void ModalLayer::onExit() {
    std::vector<ModalLayer*>& modals = onStage();
    modals.erase(std::remove(modals.begin(), modals.end(), this), modals.end());
    Layer::onExit();
}

bool ModalLayer::initModal(const std::string& name, const std::string& layoutFile) {
    if (!Layer::init()) {
        return false;
    }
    setName(name);
    _layoutFile = layoutFile;
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(layoutFile);
    if (!_root) {
        return false;
    }
    addChild(_root);

    // Behind the layout's widgets in touch order: whatever they do not take stops here.
    EventListenerTouchOneByOne* blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // Returning true claims the touch, and with swallowing on, listeners later in the order do not
    // get it.
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, this);
    _blocker = blocker;
    return true;
}

void ModalLayer::letTouchesThrough() {
    if (_blocker) {
        _blocker->setEnabled(false);
    }
    if (_root) {
        _root->setTouchEnabled(false);
    }
}

ui::Button* ModalLayer::findButton(const std::string& name) const {
    auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, name));
    if (!button) {
        log("%s: %s has no button %s", getName().c_str(), _layoutFile.c_str(), name.c_str());
    }
    return button;
}

ui::Button* ModalLayer::bindButton(const std::string& name, std::function<void()> handler) {
    ui::Button* button = findButton(name);
    if (button) {
        button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                handler();
            }
        });
    }
    return button;
}

bool ModalLayer::showModal(Node* parent, float fadeSeconds, std::function<void()> whenShown) {
    if (!parent) {
        parent = Director::getInstance()->getRunningScene();
    }
    if (!parent) {
        log("%s: no scene to show the pop-up on", getName().c_str());
        return false;
    }
    _root->setCascadeOpacityEnabled(true);
    // Only a fade brings the opacity back up, so without one the root has to start at 255.
    _root->setOpacity(fadeSeconds > 0 ? 0 : 255);
    auto shown = [this, whenShown] {
        // closeModal stops the root's actions, which already drops a pending fade callback; the
        // flag matters when the pop-up is closed while it is being added and no fade was asked
        // for.
        if (whenShown && !_closing) {
            whenShown();
        }
    };
    if (fadeSeconds > 0) {
        _root->runAction(Sequence::create(FadeIn::create(fadeSeconds), CallFunc::create(shown)));
    }
    parent->addChild(this, kZOrder);
    if (fadeSeconds <= 0) {
        shown();
    }
    return true;
}

void ModalLayer::closeModal(float seconds) {
    if (_closing) {
        return;
    }
    _closing = true;
    // A fade-in still running would change the same opacity as the fade-out, and its callback
    // would follow.
    _root->stopAllActions();
    _root->runAction(
        Sequence::create(FadeOut::create(seconds), CallFunc::create([this] { HideModal(); })));
}

void ModalLayer::closeWithClick(float seconds) {
    // Tested here as well as in closeModal, so that a second tap does not play the click again.
    if (_closing) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    closeModal(seconds);
}

void ModalLayer::HideModal() {
    // Read before the removal, which clears the parent.
    Node* holder = getParent();
    // The holder keeps us alive through the removal below.
    RefPtr<Node> keep(this);
    removeFromParent();
    // A holder that still has another child stays, and a scene is not removed even when the pop-up
    // was its last child.
    if (_removeHolder && holder && holder->getChildrenCount() == 0 &&
        !dynamic_cast<Scene*>(holder)) {
        holder->removeFromParent();
    }
}

void ModalLayer::onBackKey() {
    ui::Widget* button = ui::Helper::seekWidgetByName(_root, backButtonName());
    tapWidget(button);
}

void tapWidget(ui::Widget* widget) {
    if (!widget || !shownWithParents(widget) || !widget->isEnabled()) {
        return;
    }
    // The centre is taken in the widget's own coordinates first: a 200 by 80 button gives (100,
    // 40), which is then converted to world space.
    const Size& size = widget->getContentSize();
    Director::getInstance()->getEventDispatcher()->dispatchTap(
        EventDispatcher::kKeyTapId,
        widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
}
