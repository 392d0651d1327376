#pragma once

#include "base/RefPtr.h"
#include "scene/Layer.h"

#include <initializer_list>
#include <vector>

namespace engine {

class MenuItem;
class Touch;
class EventListenerTouchOneByOne;

/// A layer of MenuItems that turns touches into presses. A finger that goes down on an enabled,
/// visible item selects it (the front-most item when several overlap) and claims the touch,
/// hiding it from what lies behind; moving the finger selects whichever item is under it; the
/// item is activated only when the touch ends on the item that is selected. A cancelled touch
/// activates nothing. While the menu or one of its ancestors is invisible, or the menu is
/// disabled, it takes no touches.
///
/// A new menu sits with its origin at the centre of the window (items at (0, 0) are centred);
/// place it elsewhere with setPosition.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);

    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Layer::addChild;
    void removeChild(Node* child, bool cleanup = true) override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    /// The item under the finger (null when none); the menu selects it while tracking.
    MenuItem* getSelectedItem() const { return _selectedItem.get(); }

    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();
    /// The front-most enabled, visible item whose rectangle holds `location` (design points).
    MenuItem* itemAt(const Vec2& location) const;
    bool isShownInTree() const;
    void select(MenuItem* item);

    RefPtr<EventListenerTouchOneByOne> _listener;
    RefPtr<MenuItem> _selectedItem;
    bool _tracking = false;
    bool _enabled = true;
};

} // namespace engine
