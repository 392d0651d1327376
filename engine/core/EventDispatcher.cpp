/*
 * Routes touches to registered listeners. A new touch is offered to them in the order beganOrder
 * builds, and those whose onTouchBegan returns true become its claimers, kept in _touches under
 * the touch id; later phases go to the claimers alone. Callbacks may remove or pause listeners,
 * start touches or disable the dispatcher, so dispatch walks copies of the lists, holds references
 * and checks each listener again just before calling it.
 */
#include "core/EventDispatcher.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/InputObserver.h"
#include "core/Touch.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

using ListenerList = std::vector<RefPtr<EventListenerTouchOneByOne>>;

// Nodes of the subtree of `node` in draw order: children with z < 0, the node, the others.
void collectDrawOrder(Node* node, std::vector<Node*>& out) {
    // Relies on the children being sorted by ascending z, as the first loop stops at the first
    // child with z >= 0. Children at -1, 0 and 2 give the -1 subtree, the node, the 0 subtree,
    // then the 2 subtree.
    const RefVector<Node>& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectDrawOrder(children[i], out);
    }
    out.push_back(node);
    for (; i < children.size(); ++i) {
        collectDrawOrder(children[i], out);
    }
}

void collectSubtree(Node* node, std::unordered_set<const Node*>& out) {
    out.insert(node);
    for (Node* child : node->getChildren()) {
        collectSubtree(child, out);
    }
}

EventListenerTouchOneByOne* asTouchListener(EventListener* listener) {
    return listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE
               ? static_cast<EventListenerTouchOneByOne*>(listener)
               : nullptr;
}

} // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        log("EventDispatcher: scene-graph listener without a node refused");
        return;
    }
    addListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for the scene graph; listener refused");
        return;
    }
    addListener(listener, nullptr, priority);
}

bool EventDispatcher::addListener(EventListener* listener, Node* node, int priority) {
    if (!listener) {
        return false;
    }
    // A listener stores a single node and priority, so it can be registered once at a time and
    // must be removed before it is added elsewhere.
    if (listener->_registered) {
        log("EventDispatcher: listener is already registered");
        return false;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: touch listener without onTouchBegan refused");
        return false;
    }
    listener->_registered = true;
    listener->_paused = false;
    listener->_node = node;
    listener->_fixedPriority = priority;
    _listeners.emplace_back(listener);
    return true;
}

void EventDispatcher::detach(EventListener* listener) {
    // Holds the listener through the erasures below, which may drop the last other references to
    // it.
    RefPtr<EventListener> keep(listener);
    listener->_registered = false;
    listener->_paused = false;
    listener->_node = nullptr;
    listener->_fixedPriority = 0;
    // It also leaves the touches it has claimed, so their later moves, ends and cancels no longer
    // reach it.
    for (auto& entry : _touches) {
        auto& claimers = entry.second.claimers;
        claimers.erase(std::remove(claimers.begin(), claimers.end(), listener), claimers.end());
    }
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it != _listeners.end()) {
        _listeners.erase(it);
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener && listener->_registered) {
        detach(listener);
    }
}

template <class F> void EventDispatcher::forTargets(Node* target, bool recursive, F&& apply) {
    if (!target) {
        return;
    }
    // Stays empty for a non-recursive call, where the comparison with target decides alone.
    std::unordered_set<const Node*> subtree;
    if (recursive) {
        collectSubtree(target, subtree);
    }
    auto matches = [&](const RefPtr<EventListener>& listener) {
        const Node* node = listener->_node;
        return listener->_registered && node && (node == target || subtree.count(node) > 0);
    };
    // Every node's enter, exit and destruction comes here; most have no listener at all.
    if (std::none_of(_listeners.begin(), _listeners.end(), matches)) {
        return;
    }
    // A copy: `apply` may detach listeners.
    const std::vector<RefPtr<EventListener>> listeners = _listeners;
    for (const auto& listener : listeners) {
        // Tested again, since a listener in the copy may have been detached before its turn comes.
        if (matches(listener)) {
            apply(listener.get());
        }
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    forTargets(target, recursive, [this](EventListener* listener) { detach(listener); });
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> listeners;
    // The member list is emptied before the listeners are let go, so code run by their destruction
    // does not meet a half-cleared list. Touch entries stay in the map, but without claimers.
    listeners.swap(_listeners);
    for (const auto& listener : listeners) {
        listener->_registered = false;
        listener->_paused = false;
        listener->_node = nullptr;
        listener->_fixedPriority = 0;
    }
    for (auto& entry : _touches) {
        entry.second.claimers.clear();
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    forTargets(target, recursive, [](EventListener* listener) { listener->_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forTargets(target, recursive, [](EventListener* listener) { listener->_paused = false; });
}

void EventDispatcher::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) {
        // Active touches are forgotten without a cancel; their later moves and ends find no entry,
        // even if the dispatcher is enabled again in between.
        _touches.clear();
    }
}

bool EventDispatcher::isDeliverable(const EventListener* listener) const {
    // A node's listener is silent while its node is not running; a fixed-priority listener has no
    // node and skips that test.
    return listener->_registered && listener->_enabled && !listener->_paused &&
           (!listener->_node || listener->_node->isRunning());
}

std::vector<RefPtr<EventListenerTouchOneByOne>> EventDispatcher::beganOrder() const {
    // Negative priorities come first, then node listeners from the top down, then positive
    // priorities. With fixed -5, -1 and 3, and nodes drawn A then B, the order is -5, -1, B, A, 3.
    ListenerList before, after;
    std::unordered_map<const Node*, ListenerList> byNode;
    for (const auto& listener : _listeners) {
        EventListenerTouchOneByOne* touch = asTouchListener(listener.get());
        if (!touch) {
            continue;
        }
        if (touch->_node) {
            byNode[touch->_node].emplace_back(touch);
        } else if (touch->_fixedPriority < 0) {
            before.emplace_back(touch);
        } else {
            after.emplace_back(touch);
        }
    }
    auto byPriority = [](const RefPtr<EventListenerTouchOneByOne>& a,
                         const RefPtr<EventListenerTouchOneByOne>& b) {
        return a->_fixedPriority < b->_fixedPriority;
    };
    // The stable sort keeps listeners of equal priority in their order of registration.
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    ListenerList order = std::move(before);
    Director* director = Director::getExistingInstance();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    // Nodes outside the running scene's tree are not met on this walk, so their listeners are left
    // out, as are all node listeners when no scene is running.
    if (scene && !byNode.empty()) {
        std::vector<Node*> drawOrder;
        collectDrawOrder(scene, drawOrder);
        // Walked backwards: what is drawn last lies on top and is asked first.
        for (auto node = drawOrder.rbegin(); node != drawOrder.rend(); ++node) {
            auto found = byNode.find(*node);
            if (found != byNode.end()) {
                order.insert(order.end(), found->second.begin(), found->second.end());
            }
        }
    }
    order.insert(order.end(), after.begin(), after.end());
    return order;
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode phase, int id, const Vec2& location) {
    ObservedInput input;
    // The observer is told before the enabled test, so it also hears touches that a disabled
    // dispatcher ignores.
    if (InputObserver* observer = input.observer()) {
        observer->touch(phase, id, location);
    }
    if (!_enabled) {
        return;
    }
    // Keeps the dispatcher alive if a callback ends the director.
    RefPtr<EventDispatcher> keep(this);
    if (phase == EventTouch::EventCode::BEGAN) {
        dispatchBegan(id, location);
    } else {
        dispatchToClaimers(phase, id, location);
    }
}

void EventDispatcher::dispatchBegan(int id, const Vec2& location) {
    auto old = _touches.find(id);
    if (old != _touches.end()) {
        // The platform lost the old touch's end: its claimers get a cancel first.
        dispatchToClaimers(EventTouch::EventCode::CANCELLED, id, old->second.touch->getLocation());
    }
    RefPtr<Touch> touch(new Touch(id, location));
    touch->release(); // the RefPtr holds the only reference
    // Entered before any callback runs, so that claimers have an entry to join and the checks
    // below can tell whether it still belongs to this touch.
    _touches[id].touch = touch;

    EventTouch event(EventTouch::EventCode::BEGAN, {touch.get()});
    const ListenerList order = beganOrder();
    for (const auto& listener : order) {
        if (!isDeliverable(listener.get())) {
            continue;
        }
        event.setCurrentTarget(listener->_node);
        // A copy: the callback may replace its own listener's callbacks.
        EventListenerTouchOneByOne::BeganCallback began = listener->onTouchBegan;
        bool claimed = began && began(touch.get(), &event);
        // The callback may have removed its own listener, disabled the dispatcher or begun another
        // touch with this id. The claim is recorded only if the listener is still registered and
        // the entry still holds this very touch.
        if (claimed && listener->_registered) {
            auto active = _touches.find(id);
            if (active != _touches.end() && active->second.touch == touch) {
                active->second.claimers.push_back(listener);
            }
        }
        // A claim without swallowing lets the following listeners claim the touch as well.
        // Stopping the event ends the round even when nobody claimed it.
        if ((claimed && listener->isSwallowTouches()) || event.isStopped()) {
            break;
        }
    }
    // Looked up afresh, because the callbacks may have changed the map. An unclaimed touch is
    // dropped, so its later phases return early in dispatchToClaimers.
    auto active = _touches.find(id);
    if (active != _touches.end() && active->second.touch == touch &&
        active->second.claimers.empty()) {
        _touches.erase(active);
    }
}

void EventDispatcher::dispatchToClaimers(EventTouch::EventCode phase, int id,
                                         const Vec2& location) {
    auto found = _touches.find(id);
    if (found == _touches.end()) {
        return;
    }
    // Both are copied out because the entry may be erased below, and a callback that detaches a
    // listener edits the claimers in the map.
    RefPtr<Touch> touch = found->second.touch;
    const ListenerList claimers = found->second.claimers;
    if (phase != EventTouch::EventCode::MOVED) {
        // Forgotten before the callbacks, so that one of them may start a new touch.
        _touches.erase(found);
    }
    touch->moveTo(location);

    EventTouch event(phase, {touch.get()});
    for (const auto& listener : claimers) {
        // Passes over a claimer that an earlier callback in this loop removed, paused or disabled.
        if (!isDeliverable(listener.get())) {
            continue;
        }
        // Copied from the listener, so that the callback may replace the listener's callbacks
        // while it runs.
        EventListenerTouchOneByOne::Callback callback;
        switch (phase) {
        case EventTouch::EventCode::MOVED:
            callback = listener->onTouchMoved;
            break;
        case EventTouch::EventCode::ENDED:
            callback = listener->onTouchEnded;
            break;
        default:
            callback = listener->onTouchCancelled;
            break;
        }
        if (callback) {
            event.setCurrentTarget(listener->_node);
            callback(touch.get(), &event);
        }
        // Stopping affects this phase only: after a stopped move, the remaining claimers still get
        // the next one.
        if (event.isStopped()) {
            break;
        }
    }
}

} // namespace engine
