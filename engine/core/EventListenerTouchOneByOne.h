#pragma once

#include "core/EventListener.h"

#include <functional>

namespace engine {

class Touch;
class Event;

/// A touch listener that sees one touch at a time.
///
/// On began the dispatcher asks the listeners in priority order; one whose `onTouchBegan`
/// returns true claims the touch and receives its moved, ended and cancelled events. A
/// claiming listener that swallows touches hides the began from the listeners after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    using BeganCallback = std::function<bool(Touch*, Event*)>;
    using Callback = std::function<void(Touch*, Event*)>;

    /// An auto-released listener; set `onTouchBegan` before registering it.
    static EventListenerTouchOneByOne* create();

    /// Required: returns true to claim the touch.
    BeganCallback onTouchBegan;
    Callback onTouchMoved;
    Callback onTouchEnded;
    /// A claimed touch that ended abnormally (the platform cancelled it, or a new began
    /// arrived with the same id).
    Callback onTouchCancelled;

    /// Off by default: the began goes on to the listeners behind this one.
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool _swallowTouches = false;
};

} // namespace engine
