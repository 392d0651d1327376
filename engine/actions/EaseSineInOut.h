#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Sine ease-in-out: slow at both ends.
class EaseSineInOut : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    /// EaseSineInOut of the reversed action.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ActionEase::ActionEase;
};

} // namespace engine
