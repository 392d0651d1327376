#pragma once

// The kinds of the profile's stocks (LevelManager::gConfig_*WuPinItems): the battle items and
// the four materials. The numbers are what callers pass; each has its own stored key.
namespace stock_kind {

constexpr int kFirePower = 1; // full fire power
constexpr int kBomb = 2;
constexpr int kShield = 3;
constexpr int kDash = 4;
constexpr int kMedicine = 5;
constexpr int kFirstItem = kFirePower;
constexpr int kLastItem = kMedicine;
// Materials 1 to 4.
constexpr int kFirstMaterial = 11;
constexpr int kLastMaterial = 14;

} // namespace stock_kind
