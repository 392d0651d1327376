#pragma once

// The keys of the profile in the store. These texts are what saved profiles hold: a key
// renamed here is a value lost for every player.
namespace profile_key {

// Start-up steps: anything but "false" asks for the step.
constexpr char kPresetFlag[] = "preSetFlag";
constexpr char kResetFlag[] = "resetFlag";

// Progress.
constexpr char kCurrentLevel[] = "currentLevel";
constexpr char kComplateLevel[] = "complateLevel";
constexpr char kLevelType[] = "Level_type";
constexpr char kCurrentZhiXianLevel[] = "currentZhiXianLevel";
constexpr char kNewuserguideType[] = "newuserguideType";
constexpr char kLevelList[] = "level_renwuList_info";
constexpr char kZhiXianFormat[] = "task_zhixian_%02d"; // side level 1 to 4

// The hangar.
constexpr char kColorType[] = "planeColorType";
constexpr char kCurrHero[] = "currentHero";
constexpr char kWingmanCurrent[] = "State_liaoji_current";
constexpr char kDanmuCurr[] = "State_curr_danmu";
constexpr char kHujiaCurr[] = "State_curr_hujia";

// Currencies and chests.
constexpr char kTiLi[] = "money_tili";
constexpr char kCoin[] = "money_jinbi";
constexpr char kCrystal[] = "money_zuanshi";
constexpr char kBaoXiang[] = "money_items_baoxiang";

// Stocks, by kind (storage/StockKinds.h).
constexpr char kStockFirePower[] = "money_items_jihuo_max";
constexpr char kStockBomb[] = "money_items_baodan";
constexpr char kStockShield[] = "money_items_hudun";
constexpr char kStockDash[] = "money_items_chongci";
constexpr char kStockMedicine[] = "money_items_yaoxiang";
constexpr char kMaterialFormat[] = "cailiao_items_%02d"; // material 1 to 4

// Per plane (1 to 10); medals per plane and track a to d.
constexpr char kHeroLockedFormat[] = "hero_locked_%02d";
constexpr char kHeroDengJiFormat[] = "hero_dengji_%02d";
constexpr char kHeroXingJiFormat[] = "hero_xingji_%02d";
constexpr char kHeroXunzhangFormat[] = "hero_xunzhang_%02d_"; // then the track's letter

// Item counters 1 to 4.
constexpr char kItemUsedFormat[] = "item%02d_used";
constexpr char kItemBaseFormat[] = "item%02d_base";

// Per slot (wingmen, barrages, armours 0 to 2): the prefix, then "_01" to "_03".
constexpr char kWingmanLocked[] = "liaoji_locked";
constexpr char kWingmanDeployed[] = "liaoji_chuzhan";
constexpr char kWingmanLevel[] = "liaoji_dengji";
constexpr char kDanmuLocked[] = "danmu_locked";
constexpr char kHujiaLocked[] = "hujia_locked";

} // namespace profile_key
