#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Power ease-in: progress t^rate (rate > 1 starts slowly).
class EaseIn : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    /// EaseOut of the reversed action, same rate.
    ActionEase* reverse() const override;
    float ease(float t) const override;
    float getRate() const { return _rate; }

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    EaseIn(ActionInterval* action, float rate) : ActionEase(action), _rate(rate) {}

private:
    float _rate;
};

} // namespace engine
