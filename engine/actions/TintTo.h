#pragma once

#include "actions/Action.h"
#include "base/Color.h"

#include <cstdint>

namespace engine {

/// Changes the target's colour to a colour and ends exactly on it.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    TintTo(float duration, const Color3B& color);
    bool init() { return true; }

    Color3B _from;
    Color3B _to;
};

} // namespace engine
