#pragma once

#include "actions/Action.h"
#include "actions/ActionTiming.h"

namespace engine {

/// Base of the actions that run other actions (Sequence, Spawn, Repeat, RepeatForever,
/// TargetedAction).
///
/// A composite's clock is the time since its own start in double precision, and it places
/// each child on that clock: a child ends when the clock reaches its end, and the time past
/// that end is already the next child's. Composite children are driven through
/// `updateAtTime`, so nested composites agree to the microsecond on every boundary.
///
/// A child may run game code (a CallFunc) that stops or restarts this composite; after every
/// child update a composite checks its run token and returns at once when it changed.
class ActionComposite : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    /// Progress `t` in 0..1 of the duration (used when an ease wraps the composite).
    void update(float t) override;
    /// Applies the state `seconds` after the start; called by `step`, `update` and parents.
    /// Any time at or past the end (infinity included) completes every child.
    virtual void updateAtTime(double seconds) = 0;
    /// The duration as the double sum of the children's, which the float `getDuration`
    /// rounds.
    double getExactDuration() const { return _exactDuration; }

protected:
    ActionComposite() = default;

    /// Changes whenever the action is started or stopped.
    unsigned int runToken() const { return _runToken; }
    bool isSameRun(unsigned int token) const { return token == _runToken; }

    /// Sets both the exact and the float duration.
    void setExactDuration(double seconds);
    /// A child's duration: exact for composites.
    static double durationOf(const FiniteTimeAction* child);
    /// Moves `child` to `seconds` of its own time (clamped at 0).
    static void driveChild(FiniteTimeAction* child, double seconds);
    /// Brings `child` to its end state (progress exactly 1). The caller stops it afterwards,
    /// once it has checked that the child's game code did not stop the composite.
    static void finishChild(FiniteTimeAction* child);

private:
    double _exactDuration = 0;
    unsigned int _runToken = 0;
};

} // namespace engine
