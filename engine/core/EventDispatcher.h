#pragma once

#include "base/Math.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "core/EventTouch.h"

#include <map>
#include <vector>

namespace engine {

class Node;
class Touch;
class EventListener;
class EventListenerTouchOneByOne;

/// Delivers touches to one-by-one touch listeners. Owned by the Director; hosts and the test
/// harness feed it touches in design coordinates, y up.
///
/// Order on began: fixed priorities below 0 (lowest first), then scene-graph listeners
/// front-most node first, then fixed priorities above 0. Front-most means drawn last in the
/// running scene: the tree is walked in draw order (children with z < 0, the node, then the
/// other children, each in child order) and asked in reverse. Several listeners of one node, and
/// equal fixed priorities, are asked in registration order.
///
/// Skipped: disabled listeners, paused ones (Node::pause), and scene-graph listeners whose node
/// is not running or not in the running scene. Visibility is not checked: a widget decides
/// whether an invisible widget takes a touch.
///
/// Moved, ended and cancelled go to the listeners that claimed the touch on began, in the order
/// they claimed it, with the same skipping rules.
///
/// Registering or removing listeners from inside a callback is safe: a listener removed during
/// a dispatch (by itself or another) is not called again and stays alive until the dispatch
/// returns; a listener added during a dispatch is first asked on the next began.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    /// Attaches `listener` to `node` (usually the node itself, from its init or onEnter).
    /// Refused with a log line when the listener is already registered or lacks its began
    /// callback.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// A listener not tied to a node; `priority` must not be 0 (reserved for the scene graph).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);

    void removeEventListener(EventListener* listener);
    /// Removes the listeners of `target` (and of its subtree with `recursive`). Node::cleanup
    /// calls it.
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();

    /// Called by Node::pause / Node::resume.
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    /// While disabled nothing is dispatched (touches in progress are forgotten). On by default.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    /// Feed one touch phase of pointer `id` at `location` (design coordinates, y up). A moved,
    /// ended or cancelled for an id that is not down is ignored; a began for an id that is still
    /// down cancels the old touch first.
    void dispatchTouch(EventTouch::EventCode phase, int id, const Vec2& location);
    void dispatchTouchBegan(int id, const Vec2& location) {
        dispatchTouch(EventTouch::EventCode::BEGAN, id, location);
    }
    void dispatchTouchMoved(int id, const Vec2& location) {
        dispatchTouch(EventTouch::EventCode::MOVED, id, location);
    }
    void dispatchTouchEnded(int id, const Vec2& location) {
        dispatchTouch(EventTouch::EventCode::ENDED, id, location);
    }
    void dispatchTouchCancelled(int id, const Vec2& location) {
        dispatchTouch(EventTouch::EventCode::CANCELLED, id, location);
    }

    /// Pointer id of the taps a host makes for a key (kept apart from the fingers, 0 and up).
    static constexpr int kKeyTapId = -1;
    /// A tap at `location`: began and ended at once, under the same rules as a finger's, so
    /// whatever a real tap there would reach (or a window in front would swallow) gets it.
    void dispatchTap(int id, const Vec2& location) {
        dispatchTouchBegan(id, location);
        dispatchTouchEnded(id, location);
    }

    /// Number of registered listeners (tests and leak checks).
    std::size_t getListenerCount() const { return _listeners.size(); }

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimers;
    };

    bool addListener(EventListener* listener, Node* node, int priority);
    void detach(EventListener* listener);
    bool isDeliverable(const EventListener* listener) const;
    std::vector<RefPtr<EventListenerTouchOneByOne>> beganOrder() const;
    void dispatchBegan(int id, const Vec2& location);
    void dispatchToClaimers(EventTouch::EventCode phase, int id, const Vec2& location);
    template <class F> void forTargets(Node* target, bool recursive, F&& apply);

    std::vector<RefPtr<EventListener>> _listeners; // registration order
    std::map<int, ActiveTouch> _touches;           // by pointer id
    bool _enabled = true;
};

} // namespace engine
