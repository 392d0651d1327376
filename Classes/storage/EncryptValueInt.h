#pragma once

#include "base/Ref.h"

/// An integer cell that never holds its plain value in memory: it keeps the value combined by
/// exclusive-or with a mask drawn afresh from the game's random sequence at every set.
/// Currencies, grades, stocks and plane unlocks travel in these cells.
class EncryptValueInt : public engine::Ref {
public:
    /// An auto-released cell holding 0 (its mask is one draw, like every setValue).
    static EncryptValueInt* create();

    bool init();

    /// Draws a new mask (one draw of engine::random::next31) and stores `value` under it.
    void setValue(int value);
    int getValue() const { return _masked ^ _mask; }

private:
    EncryptValueInt() = default;
    int _masked = 0;
    int _mask = 0;
};
