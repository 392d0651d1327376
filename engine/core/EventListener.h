#pragma once

#include "base/Ref.h"

namespace engine {

class Node;
class EventDispatcher;

/// Base of the listeners registered with the EventDispatcher.
///
/// A listener is registered once, either with scene-graph priority (attached to a node: asked
/// front-most node first) or with a fixed priority (not attached to a node). The dispatcher
/// retains it while it is registered.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE };

    Type getType() const { return _type; }

    /// A disabled listener is skipped by the dispatcher but stays registered. Enabled by default.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    /// Whether the listener is currently registered with a dispatcher.
    bool isRegistered() const { return _registered; }
    /// The node of a scene-graph listener; null for a fixed-priority one.
    Node* getAssociatedNode() const { return _node; }
    /// The fixed priority (lower first); 0 for a scene-graph listener.
    int getFixedPriority() const { return _fixedPriority; }
    /// Paused through the dispatcher's pause of its node (Node::pause).
    bool isPaused() const { return _paused; }

    /// Whether the listener has what the dispatcher needs to call it (the began callback of a
    /// touch listener); one that does not is refused on registration.
    virtual bool checkAvailable() const = 0;

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;

    Type _type;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
};

} // namespace engine
