#pragma once

// The keys of the localised text table ("information_kestra.plist") that the code looks up.
// The texts are the table's keys; tools/check/rules_vocabulary.py checks that no other file
// spells one out and that the table holds each.
namespace text_key {
constexpr char kOkExitGame[] = "ok_exitgame";
constexpr char kExitGame[] = "Exit_game";
constexpr char kClubTips[] = "clubTips";
constexpr char kNotCoin[] = "notcoin";
constexpr char kNotCrystal[] = "notcrystal";
constexpr char kNotTiLi[] = "nottili";
constexpr char kNotLevel[] = "notlevel";
constexpr char kNotBaoXiang[] = "notbaoxiang";
constexpr char kNeedUnlock[] = "needunlock";
constexpr char kSuccTiLi[] = "succ_tili";
constexpr char kSuccCoin[] = "succ_coin";
constexpr char kFullTiLi[] = "fullTiLi";
/// A pop-up or screen that a later version of the game brings.
constexpr char kComingSoon[] = "comingSoon";
// Families formatted with a number ("%02d").
constexpr char kBaoXiangItemFormat[] = "BaoXiang_item%02d";
constexpr char kCanLockPlaneFormat[] = "canlockplane%02d";
} // namespace text_key
