#pragma once

#include "actions/ActionComposite.h"
#include "base/RefPtr.h"

#include <cstdint>

namespace engine {

/// Runs an action `times` times in a row (restarting it from the target's state each round);
/// the duration is `times` times the action's. Leftover time carries into the next round.
class Repeat : public ActionComposite {
public:
    /// Null when `action` is null.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    Repeat* clone() const override;
    /// The reversed action repeated as often; null when the action has no reverse.
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void updateAtTime(double seconds) override;

    FiniteTimeAction* getInnerAction() const { return _inner.get(); }
    unsigned int getTimes() const { return _times; }

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    Repeat(FiniteTimeAction* action, unsigned int times);
    bool init();

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times = 0;
    /// Rounds completed in the current run.
    unsigned int _round = 0;
    bool _innerRunning = false;
};

} // namespace engine
