/*
 * Holds the rules of the club's prize wheel and card deal. Both are filled by the same template,
 * which places one material prize and fills the other slots with different common ones.
 * wheelSlotAt() turns a wheel angle into a slot number, and refresh_clock keeps the time of the
 * last deal in UserDefault to work out the wait for the next free one.
 */
#include "club/ClubRules.h"

#include "base/Log.h"
#include "base/Random.h"
#include "core/UserDefault.h"

#include <cmath>
#include <cstdio>

namespace club {

const std::array<Prize, 8> kCommonPrizes = {{
    {1, 2, "icon_bomb"},
    {1, 5, "icon_drugBox"},
    {1, 1, "icon_gatherFire"},
    {1, 3, "icon_shield"},
    {1, 4, "icon_rushing"},
    {30, 101, "item_baoxiang_12"},
    {100, 102, "item_baoxiang_10"},
    {1000, 103, "item_baoxiang_11"},
}};

const std::array<Prize, 4> kMaterialPrizes = {{
    {1, 11, "jiashijingyan"},
    {1, 14, "xiyoukuangshi"},
    {1, 12, "jishutuzhi"},
    {1, 13, "nengyuantilian"},
}};

const Prize& Slot::prize() const {
    // index counts within the table that material selects and is not range-checked, so the two
    // fields must be set together.
    return material ? kMaterialPrizes[index] : kCommonPrizes[index];
}

std::string Slot::iconPath() const {
    return std::string("MainLayer_baozang/icon/") + prize().icon + ".png";
}

namespace {
int draw(int n) {
    return static_cast<int>(engine::random::next31() % n);
}

template <std::size_t N> std::array<Slot, N> fill() {
    std::array<Slot, N> slots{};
    // The material's slot is drawn first, which leaves N - 1 common prizes to find. The retry loop
    // below ends only while kCommonPrizes has at least that many entries.
    const int material = draw(static_cast<int>(N));
    for (int i = 0; i < static_cast<int>(N); ++i) {
        if (i == material) {
            slots[i] = Slot{true, draw(static_cast<int>(kMaterialPrizes.size()))};
            continue;
        }
        // There are more common prizes than slots, so a free one is always left.
        for (;;) {
            const int candidate = draw(static_cast<int>(kCommonPrizes.size()));
            bool taken = false;
            for (int j = 0; j < i; ++j) {
                taken = taken || (!slots[j].material && slots[j].index == candidate);
            }
            if (!taken) {
                slots[i] = Slot{false, candidate};
                break;
            }
        }
    }
    return slots;
}
} // namespace

std::array<Slot, kWheelSlots> fillWheel() {
    return fill<kWheelSlots>();
}

std::array<Slot, kCards> fillCards() {
    return fill<kCards>();
}

int wheelSlotAt(float rotation) {
    double turned = std::fmod(static_cast<double>(rotation), 360.0);
    // fmod gives NaN for an infinite or NaN rotation, and converting that to int would be
    // undefined.
    if (!std::isfinite(turned)) {
        return 1;
    }
    if (turned < 0) {
        turned += 360.0;
    }
    // The remainder matters for a tiny negative rotation: adding 360 can round to exactly 360,
    // which must count as 0.
    const int angle = static_cast<int>(turned) % 360;
    for (int slot = 1; slot <= kWheelSlots; ++slot) {
        // Each slot includes its upper edge, after fractions are cut off: 0 to 45.9 is slot 1, 46
        // is slot 2, and -30 becomes 330, slot 8.
        if (angle <= slot * 45) {
            return slot;
        }
    }
    return kWheelSlots;
}

std::string timeString(int64_t seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    char text[32];
    // Hours do not wrap into days: 90061 seconds reads 25:01:01.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

namespace refresh_clock {

int64_t lastDeal(int64_t now) {
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    if (!defaults->hasKey(kKey)) {
        return 0;
    }
    const std::string text = defaults->getStringForKey(kKey);
    // Eighteen digits always fit in 64 bits, so std::stoll below cannot throw on a damaged entry.
    bool digits = !text.empty() && text.size() <= 18;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
    }
    const int64_t stamp = digits ? std::stoll(text) : -1;
    // A stamp later than now, as after the device clock is set back, would stretch the wait beyond
    // its full length.
    if (stamp < 0 || stamp > now) {
        engine::log("club: the card deal time \"%s\" is not a time before now; the countdown "
                    "starts again",
                    text.c_str());
        store(0);
        return 0;
    }
    return stamp;
}

void store(int64_t seconds) {
    engine::UserDefault::getInstance()->setStringForKey(kKey, std::to_string(seconds));
}

int64_t remaining(int64_t now) {
    int64_t last = lastDeal(now);
    // Zero means no usable stamp, so the wait begins now and the full kFreeRefreshSeconds is
    // returned.
    if (last == 0) {
        store(now);
        last = now;
    }
    // Zero or less means the free refresh is due; timeString() shows a negative rest as 00:00:00.
    return last + kFreeRefreshSeconds - now;
}

} // namespace refresh_clock

} // namespace club
