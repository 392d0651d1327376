#pragma once

#include "base/Ref.h"

namespace engine {

class Node;

/// Something a node does over time. Actions are run by the director's action manager, which
/// retains them while they run: `node->runAction(MoveTo::create(...))`.
///
/// Each concrete action has a static `create(...)` returning an auto-released action, and
/// `clone()` returning a fresh, unstarted copy (also auto-released). An action object runs on
/// one target at a time; run a clone to start the same motion elsewhere.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual bool isDone() const;
    /// Called once before the first step; records the target and its starting state.
    virtual void startWithTarget(Node* target);
    /// Called once when the action finishes or is stopped; the target is forgotten.
    virtual void stop();
    /// Advances by `dt` seconds of game time.
    virtual void step(float dt);
    /// Applies the state at progress `t` in 0..1.
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    /// Used by composite actions to aim a child at another target.
    void setTarget(Node* target) { _target = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

/// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    /// The action that undoes this one (where the Parts ask for it); null when not defined.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    float _duration = 0;
};

/// A finite action that runs over several frames. Elapsed time is kept in double precision
/// so that a chain of short actions ends on the frame its total duration says.
class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    double getElapsed() const { return _elapsed; }
    ActionInterval* clone() const override = 0;

protected:
    bool initWithDuration(float duration);
    double _elapsed = 0;
    bool _firstTick = true;
    bool _done = false;
};

/// A finite action that completes in the frame it starts (call, show, hide, place, ...).
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;

protected:
    bool _done = false;
};

} // namespace engine
