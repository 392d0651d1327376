#pragma once

#include "actions/Action.h"

namespace engine {

/// Shows the target when hidden, hides it when shown.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    /// Another toggle.
    ToggleVisibility* reverse() const override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    ToggleVisibility() = default;
    bool init() { return true; }
};

} // namespace engine
