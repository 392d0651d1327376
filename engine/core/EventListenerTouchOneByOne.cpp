/*
 * Heap-allocates an autoreleased listener; registering it is what keeps it alive afterwards.
 */
#include "core/EventListenerTouchOneByOne.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

} // namespace engine
