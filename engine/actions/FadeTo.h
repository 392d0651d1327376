#pragma once

#include "actions/Action.h"

#include <cstdint>

namespace engine {

/// Changes the target's opacity (0 transparent .. 255 opaque) to a value and ends exactly on
/// it.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    FadeTo(float duration, uint8_t opacity);
    bool init() { return true; }

    uint8_t _from = 255;
    uint8_t _to;
};

} // namespace engine
