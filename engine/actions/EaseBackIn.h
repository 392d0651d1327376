#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Back ease-in: moves a little backwards before it goes.
class EaseBackIn : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    /// EaseBackOut of the reversed action.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ActionEase::ActionEase;
};

} // namespace engine
