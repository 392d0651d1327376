#pragma once

#include "base/Math.h"
#include "core/EventDispatcher.h"

#include <string>
#include <vector>

namespace testsupport {

/// One finger's path, for tables of touch cases: down, moves, then up (or a cancel there),
/// and what the test expects to have been recorded.
struct Gesture {
    const char* name;
    engine::Vec2 down;
    std::vector<engine::Vec2> moves;
    engine::Vec2 up;
    bool cancelled;
    std::vector<std::string> expected;
};

/// Sends the gesture as pointer 1, all within one frame.
inline void play(engine::EventDispatcher* dispatcher, const Gesture& g) {
    dispatcher->dispatchTouchBegan(1, g.down);
    for (const engine::Vec2& p : g.moves) {
        dispatcher->dispatchTouchMoved(1, p);
    }
    if (g.cancelled) {
        dispatcher->dispatchTouchCancelled(1, g.up);
    } else {
        dispatcher->dispatchTouchEnded(1, g.up);
    }
}

} // namespace testsupport
