/*
 * Declares the instant action that hides its target and reverses into Show.
 */
#pragma once

#include "actions/Action.h"

namespace engine {

/// Hides the target.
class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    /// Show.
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    // Protected, so instances come from create() by way of the createAutoreleased friend.
    Hide() = default;
    bool init() { return true; }
};

} // namespace engine
