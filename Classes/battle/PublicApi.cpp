/*
 * Looks a health percentage up in fixed bands to get a stepped bar fill.
 */
#include "battle/PublicApi.h"

float PublicApi::hp2percent(float value) {
    struct Band {
        float low, high, result;
    };
    static const Band kBands[] = {
        {83, 99, 600.0f / 7}, {65, 82, 500.0f / 7}, {47, 64, 400.0f / 7},
        {29, 46, 300.0f / 7}, {11, 28, 200.0f / 7}, {1, 10, 100.0f / 7},
    };
    if (value >= 100) {
        return 100;
    }
    if (value <= 0) {
        return 0;
    }
    // Both ends belong to a band: 83 gives about 85.7, 82 about 71.4.
    for (const Band& band : kBands) {
        if (value >= band.low && value <= band.high) {
            return band.result;
        }
    }
    return 100; // between the bands (99.5, 10.5, 0.5): a full bar
}
