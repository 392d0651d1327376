#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Back ease-in-out: pulls back at the start and overshoots at the end.
class EaseBackInOut : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseBackInOut* create(ActionInterval* action);
    EaseBackInOut* clone() const override;
    /// EaseBackInOut of the reversed action.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ActionEase::ActionEase;
};

} // namespace engine
