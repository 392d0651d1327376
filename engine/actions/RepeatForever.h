#pragma once

#include "actions/ActionComposite.h"
#include "base/RefPtr.h"

#include <cstdint>

namespace engine {

/// Runs an interval action again and again until it is stopped; never done. Each round
/// restarts the action from the target's state at that moment; leftover time carries into
/// the next round, so rounds stay on the beat of the action's duration however long it runs.
/// An action of duration 0 runs one round per frame. Not meant to be put inside a Sequence
/// or Spawn (its own duration is 0).
class RepeatForever : public ActionComposite {
public:
    /// Null when `action` is null.
    static RepeatForever* create(ActionInterval* action);

    RepeatForever* clone() const override;
    /// Repeats the reversed action; null when the action has no reverse.
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void updateAtTime(double seconds) override;

    ActionInterval* getInnerAction() const { return _inner.get(); }
    /// Rounds completed since the start.
    uint64_t getRounds() const { return _round; }

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    explicit RepeatForever(ActionInterval* action);
    bool init();

private:
    void nextRound();

    RefPtr<ActionInterval> _inner;
    uint64_t _round = 0;
    bool _innerRunning = false;
};

} // namespace engine
