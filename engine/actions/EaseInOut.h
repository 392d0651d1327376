#pragma once

#include "actions/ActionEase.h"

namespace engine {

/// Power ease-in-out: powerIn over the first half, its mirror over the second.
class EaseInOut : public ActionEase {
public:
    /// Null when `action` is null.
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    /// EaseInOut of the reversed action, same rate.
    ActionEase* reverse() const override;
    float ease(float t) const override;
    float getRate() const { return _rate; }

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    EaseInOut(ActionInterval* action, float rate) : ActionEase(action), _rate(rate) {}

private:
    float _rate;
};

} // namespace engine
