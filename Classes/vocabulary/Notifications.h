#pragma once

// The names of the battle's notifications: the contract between the classes that post them
// and those that observe them. The texts are the wire values; tools/check/rules_vocabulary.py
// checks that each is both posted and observed and that no other file spells one out.

// The battle layer's (GameLayer::observedNotifications): pause and resume, revive, bars and
// counters, pick-ups, and the skill requests.
constexpr char kGameLayerPauseTheLayer[] = "GameLayer_pauseTheLayer";
constexpr char kGameLayerResumeTheLayer[] = "GameLayer_resumeTheLayer";
constexpr char kGameLayerResetAgain[] = "GameLayer_resetAgain";
constexpr char kGameLayerUpdateHeroBlood[] = "GameLayer_updateHeroBlood";
constexpr char kGameLayerUpdateBossoBlood[] = "GameLayer_updateBossoBlood";
constexpr char kGameLayerUpdateJinDuBlood[] = "GameLayer_updateJinDuBlood";
constexpr char kGameLayerItemsGetEffectShuijing[] = "GameLayer_Items_getEffect_shuijing";
constexpr char kGameLayerItemsGetEffectCaiLiao[] = "GameLayer_Items_getEffect_CaiLiao";
constexpr char kGameLayerItemsGetEffectBaoDan[] = "GameLayer_Items_getEffect_BaoDan";
constexpr char kGameLayerItemsGetEffectHuDun[] = "GameLayer_Items_getEffect_HuDun";
constexpr char kGameLayerItemsGetEffectChongCi[] = "GameLayer_Items_getEffect_ChongCi";
constexpr char kGameLayerItemsGetEffectYaoXiang[] = "GameLayer_Items_getEffect_YaoXiang";
constexpr char kGameLayerItemsGetEffectJiHuoMax[] = "GameLayer_Items_getEffect_JiHuo_max";
constexpr char kGameLayerItemsGetEffectJiHuo[] = "GameLayer_Items_getEffect_JiHuo";
constexpr char kGameLayerItemsCostJiHuoMax[] = "GameLayer_Items_cost_JiHuo_max";
constexpr char kGameLayerItemsCostJiHuo[] = "GameLayer_Items_cost_JiHuo";
constexpr char kGameLayerItemsCostBaoDan[] = "GameLayer_Items_cost_BaoDan";
constexpr char kGameLayerItemsCostHuDun[] = "GameLayer_Items_cost_HuDun";
constexpr char kGameLayerItemsCostChongCi[] = "GameLayer_Items_cost_ChongCi";
constexpr char kGameLayerItemsCostYaoXiang[] = "GameLayer_Items_cost_YaoXiang";
constexpr char kGameLayerItemsCostZhanSheng[] = "GameLayer_Items_cost_ZhanSheng";

// The hero's: fire power and its states.
constexpr char kPlayerPlusAttack[] = "Player_PlusAttack";
constexpr char kPlayerMinusAttack[] = "Player_MinusAttack";
constexpr char kPlayerPlusAttackMax[] = "Player_PlusAttack_max";
constexpr char kPlayerPlusAttackSecond[] = "Player_PlusAttack_second";
constexpr char kPlayerHeroStateKjihuoMax[] = "Player_HeroState_kjihuo_max";
constexpr char kPlayerHeroStateKalive[] = "Player_HeroState_kalive";
constexpr char kPlayerHeroStateKprotected[] = "Player_HeroState_kprotected";
constexpr char kPlayerHeroStateKprotectedFalse[] = "Player_HeroState_kprotected_false";
constexpr char kPlayerHeroStateKchongci[] = "Player_HeroState_kchongci";
constexpr char kPlayerHeroStateKchongciFalse[] = "Player_HeroState_kchongci_false";

// The wingmen's: the hero's fire power reached its top levels.
constexpr char kPlayerLiaojiPlusAttackMax[] = "PlayerLiaoji_PlusAttack_max";
constexpr char kPlayerLiaojiPlusAttackSecond[] = "PlayerLiaoji_PlusAttack_second";

// The skill buttons': start the cool-down display, or restart its period.
constexpr char kSkillButtonBaoDanCallbackCooldown[] = "SkillButton_BaoDan_callback_cooldown";
constexpr char kSkillButtonChongCiCallbackCooldown[] = "SkillButton_ChongCi_callback_cooldown";
constexpr char kSkillButtonHuDunCallbackCooldown[] = "SkillButton_HuDun_callback_cooldown";
constexpr char kSkillButtonYaoXiangCallbackCooldown[] = "SkillButton_YaoXiang_callback_cooldown";
constexpr char kSkillButtonZhanShengCallbackCooldown[] = "SkillButton_ZhanSheng_callback_cooldown";
constexpr char kSkillButtonCallbackGamelayerJihuoMax[] = "SkillButton_callback_gamelayer_jihuo_max";
constexpr char kSkillButtonResetCDTime[] = "SkillButton_resetCDTime";

// The auras': end one early, or give it its full time again.
constexpr char kEffectChongCiRemoveEffect[] = "Effect_ChongCi_removeEffect";
constexpr char kEffectJiHuoRemoveEffect[] = "Effect_JiHuo_removeEffect";
constexpr char kEffectJiHuoResetEffect[] = "Effect_JiHuo_resetEffect";
constexpr char kEffectProtectRemoveEffect[] = "Effect_Protect_removeEffect";

// The top bars' (commFunction): a purchase or reward changed the currencies; show them now
// rather than at the next one-second refresh.
constexpr char kCommFunctionUpdate3Uis[] = "commFunction_update_3_uis";

// The store's and the user defaults' (wired by the start-up): a save failed; the save notice
// tells the player.
constexpr char kGameSaveFailed[] = "Game_saveFailed";
