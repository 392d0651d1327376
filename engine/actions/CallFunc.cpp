#include "actions/CallFunc.h"

#include "base/RefPtr.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

CallFunc* CallFunc::clone() const {
    return create(_function);
}

CallFunc* CallFunc::reverse() const {
    return clone();
}

void CallFunc::update(float) {
    if (_function) {
        // Held while it runs: the function may drop the last reference to this action.
        RefPtr<CallFunc> self(this);
        _function();
    }
}

} // namespace engine
