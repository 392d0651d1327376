#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Sine ease-in: starts slowly, ends at full speed.
class EaseSineIn : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    /// EaseSineOut of the reversed action.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    using ActionEase::ActionEase;
};

} // namespace engine
