#pragma once

#include "actions/Action.h"
#include "base/RefPtr.h"

namespace engine {

/// Base of the eases: runs an interval action over the same duration with its progress
/// reshaped by a curve (engine/actions/EaseFunctions.h). The inner action is not stepped; it
/// gets `update(curve(t))`.
class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return _inner.get(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// The curve: progress t to eased progress.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* action);
    /// False (create gives null) when the action is null.
    bool init();
    /// The inner action's reverse, or null when it has none.
    ActionInterval* reversedInner() const;

    RefPtr<ActionInterval> _inner;
};

} // namespace engine
