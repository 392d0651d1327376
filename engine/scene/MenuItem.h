#pragma once

#include "scene/Node.h"

#include <functional>

namespace engine {

/// One pressable entry of a Menu. The menu does the touch handling: it selects the item under
/// a finger that goes down, follows the finger while it moves and calls `activate` when the
/// touch ends on the selected item. Subclasses show the selected and disabled states.
class MenuItem : public Node {
public:
    /// Called with the item as sender when the item is activated.
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback = nullptr);

    void setCallback(const Callback& callback) { _callback = callback; }

    /// Runs the callback when the item is enabled. The callback may remove the item or its
    /// menu; both stay alive until it returns.
    virtual void activate();
    /// Shows the pressed state (the menu calls it while a finger is on the item).
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return _selected; }

    /// A disabled item takes no touches and is not activated.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    /// The touchable area in the item's own space: its content rectangle.
    Rect rect() const;

protected:
    explicit MenuItem(const Callback& callback = nullptr) : _callback(callback) {}
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    bool init() override;

    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

} // namespace engine
