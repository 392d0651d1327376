#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Power ease-out: progress 1 - (1 - t)^rate (rate > 1 slows into the end).
class EaseOut : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    /// EaseIn of the reversed action, same rate.
    ActionEase* reverse() const override;
    float ease(float t) const override;
    float getRate() const { return _rate; }

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    EaseOut(ActionInterval* action, float rate) : ActionEase(action), _rate(rate) {}

private:
    float _rate;
};

} // namespace engine
