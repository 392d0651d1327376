/*
 * Declares a pause for use among other actions: the constructor passes the duration to
 * ActionInterval, and update leaves the target untouched.
 */
#pragma once

#include "actions/Action.h"

namespace engine {

/// Waits `duration` seconds and does nothing.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    explicit DelayTime(float duration) { initWithDuration(duration); }
    bool init() { return true; }
};

} // namespace engine
