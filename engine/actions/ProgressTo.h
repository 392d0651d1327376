#pragma once

#include "actions/Action.h"

namespace engine {

/// Runs a ProgressTimer's percentage from where it is at the start to `percentage` (0..100)
/// and ends exactly on it. On a target that is not a ProgressTimer it does nothing.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);

    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    ProgressTo(float duration, float percentage);
    bool init() { return true; }

    float _from = 0;
    float _to;
};

} // namespace engine
