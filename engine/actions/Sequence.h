#pragma once

#include "actions/ActionComposite.h"
#include "base/RefVector.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {

/// Runs its actions one after another; the duration is the sum of theirs.
///
/// The next action starts in the frame the previous one ends and gets the time left over
/// from it, so a chain of waits and calls fires on the frame the sum of the durations says.
/// Actions of duration 0 (calls, shows, zero waits) complete as soon as their turn comes,
/// several in one frame if need be. Null entries are skipped, so a trailing nullptr is
/// harmless.
class Sequence : public ActionComposite {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    /// `Sequence::create(a, b, c)`.
    template <class... Actions,
              std::enable_if_t<(std::is_convertible_v<Actions, FiniteTimeAction*> && ...), int> = 0>
    static Sequence* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }

    Sequence* clone() const override;
    /// The reversed actions in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void updateAtTime(double seconds) override;

    const RefVector<FiniteTimeAction>& getActions() const { return _actions; }

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    bool init();

private:
    RefVector<FiniteTimeAction> _actions;
    /// End of each action on the sequence's clock, in seconds.
    std::vector<double> _ends;
    /// Index of the running action; the size of `_actions` when none runs.
    std::size_t _current = 0;
};

} // namespace engine
