#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Exponential ease-in-out: slow at both ends, fast in the middle.
class EaseExponentialInOut : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseExponentialInOut* create(ActionInterval* action);
    EaseExponentialInOut* clone() const override;
    /// EaseExponentialInOut of the reversed action.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ActionEase::ActionEase;
};

} // namespace engine
