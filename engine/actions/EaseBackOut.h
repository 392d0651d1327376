#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Back ease-out: overshoots the end a little and settles on it.
class EaseBackOut : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    /// EaseBackIn of the reversed action.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ActionEase::ActionEase;
};

} // namespace engine
