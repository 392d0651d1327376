#pragma once

/// The prizes the club, the sign-in and the chest window pay: one function grants them all, so
/// a prize means the same wherever it is won.
namespace prize {
// Kinds 1 to 5 are the battle items and 11 to 14 the materials (their stock slots,
// storage/StockKinds.h); the others:
constexpr int kCrystals = 101;
constexpr int kStamina = 102; // through the capped add: never above 100
constexpr int kCoins = 103;
constexpr int kItemGiftBox = 104;     // `amount` of each of the five battle items
constexpr int kMaterialGiftBox = 105; // `amount` of each of the four materials

/// True for a kind `grant` knows.
bool isKnown(int kind);
/// Adds `amount` (1 or more) of prize `kind` to the profile. False, with a log line and nothing
/// granted, for an unknown kind or an amount below 1. The caller holds the transaction that
/// makes the grant one with what paid for it.
bool grant(int kind, int amount);
} // namespace prize
