#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Exponential ease-in: almost still at first, very fast at the end.
class EaseExponentialIn : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseExponentialIn* create(ActionInterval* action);
    EaseExponentialIn* clone() const override;
    /// EaseExponentialOut of the reversed action.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ActionEase::ActionEase;
};

} // namespace engine
