#pragma once

#include "base/Ref.h"
#include "base/WeakPtr.h"
#include "storage/BattleLink.h"
#include "storage/LevelRecords.h"
#include "storage/level_UIconfig.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

class EncryptValueInt;

/// The player profile and the game's shared data: every value the game remembers about the
/// player, read from the key-value store at each access and written at once (nothing is
/// cached). Reached through sharedLevelManager(); main thread only.
///
/// Operation names follow one pattern: get/set for plain integers, return/set/add/min for
/// masked ones. A returned EncryptValueInt is new and auto-released. Plane numbers are 1 to
/// 10, medal tracks 1 to 4, item counters 1 to 4, stock kinds 1 to 5 and 11 to 14; wingman,
/// barrage and armour slots are 0 to 2. An index outside its range has no key: a read gives 0
/// without touching the store and a write stores nothing (and logs).
class LevelManager : public engine::Ref {
public:
    /// The process-wide instance, created on first use.
    static LevelManager* sharedLevelManager();

    bool init() { return true; }

    /// Debug switch: battle entities draw their collision radius. Cleared at start-up.
    bool showHitCircles = false;

    // --- Start-up -----------------------------------------------------------------------

    /// First-run preset: marks "preSetFlag" done and writes nothing else.
    void preLoadSql();
    /// Writes every profile default (the values of a new player) in one transaction: a reset
    /// cut short by the game being killed leaves the old profile whole and runs again at the
    /// next start. A level list missing from the store, or shorter than the 60 main levels,
    /// is completed with entries "1" to "60".
    void gameReSet();

    // --- Keys chosen by index (the empty text for an index out of range) ---------------

    std::string whichHelperLocked(int n) const;
    std::string whichHelperDengJi(int n) const;
    std::string whichHelperXingJi(int n) const;
    /// Track 1 to 4 gives the suffix "_a" to "_d".
    std::string whichHelperXunzhang(int n, int track) const;
    std::string whichHelperItemsUsed(int n) const;
    std::string whichHelperItemsBased(int n) const;
    /// 1 full fire power, 2 bomb, 3 shield, 4 dash, 5 medicine; 11 to 14 materials 1 to 4.
    std::string whichHelperWuPinItems(int n) const;

    // --- Progress -----------------------------------------------------------------------

    /// Main level of the next battle, 1-based.
    int gConfig_getCurrentLevel();
    void gConfig_setCurrentLevel(int level);
    /// Highest main level completed; 0 before the first win.
    int gConfig_getComplateLevel();
    void gConfig_setComplateLevel(int level);
    /// Kind of the next battle: 1 main level, 2 side level, 0 none.
    int gConfig_getLevelType();
    void gConfig_setLevelType(int type);
    /// Side level of the next battle, 1 to 4.
    int gConfig_getCurrentZhiXianLevel();
    void gConfig_setCurrentZhiXianLevel(int level);
    /// State of side level n (key "task_zhixian_%02d"); the task board gives it meaning.
    int gConfig_getZhiXian(int n);
    void gConfig_setZhiXian(int n, int value);
    /// Stage reached in the new-player guide.
    int gConfig_getNewuserguideType();
    void gConfig_setNewuserguideType(int type);
    /// Colour variant of the hero plane.
    int gConfig_getColorType();
    void gConfig_setColorType(int type);
    /// Selected plane, 1 to 10.
    int gConfig_getCurrHero();
    void gConfig_setCurrHero(int hero);

    // --- Planes (masked) ----------------------------------------------------------------

    /// 1 when plane n is owned.
    EncryptValueInt* gConfig_returnHeroLocked(int n);
    void gConfig_setHeroLocked(EncryptValueInt* cell, int n);
    EncryptValueInt* gConfig_returnHeroDengji(int n);
    void gConfig_setHeroDengji(EncryptValueInt* cell, int n);
    EncryptValueInt* gConfig_returnHeroXingji(int n);
    void gConfig_setHeroXingji(EncryptValueInt* cell, int n);
    EncryptValueInt* gConfig_returnHeroXunZhang(int n, int track);
    void gConfig_setHeroXunZhang(EncryptValueInt* cell, int n, int track);

    // --- Item counters (masked) ----------------------------------------------------------

    /// How often item n was used in battle (1 fire power, 2 shield, 3 dash, 4 medicine).
    EncryptValueInt* gConfig_returnItemsUsed(int n);
    void gConfig_setItemsUsed(EncryptValueInt* cell, int n);
    /// Adds one use.
    void gConfig_setItemsUsed_once(int n);
    /// Uses per bonus step of item n.
    EncryptValueInt* gConfig_returnItemsBased(int n);
    void gConfig_setItemsBased(EncryptValueInt* cell, int n);
    /// Takes one off.
    void gConfig_setItemsBased_once(int n);

    // --- Currencies (masked) -------------------------------------------------------------
    // add has no bound except stamina's cap; min refuses (false, nothing changed) when the
    // balance would drop below zero, and an exact balance succeeds.

    EncryptValueInt* gConfig_returnTiLi();
    /// No cap here; a stamina above 100 drops to 100 at the next gConfig_addTiLi.
    void gConfig_setTiLi(EncryptValueInt* cell);
    /// Adds `amount`, capping the result at 100.
    void gConfig_addTiLi(int amount);
    bool gConfig_minTiLi(int amount);
    EncryptValueInt* gConfig_returnCoin();
    void gConfig_setCoin(EncryptValueInt* cell);
    void gConfig_addCoin(int amount);
    bool gConfig_minCoin(int amount);
    EncryptValueInt* gConfig_returnCrystal();
    void gConfig_setCrystal(EncryptValueInt* cell);
    void gConfig_addCrystal(int amount);
    bool gConfig_minCrystal(int amount);
    /// Treasure chests.
    EncryptValueInt* gConfig_returnBaoXiang();
    void gConfig_setBaoXiang(EncryptValueInt* cell);
    void gConfig_addBaoXiang(int amount);
    bool gConfig_minBaoXiang(int amount);

    // --- Stocks of battle items and materials (masked) -----------------------------------

    EncryptValueInt* gConfig_returnWuPinItems(int n);
    void gConfig_setWuPinItems(EncryptValueInt* cell, int n);
    void gConfig_addWuPinItems(int count, int n);
    /// Takes `count` without a balance check (callers check the stock first) and returns
    /// true; the stored stock never goes below 0. False only for a kind with no key.
    bool gConfig_minWuPinItems(int count, int n);

    // --- Wingmen, barrages, armours (slots 0 to 2) ---------------------------------------

    int gConfig_getLiaoji_Lock(int i);
    void gConfig_setLiaoji_Lock(int i, int value);
    /// 1 when wingman i flies in the next battle.
    int gConfig_getLiaoji_ShangChang(int i);
    void gConfig_setLiaoji_ShangChang(int i, int value);
    int gConfig_getLiaoji_level(int i);
    void gConfig_setLiaoji_level(int i, int value);
    /// Adds one level.
    void gConfig_Liaoji_levelup(int i);
    int gConfig_getDanmu_Lock(int i);
    void gConfig_setDanmu_Lock(int i, int value);
    /// Selected barrage, 0 to 2.
    int gConfig_getDanmu_curr();
    void gConfig_setDanmu_curr(int danmu);
    int gConfig_getHujia_Lock(int i);
    void gConfig_setHujia_Lock(int i, int value);
    /// Selected armour, 0 to 2; -1 none.
    int gConfig_getHujia_curr();
    void gConfig_setHujia_curr(int hujia);

    // --- Level list ----------------------------------------------------------------------

    /// The per-level records in stored order; empty when absent or not valid JSON.
    std::vector<level_UIconfig> getLevel_renwuList_info();
    /// Sets Star and Ispassed of entry n (1-based) and writes the whole list back; an n
    /// outside the list changes nothing.
    void setLevel_renwuList_info(int n, const std::string& star, const std::string& ispassed);

    // --- Tables and the level (each replaced whole when its file is loaded again) ----------
    // A missing, empty or broken file gives an empty table and a log line naming the file.

    /// The current level's file text ("wav%02d.json" for level type 1, "zhixianwav%02d.json"
    /// for type 2), or the empty text when there is no such file or no level type.
    std::string readJsonToVector();
    /// Loads the current level into `layers` and `enemyTotal`; clears both progress counters.
    /// The battle layer's init calls it before the other bindings.
    void jsonBinding();
    /// The text of "wavhero.json", "hero_add_a.json" … "hero_add_d.json", "action.json" and
    /// "bullettype.json"; the empty text when missing or empty.
    std::string readJson_hero_properties();
    std::string readJson_hero_xunzhang_a();
    std::string readJson_hero_xunzhang_b();
    std::string readJson_hero_xunzhang_c();
    std::string readJson_hero_xunzhang_d();
    std::string readJsonToVector_Action();
    std::string readJsonToVector_Bullet();
    void jsonBinding_hero_properties();
    void jsonBinding_hero_xunzhang_a();
    void jsonBinding_hero_xunzhang_b();
    void jsonBinding_hero_xunzhang_c();
    void jsonBinding_hero_xunzhang_d();
    void jsonBinding_Action();
    void jsonBinding_Bullet();
    /// Ten rows from the profile, plane n at row n - 1. The hangar calls it.
    void memBinding_hero_UIconfig();
    /// Play order of placements: true when a's y, read as a decimal number, is below b's.
    static bool SortByM1(const info_objectsNode& a, const info_objectsNode& b);
    /// What the game reads from the level file text `json`, as JSON text: the layers in order
    /// (name, file, placements in play order with all ten fields) and "enemyTotal". Changes
    /// no table. For `vantor --dump-level`.
    static std::string dumpLevel(const std::string& json);

    std::vector<info_LayersNode> layers;         // the level, in file order
    std::vector<hero_properties> heroProperties; // row k - 1: plane level k
    std::vector<hero_xunzhang> xunzhang_a, xunzhang_b, xunzhang_c, xunzhang_d; // grade k: k - 1
    std::vector<info_LayersNode_Action> actionLayers; // movement paths by layer name
    std::vector<info_bulletLayersNode> bulletLayers;  // bullet patterns by layer name
    std::vector<hero_UIconfig> heroUIconfig;          // ten rows, plane n at n - 1
    /// Medal table of track 1 … 4 (a … d); track 4 for any other number.
    const std::vector<hero_xunzhang>& medalTable(int track) const;
    /// Placements of the level whose enemyID is not 99.
    int enemyTotal = 0;

    // --- Battle run-time state (one battle at a time) ------------------------------------

    /// Timeline state: 0 idle, 1 start the next wave, 3 enemy wave, 4 boss wave, 6 boss
    /// warning due. Written by the battle layer's timeline.
    int battlePhase = 0;
    /// Points scrolled per frame: 5, or 15 while dashing.
    int scrollStep = 5;
    bool isPaused = false;
    bool bombActive = false;
    bool ringActive = false;
    bool firePowerActive = false;
    bool dashActive = false;
    /// Enemies destroyed and enemies that flew off the bottom; the level load clears them.
    int killedCount = 0;
    int passedCount = 0;
    /// The battle's pick-up totals, stored at victory for the victory screen.
    int crystalsCollected = 0;
    int materialsCollected = 0;
    /// Uses of each skill item in this battle.
    int itemUses[5] = {};

    /// The new-player guide's current step (in memory only): the screens' guide hooks set it
    /// when they show their highlight.
    int guideStep = 0;

    /// The running battle layer; null outside a battle. Held weakly: null once it is gone.
    void setGamelayer(BattleLink* layer);
    BattleLink* getGamelayer() const;
    /// The hero, registered at battle start so a pause reaches it. Held weakly.
    void setPlayer(engine::Node* hero);
    engine::Node* getPlayer() const;
    /// Only while a battle layer is set: raises `isPaused`, pauses every live enemy, boss and
    /// bomb item and the hero, then has the battle post "GameLayer_pauseTheLayer".
    void setPaused();
    /// Clears `isPaused`, resumes the same objects and has the battle (when one is registered) post
    /// "GameLayer_resumeTheLayer".
    void setResume();
    void setState_BaoDan();
    void setState_BaoDan_False();
    void setState_BaoHuQuan();
    void setState_BaoHuQuan_False();
    void setState_JiHuo();
    void setState_JiHuo_False();
    /// Raises `dashActive`, adds 10 to `scrollStep` and moves both far background strips of
    /// the battle layer down by the new step; the _False form undoes it (strips up).
    void setState_ChongCi();
    void setState_ChongCi_False();

private:
    LevelManager() = default;

    /// The reset's part of the level list: Star and Ispassed of entries 1 to 60 cleared, in
    /// one write.
    void resetLevelList();

    // The stored-integer forms shared by every operation. An empty key reads 0 without
    // touching the store and refuses the write.
    static int readInt(const std::string& key);
    /// Clamps `value` to the int range, so additions and subtractions never wrap.
    static void writeInt(const std::string& key, long long value);
    /// A new auto-released cell holding the stored value of `key`.
    static EncryptValueInt* readCell(const std::string& key);
    static void writeCell(const std::string& key, const EncryptValueInt* cell);
    /// Adds `amount` (negative to take) to the stored value; nothing for an empty key.
    static void addInt(const std::string& key, long long amount);
    /// Takes `amount` if the balance stays at 0 or above.
    static bool spendInt(const std::string& key, int amount);
    /// "<prefix>_01" to "<prefix>_03" for slot 0 to 2, the empty text otherwise.
    static std::string slotKey(const char* prefix, int slot);

    engine::WeakPtr<BattleLink> _gameLayer;
    engine::WeakPtr<engine::Node> _player;
};
