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
// The banner of a save that failed (a full or failing disk).
constexpr char kNotSave[] = "notsave";
// The daily sign-in and the task board.
constexpr char kBtnGettedText[] = "btn_getted_text";
constexpr char kLoginGetSuccess[] = "LoginGetSuccess";
constexpr char kPleasePassLevel[] = "pleasePassLevel";
// The hangar and its bays: refusals by campaign progress, and what was sent into battle.
constexpr char kNeedPass2[] = "needpass2";
constexpr char kNeedPass3[] = "needpass3";
constexpr char kNeedPass30[] = "needpass30";
constexpr char kNeedPass40[] = "needpass40";
constexpr char kNeedPassLevel[] = "needPassLevel";
constexpr char kLiaoJiChuZhan[] = "liaojichuzhan";
constexpr char kDanMuChuZhan[] = "danmuchuzhan";
constexpr char kHuJiaChuZhan[] = "hujiachuzhan";
// The sign-in's and the club's prize amounts ("x 100"); the club's wheel and cards.
constexpr char kLabelCha[] = "label_cha";
constexpr char kWheelTipsBegan[] = "zhuanpan_tips_began";
constexpr char kWheelTipsEnd[] = "zhuanpan_tips_end";
constexpr char kWheelRerollTips[] = "zhuanlun_shuaxin_tips";
constexpr char kRefreshText[] = "refresh_text";
constexpr char kRefreshTime[] = "refresh_time";
/// The notice of a part still to come; no screen shows it now that every pop-up is built.
constexpr char kComingSoon[] = "comingSoon";
// Families formatted with a number ("%02d").
constexpr char kBaoXiangItemFormat[] = "BaoXiang_item%02d";
constexpr char kCanLockPlaneFormat[] = "canlockplane%02d";
constexpr char kPlaneInfoFormat[] = "planeinfo_%02d";
constexpr char kPlaneNameFormat[] = "leitingxing_%02d";
constexpr char kNotCaiLiaoFormat[] = "notcailiao%02d";
} // namespace text_key
