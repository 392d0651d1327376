/*
 * Declares an instant action that takes no settings, so a clone is just a new instance.
 */
#pragma once

#include "actions/Action.h"

namespace engine {

/// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    /// Hide.
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    Show() = default;
    bool init() { return true; }
};

} // namespace engine
