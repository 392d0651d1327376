#pragma once

#include "base/Math.h"
#include "core/EventTouch.h"

#include <string>

namespace engine {

/// Sees every input a host hands the game, whatever its source (the window, a script, a bot,
/// a test): touches as `EventDispatcher::dispatchTouch` gets them, keys as `pressKey` and
/// `pressBackKey` post them, the app going to the background and back, and the view's frame
/// size changing. Only input from outside is reported: a touch the game makes itself while
/// handling an input (a key that taps its button) is part of that input.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void touch(EventTouch::EventCode phase, int id, const Vec2& location) = 0;
    virtual void key(const std::string& name) = 0;
    virtual void backKey() = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void frameSize(float width, float height) = 0;
};

/// The one observer (null: none, the default). Main thread; the caller keeps it alive while it
/// is set.
void setInputObserver(InputObserver* observer);

/// While one exists, inputs are being handled: the observer is told only of the outermost.
class ObservedInput {
public:
    ObservedInput();
    ~ObservedInput();
    ObservedInput(const ObservedInput&) = delete;
    ObservedInput& operator=(const ObservedInput&) = delete;
    /// The observer when this is the outermost input and one is set; else null.
    InputObserver* observer() const { return _observer; }

private:
    InputObserver* _observer = nullptr;
};

} // namespace engine
