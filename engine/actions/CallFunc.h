#pragma once

#include "actions/Action.h"

#include <functional>

namespace engine {

/// Calls a function once. The function may stop this action's sequence, stop every action
/// of the node, remove the node or start new actions.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    /// The same call: a reversed sequence still makes it.
    CallFunc* reverse() const override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    explicit CallFunc(std::function<void()> function) : _function(std::move(function)) {}
    bool init() { return true; }

private:
    std::function<void()> _function;
};

} // namespace engine
