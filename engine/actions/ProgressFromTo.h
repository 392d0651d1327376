#pragma once

#include "actions/Action.h"

namespace engine {

/// Runs a ProgressTimer's percentage from one value to another (0..100) and ends exactly on
/// the second. On a target that is not a ProgressTimer it does nothing.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo* clone() const override;
    /// From the end value back to the start value.
    ProgressFromTo* reverse() const override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    ProgressFromTo(float duration, float fromPercentage, float toPercentage);
    bool init() { return true; }

    float _from;
    float _to;
};

} // namespace engine
