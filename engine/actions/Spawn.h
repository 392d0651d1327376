#pragma once

#include "actions/ActionComposite.h"
#include "base/RefVector.h"

#include <type_traits>
#include <vector>

namespace engine {

/// Runs its actions together, all starting at once; the duration is the longest of theirs.
/// Each action is updated in the order given and stops when its own duration is over. Null
/// entries are skipped.
class Spawn : public ActionComposite {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    /// `Spawn::create(a, b, c)`.
    template <class... Actions,
              std::enable_if_t<(std::is_convertible_v<Actions, FiniteTimeAction*> && ...), int> = 0>
    static Spawn* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }

    Spawn* clone() const override;
    /// The reversed actions, each shorter one delayed so that all end together as they
    /// began together; null when one of them has no reverse.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void updateAtTime(double seconds) override;

    const RefVector<FiniteTimeAction>& getActions() const { return _actions; }

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    bool init();

private:
    RefVector<FiniteTimeAction> _actions;
    /// Whether each action has finished (or not started); one entry per action.
    std::vector<bool> _finished;
};

} // namespace engine
