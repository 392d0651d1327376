#pragma once

#include "actions/TintTo.h"

#include <cstdint>

namespace engine {

/// Adds to each channel of the target's colour (-255 .. 255 each; the result is clamped to
/// 0 .. 255).
class TintBy : public TintTo {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    TintBy* clone() const override;
    /// The tint by the opposite amounts.
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    TintBy(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

private:
    int16_t _deltaRed, _deltaGreen, _deltaBlue;
};

} // namespace engine
