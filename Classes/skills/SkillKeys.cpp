/*
 * Turns key notifications into button presses during a battle. On entering the stage the node
 * subscribes once for each name in kKeys, and every observer passes its name to keyPressed. That
 * sends the first six names to the battle's skill buttons by index and the last one to pressPause,
 * which taps the pause button. The subscriptions are dropped on exit.
 */
#include "skills/SkillKeys.h"

#include "battle/GameLayer.h"
#include "skills/SkillButtonBase.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/KeyPress.h"
#include "core/NotificationCenter.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

using namespace engine;

// Position carries the meaning: entries 0 to 5 are the index given to getSkillButton, so "3"
// presses button 2. Reordering the list remaps the keys.
const char* const SkillKeys::kKeys[7] = {"1", "2", "3", "4", "5", "6", "pause"};

SkillKeys::SkillKeys(GameLayer* battle) : _battle(battle) {}

SkillKeys* SkillKeys::create(GameLayer* battle) {
    return createAutoreleased<SkillKeys>(battle);
}

void SkillKeys::onEnter() {
    Node::onEnter();
    NotificationCenter* center = NotificationCenter::getInstance();
    for (const char* key : kKeys) {
        std::string name = key;
        center->addObserver(this, keyNotification(name), [this, name](Ref*) { keyPressed(name); });
    }
}

void SkillKeys::onExit() {
    // The observers capture `this`, so they must not outlive the node's time on stage.
    NotificationCenter::getInstance()->removeAllObservers(this);
    Node::onExit();
}

void SkillKeys::keyPressed(const std::string& name) {
    GameLayer* battle = _battle.get();
    if (!battle) {
        return;
    }
    for (int i = 0; i < 6; ++i) {
        if (name == kKeys[i]) {
            if (SkillButtonBase* button = battle->getSkillButton(i)) {
                button->press();
            }
            return;
        }
    }
    if (name == kKeys[6]) {
        pressPause(battle);
    }
}

void SkillKeys::pressPause(GameLayer* battle) {
    // A tap on the button, so the same rules hold: the guide's hidden and disabled button, the
    // pause window in front that swallows it.
    ui::Widget* root = battle->getControlLayout();
    ui::Widget* pause = root ? ui::Helper::seekWidgetByName(root, "Button_pause") : nullptr;
    if (!pause) {
        return;
    }
    // The centre is taken in the button's own space and then converted: an 80 by 60 button is
    // tapped at local (40, 30), wherever its parents place it.
    const Size& size = pause->getContentSize();
    Director::getInstance()->getEventDispatcher()->dispatchTap(
        EventDispatcher::kKeyTapId,
        pause->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
}
