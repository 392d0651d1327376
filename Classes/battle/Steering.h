#pragma once

#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"

/// Registers a touch listener that hands `plane`'s drags to its own onTouchBegan / Moved /
/// Ended, at the plane's scene-graph priority (the hero and the wingmen steer this way).
template <class Plane> engine::EventListenerTouchOneByOne* listenForSteering(Plane* plane) {
    using engine::Event;
    using engine::Touch;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [plane](Touch* touch, Event* event) {
        return plane->onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [plane](Touch* touch, Event* event) {
        plane->onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [plane](Touch* touch, Event* event) {
        plane->onTouchEnded(touch, event);
    };
    plane->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, plane);
    return listener;
}
