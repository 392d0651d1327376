/*
 * Implements the tap and cool-down cycle shared by the skill buttons. A tap only posts the
 * request; the cool-down begins when the start notification comes back, so a refused request
 * leaves the button ready. From then on two clocks run side by side: a 0.1 s timer lowers the
 * number in the label, while an action fills the ring and, at its end, calls CoolDownCallBack. The
 * action decides when the cool-down is over, not the label, so a pause has to hold both.
 */
#include "skills/SkillButtonBase.h"

#include "storage/LevelManager.h"

#include "actions/ActionManager.h"
#include "actions/CallFunc.h"
#include "actions/ProgressFromTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/NotificationCenter.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/MenuItemImage.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {
constexpr float kTick = 0.1f;
constexpr const char* kTickKey = "CoolDownReduce";
constexpr int kMenuZ = -100;
constexpr int kMaskZ = 0;
constexpr int kProgressZ = 100;
constexpr int kLabelZ = 200;
constexpr uint8_t kMaskOpacity = 200;
constexpr float kFallbackFontSize = 20;
} // namespace

SkillButtonBase::SkillButtonBase(std::string clickNotification, std::string startNotification,
                                 std::vector<std::string> endNotifications)
    : _clickNotification(std::move(clickNotification)),
      _startNotification(std::move(startNotification)),
      _endNotifications(std::move(endNotifications)) {}

bool SkillButtonBase::init(const std::string& normalImage, const std::string& selectedImage,
                           const std::string& maskImage, float cdTime) {
    // The node itself was initialised by create.
    cdInitial = cdTime;
    MenuItem::Callback click = [this](Ref* sender) { ClickCallBack(sender); };
    menuItem = MenuItemImage::create(normalImage, selectedImage, click);
    if (!menuItem) {
        // Still a working button (and key target), only without a face.
        menuItem = MenuItem::create(click);
    }
    Menu* menu = Menu::create({menuItem});
    menuItem->setPosition(Vec2(0, 0));
    menu->setPosition(Vec2(0, 0));
    addChild(menu, kMenuZ);

    // With no separate mask picture, the face itself is tinted black at opacity 200 of 255 to make
    // the dark layer.
    if (maskImage == normalImage) {
        mask = Sprite::create(normalImage);
        if (mask) {
            mask->setColor(Color3B(0, 0, 0));
            mask->setOpacity(kMaskOpacity);
        }
    } else {
        mask = Sprite::create(maskImage);
    }
    if (mask) {
        mask->setVisible(false);
        addChild(mask, kMaskZ);
    }

    if (Sprite* bright = Sprite::create(normalImage)) {
        // The ring is a second copy of the face drawn above the mask, so the bright picture grows
        // over the dark one.
        progress = ProgressTimer::create(bright);
        progress->setType(ProgressTimer::Type::RADIAL);
        progress->setVisible(false);
        addChild(progress, kProgressZ);
    }

    setCDTime(cdTime);
    cdLeft = cdTime;

    // The digits scale with the picture: a mask 90 wide gives size 30. Without a mask the fallback
    // is used, and the size never drops below 1.
    float fontSize = mask ? mask->getContentSize().width / 3 : kFallbackFontSize;
    cdLabel = Label::createWithSystemFont("", "Arial", std::max(1.0f, fontSize));
    cdLabel->setTextColor(Color4B::WHITE);
    cdLabel->setVisible(false);
    addChild(cdLabel, kLabelZ);
    return true;
}

void SkillButtonBase::onEnter() {
    Node::onEnter();
    NotificationCenter::getInstance()->addObserver(this, _startNotification,
                                                   [this](Ref*) { startCoolDown(); });
}

void SkillButtonBase::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    Node::onExit();
}

void SkillButtonBase::ClickCallBack(Ref*) {
    // Counted so that press can tell whether its tap arrived.
    ++_clicks;
    NotificationCenter::getInstance()->postNotification(_clickNotification);
}

// Compares the click count before and after the dispatch, so a tap that is blocked or taken by
// something in front returns false.
bool SkillButtonBase::press() {
    const unsigned before = _clicks;
    Director::getInstance()->getEventDispatcher()->dispatchTap(EventDispatcher::kKeyTapId,
                                                               screenCentre());
    return _clicks != before;
}

Vec2 SkillButtonBase::screenCentre() const {
    const Size& size = menuItem->getContentSize();
    return menuItem->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// Without a ring the button itself carries the action, so the call that ends the cool-down still
// has a node to run on.
Node* SkillButtonBase::ringNode() {
    return progress ? static_cast<Node*>(progress) : this;
}

void SkillButtonBase::showCoolDown(bool shown) {
    menuItem->setEnabled(!shown);
    for (Node* node :
         {static_cast<Node*>(mask), static_cast<Node*>(progress), static_cast<Node*>(cdLabel)}) {
        if (node) {
            node->setVisible(shown);
        }
    }
    // Hiding the cool-down must not brighten a button whose item has run out, so the mask falls
    // back to the stock state.
    if (!shown && mask) {
        mask->setVisible(_outOfStock);
    }
}

void SkillButtonBase::setOutOfStock(bool outOfStock) {
    _outOfStock = outOfStock;
    // During a cool-down the mask is already shown and must stay; the new state is only stored,
    // and showCoolDown applies it at the end.
    if (!_coolingDown && mask) {
        mask->setVisible(outOfStock);
    }
}

void SkillButtonBase::showSeconds() {
    // Ten float steps of 0.1 do not land on 0 exactly: never show "-0.0".
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(std::max(0.0f, cdLeft)));
    cdLabel->setString(text);
}

void SkillButtonBase::startCoolDown() {
    Node* ring = ringNode();
    // Drops the running sequence, or its end call would cut a restarted cool-down short.
    ring->stopAllActions();
    // A tick during a pause may have left this target paused, which would hold up the new action
    // as well.
    getActionManager()->resumeTarget(ring);
    if (progress) {
        progress->setPercentage(0);
    }
    cdLeft = getCDTime();
    showCoolDown(true);
    showSeconds();
    _coolingDown = true;

    // Removing the old timer lets a restart count its first tick from now.
    unschedule(kTickKey);
    schedule([this](float dt) { CoolDownReduce(dt); }, kTick, kTickKey);
    ring->runAction(Sequence::create(ProgressFromTo::create(getCDTime(), 0, 100),
                                     CallFunc::create([this] { CoolDownCallBack(this); })));
}

void SkillButtonBase::CoolDownReduce(float) {
    // The timer itself keeps running through a pause, which is how it notices the end: the first
    // tick after it resumes the ring and counts again.
    if (LevelManager::sharedLevelManager()->isPaused) {
        getActionManager()->pauseTarget(ringNode());
        return;
    }
    getActionManager()->resumeTarget(ringNode());
    // Subtracts the fixed step and not the measured time, so a 5 s cool-down reads 4.9 after one
    // tick and 4.7 after three.
    cdLeft -= kTick;
    showSeconds();
}

void SkillButtonBase::CoolDownCallBack(Node*) {
    showCoolDown(false);
    if (progress) {
        progress->setPercentage(0);
    }
    // While idle the full length is reported, not the small remainder that the ticks leave.
    cdLeft = getCDTime();
    unschedule(kTickKey);
    _coolingDown = false;
    NotificationCenter* center = NotificationCenter::getInstance();
    // Posted last, once the button is idle again, so a handler that starts a new cool-down does
    // not have it undone by the lines above.
    for (const std::string& name : _endNotifications) {
        center->postNotification(name);
    }
}
