#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Exponential ease-out: very fast at first, creeping into the end.
class EaseExponentialOut : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override;
    /// EaseExponentialIn of the reversed action.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ActionEase::ActionEase;
};

} // namespace engine
