/*
 * Turns one finger's touch into the activation of a menu item. Entering the scene registers a
 * swallowing listener; its began handler claims a touch that lands on a usable item, moved selects
 * again, and ended or cancelled lets go. _tracking says that a touch is claimed, and _selectedItem
 * is the highlighted item. Leaving the scene cancels the touch before the listener goes, so no
 * item stays highlighted.
 */
#include "scene/Menu.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "scene/MenuItem.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    const Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    int z = 0;
    for (MenuItem* item : items) {
        // Null entries take no z order: {a, null, b} puts a at 0 and b at 1, in front.
        if (item) {
            addChild(item, z++);
        }
    }
    return true;
}

void Menu::addChild(Node* child, int localZOrder, int tag) {
    if (child && !dynamic_cast<MenuItem*>(child)) {
        log("Menu: only menu items can be added to a menu");
        return;
    }
    Layer::addChild(child, localZOrder, tag);
}

void Menu::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child && !dynamic_cast<MenuItem*>(child)) {
        log("Menu: only menu items can be added to a menu");
        return;
    }
    Layer::addChild(child, localZOrder, name);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Without this the removed item would stay pressed and referenced. _tracking is left set, so
    // the same finger can still move on to another item.
    if (child && child == _selectedItem.get()) {
        _selectedItem->unselected();
        _selectedItem.reset();
    }
    Layer::removeChild(child, cleanup);
}

void Menu::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) {
        // Ends a touch in progress: its later end finds _tracking false and activates nothing.
        onTouchCancelled();
    }
}

void Menu::onEnter() {
    Layer::onEnter();
    if (_listener) {
        return;
    }
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    _listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    _listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    _listener->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    // The callbacks capture a bare this, so onExit() has to remove the listener again.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), this);
}

void Menu::onExit() {
    onTouchCancelled();
    if (_listener) {
        getEventDispatcher()->removeEventListener(_listener.get());
        _listener.reset();
    }
    Layer::onExit();
}

bool Menu::isShownInTree() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::itemAt(const Vec2& location) const {
    const auto& children = getChildren();
    // Reverse child order is front to back.
    for (std::size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children.at(i));
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        if (item->rect().containsPoint(item->convertToNodeSpace(location))) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == _selectedItem.get()) {
        return;
    }
    if (_selectedItem) {
        _selectedItem->unselected();
    }
    _selectedItem = item;
    if (item) {
        item->selected();
    }
}

bool Menu::onTouchBegan(Touch* touch) {
    // Refusing while _tracking keeps a second finger from taking over the first one's selection.
    if (_tracking || !_enabled || !isShownInTree()) {
        return false;
    }
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) {
        return false;
    }
    _tracking = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (_tracking) {
        select(itemAt(touch->getLocation()));
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (!_tracking) {
        return;
    }
    _tracking = false;
    // The callback may remove the menu or the item, so both are held until it returns. Tracking
    // and selection are cleared first, so the callback finds the menu idle.
    RefPtr<Menu> keepAlive(this);
    RefPtr<MenuItem> item = _selectedItem;
    select(nullptr);
    // The hit test runs again because the finger may lift away from the last reported place, or
    // the item may have been disabled or hidden meanwhile.
    if (item && item == itemAt(touch->getLocation())) {
        item->activate();
    }
}

void Menu::onTouchCancelled() {
    _tracking = false;
    select(nullptr);
}

} // namespace engine
