#pragma once

#include <array>
#include <cstdint>
#include <string>

/// The rules of the club's two games of chance, apart from their screen: the prize tables, how
/// the wheel and the cards are filled, which slot the disc stops on, and the card refresh clock.
namespace club {

/// A prize of the club: what `prize::grant` gets and the picture that shows it.
struct Prize {
    int amount;
    int kind;
    const char* icon; // "MainLayer_baozang/icon/" + icon + ".png"
};

/// Battle items, crystals, stamina and coins.
extern const std::array<Prize, 8> kCommonPrizes;
/// One upgrade material each.
extern const std::array<Prize, 4> kMaterialPrizes;

/// What one wheel slot or card holds: an entry of one of the two tables.
struct Slot {
    bool material = false;
    int index = 0;
    const Prize& prize() const;
    /// The picture of the prize.
    std::string iconPath() const;
};

constexpr int kWheelSlots = 8;
constexpr int kCards = 4;
constexpr int kSpinPrice = 50;     // crystals
constexpr int kRerollPrice = 100;  // crystals
constexpr int kPickPrice = 50;     // crystals
constexpr int kRefreshPrice = 300; // coins
constexpr int64_t kFreeRefreshSeconds = 5 * 3600;
constexpr int kShuffleSwaps = 20;

/// One material in a random slot and distinct common prizes in the others, drawn from the
/// game's one random sequence.
std::array<Slot, kWheelSlots> fillWheel();
std::array<Slot, kCards> fillCards();

/// The slot (1 to 8) under the pointer when the disc stands at `rotation` degrees: slot k
/// covers (k - 1) * 45 to k * 45 with both ends, the lower slot winning a shared boundary.
int wheelSlotAt(float rotation);

/// "hh:mm:ss", two digits each (hours may run past 99); negative counts as 0.
std::string timeString(int64_t seconds);

/// The time of the last card deal, kept in the user defaults so a profile reset keeps it.
namespace refresh_clock {
/// The key in the user-defaults store.
constexpr const char* kKey = "sec_time";
/// The stored stamp (seconds since 1970); 0 when none is set. A stamp that is not a whole
/// number, is negative or lies after `now` (the clock was set back) is logged and dropped, so
/// the countdown starts again from `now` instead of never ending.
int64_t lastDeal(int64_t now);
void store(int64_t seconds);
/// Seconds left until the free deal (0 or less: it is due), counting from `lastDeal`; when no
/// deal is stored, `now` is stored first.
int64_t remaining(int64_t now);
} // namespace refresh_clock

} // namespace club
