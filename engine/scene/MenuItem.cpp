/*
 * Keeps the pressed and enabled flags and runs the callback; showing those states is left to
 * subclasses, which override the setters.
 */
#include "scene/MenuItem.h"

#include "base/RefPtr.h"

namespace engine {

MenuItem* MenuItem::create(const Callback& callback) {
    return createAutoreleased<MenuItem>(callback);
}

bool MenuItem::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) {
        return;
    }
    // The callback may drop the last other reference to this item, which is still the sender
    // argument.
    RefPtr<MenuItem> keepAlive(this);
    // A copy: the callback may replace itself through setCallback.
    const Callback callback = _callback;
    callback(this);
}

void MenuItem::selected() {
    _selected = true;
}

void MenuItem::unselected() {
    _selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

Rect MenuItem::rect() const {
    return Rect(0, 0, _contentSize.width, _contentSize.height);
}

} // namespace engine
