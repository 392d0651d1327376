#pragma once

#include "actions/Action.h"

namespace engine {

/// Removes the target from its parent; with `cleanup` (the default) the target's actions and
/// timers stop, this one's sequence included. Nothing happens when the target has no parent.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}
    bool init() { return true; }

private:
    bool _cleanup;
};

} // namespace engine
