#pragma once

/// Small helpers shared by the battle's bars.
class PublicApi {
public:
    /// Quantises a health share (0 … 100) into the seven steps of a bar: 100, 600/7 … 100/7, 0.
    /// A value that falls between the listed whole-number bands (such as 99.5) reads as 100.
    static float hp2percent(float value);
};
