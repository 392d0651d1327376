#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Sine ease-out: starts at full speed, slows into the end.
class EaseSineOut : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    /// EaseSineIn of the reversed action.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ActionEase::ActionEase;
};

} // namespace engine
