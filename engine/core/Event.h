#pragma once

namespace engine {

class Node;

/// Base of the events handed to listeners. Events live on the dispatcher's stack for the
/// duration of one dispatch; listeners must not keep the pointer.
class Event {
public:
    enum class Type { TOUCH };

    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;

    Type getType() const { return _type; }
    /// The node of the listener being called; null for a fixed-priority listener.
    Node* getCurrentTarget() const { return _currentTarget; }
    /// Stops the event here: the listeners after the current one do not see it.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

    /// Set by the dispatcher before each listener call.
    void setCurrentTarget(Node* target) { _currentTarget = target; }

private:
    Type _type;
    Node* _currentTarget = nullptr;
    bool _stopped = false;
};

} // namespace engine
