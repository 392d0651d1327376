#pragma once

#include "actions/ActionComposite.h"
#include "base/RefPtr.h"

namespace engine {

/// Runs an action on another node than the one it is run on: inside a sequence of node A,
/// `TargetedAction::create(b, FadeOut::create(1))` fades node B. The other node is retained
/// for the life of the targeted action; it is not paused or stopped with A.
class TargetedAction : public ActionComposite {
public:
    /// Null when `target` or `action` is null.
    static TargetedAction* create(Node* target, FiniteTimeAction* action);

    TargetedAction* clone() const override;
    /// The reversed action on the same node; null when the action has no reverse.
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void updateAtTime(double seconds) override;

    Node* getForcedTarget() const { return _forcedTarget.get(); }
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    TargetedAction(Node* target, FiniteTimeAction* action);
    bool init();

private:
    RefPtr<Node> _forcedTarget;
    RefPtr<FiniteTimeAction> _inner;
    bool _innerRunning = false;
};

} // namespace engine
