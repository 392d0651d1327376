/*
 * Turns requests for numbered profile values into text entries of the key-value store. An index
 * first becomes a key, with the empty key as the sign of an index out of range; the integer
 * helpers then parse, clamp or refuse around that key, and the masked cells take the same path.
 * The reset writes a whole new profile through these helpers inside one transaction. The level
 * list is a single entry, so changing one level means parsing, editing and storing the full list.
 */
#include "storage/LevelManager.h"

#include "base/Log.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/ProfileKeys.h"
#include "storage/StockKinds.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Shared by the key helpers and the reset loops, so the reset writes just the indexes that have a
// key.
const int kPlaneCount = 10;
const int kMedalTracks = 4;
const int kItemCounters = 4;
const int kLevelCount = 60;

DataConfigManager* store() {
    return DataConfigManager::sharedDataConfigManager();
}

std::string format(const char* pattern, int a) {
    char key[64];
    std::snprintf(key, sizeof key, pattern, a);
    return key;
}

} // namespace

// The lambda runs once, at the first call. Nothing here releases the instance, so pointers to it
// stay valid.
LevelManager* LevelManager::sharedLevelManager() {
    static LevelManager* instance = [] {
        auto* manager = new LevelManager();
        manager->init();
        return manager;
    }();
    return instance;
}

// --- Stored integers -----------------------------------------------------------------------

int LevelManager::readInt(const std::string& key) {
    if (key.empty()) {
        return 0;
    }
    // atoi's reading (leading blanks, a sign, digits up to the first other character), with
    // out-of-range numbers held at the int limits instead of atoi's undefined result.
    long long value = std::strtoll(store()->loadDataFromSql(key).c_str(), nullptr, 10);
    // The 64-bit result keeps the overflow visible: "3000000000" arrives as 3000000000 and is
    // returned as 2147483647. Text with no leading number gives 0.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

void LevelManager::writeInt(const std::string& key, long long value) {
    if (key.empty()) {
        engine::log("LevelManager: index out of range, value not stored");
        return;
    }
    // Callers pass sums formed in long long, so 2147483647 + 1 arrives as 2147483648 and is stored
    // as 2147483647 instead of wrapping.
    if (value > INT_MAX) {
        value = INT_MAX;
    } else if (value < INT_MIN) {
        value = INT_MIN;
    }
    store()->savedataToSql(key, std::to_string(value));
}

// The cell is a snapshot: setting it changes nothing in the store until it goes through writeCell.
EncryptValueInt* LevelManager::readCell(const std::string& key) {
    EncryptValueInt* cell = EncryptValueInt::create();
    cell->setValue(readInt(key));
    return cell;
}

void LevelManager::writeCell(const std::string& key, const EncryptValueInt* cell) {
    if (cell == nullptr) {
        engine::log("LevelManager: no value given for \"%s\"", key.c_str());
        return;
    }
    writeInt(key, cell->getValue());
}

void LevelManager::addInt(const std::string& key, long long amount) {
    writeInt(key, readInt(key) + amount);
}

bool LevelManager::spendInt(const std::string& key, int amount) {
    if (key.empty()) {
        return false;
    }
    // Widened before subtracting, so the difference cannot overflow an int. With 80 stored, taking
    // 80 leaves 0 and succeeds; taking 81 gives -1 and is refused before anything is written.
    long long left = static_cast<long long>(readInt(key)) - amount;
    if (left < 0) {
        return false;
    }
    writeInt(key, left);
    return true;
}

std::string LevelManager::slotKey(const char* prefix, int slot) {
    if (slot < 0 || slot > 2) {
        return std::string();
    }
    return std::string(prefix) + format("_%02d", slot + 1);
}

// --- Keys by index -------------------------------------------------------------------------

std::string LevelManager::whichHelperLocked(int n) const {
    return n >= 1 && n <= kPlaneCount ? format(profile_key::kHeroLockedFormat, n) : std::string();
}

std::string LevelManager::whichHelperDengJi(int n) const {
    return n >= 1 && n <= kPlaneCount ? format(profile_key::kHeroDengJiFormat, n) : std::string();
}

std::string LevelManager::whichHelperXingJi(int n) const {
    return n >= 1 && n <= kPlaneCount ? format(profile_key::kHeroXingJiFormat, n) : std::string();
}

std::string LevelManager::whichHelperXunzhang(int n, int track) const {
    if (n < 1 || n > kPlaneCount || track < 1 || track > kMedalTracks) {
        return std::string();
    }
    // Track 3 gives 'a' + 2 = 'c'. The sum is an int, so it must be cast back to char before it
    // can be appended.
    return format(profile_key::kHeroXunzhangFormat, n) + static_cast<char>('a' + track - 1);
}

std::string LevelManager::whichHelperItemsUsed(int n) const {
    return n >= 1 && n <= kItemCounters ? format(profile_key::kItemUsedFormat, n) : std::string();
}

std::string LevelManager::whichHelperItemsBased(int n) const {
    return n >= 1 && n <= kItemCounters ? format(profile_key::kItemBaseFormat, n) : std::string();
}

std::string LevelManager::whichHelperWuPinItems(int n) const {
    switch (n) {
    case stock_kind::kFirePower:
        return profile_key::kStockFirePower;
    case stock_kind::kBomb:
        return profile_key::kStockBomb;
    case stock_kind::kShield:
        return profile_key::kStockShield;
    case stock_kind::kDash:
        return profile_key::kStockDash;
    case stock_kind::kMedicine:
        return profile_key::kStockMedicine;
    default:
        break;
    }
    if (n >= stock_kind::kFirstMaterial && n <= stock_kind::kLastMaterial) {
        return format(profile_key::kMaterialFormat, n - stock_kind::kFirstMaterial + 1);
    }
    return std::string();
}

// --- Start-up ------------------------------------------------------------------------------

void LevelManager::preLoadSql() {
    store()->savedataToSql(profile_key::kPresetFlag, "false");
}

void LevelManager::gameReSet() {
    // ~190 writes that make one new profile: a kill half-way must leave the old one whole.
    DataConfigManager::Transaction saving;
    for (int n = 1; n <= kPlaneCount; ++n) {
        // Both halves keep level = 10 * star + 1. Planes 1 to 5 get stars 0 to 4 and levels 1, 11,
        // 21, 31, 41; planes 6 to 10 get stars 1 to 5 and levels 11 to 51. Change the two formulas
        // together.
        writeInt(whichHelperXingJi(n), n <= 5 ? n - 1 : n - 5);
        writeInt(whichHelperDengJi(n), n <= 5 ? 10 * n - 9 : 10 * n - 49);
        writeInt(whichHelperLocked(n), 0);
        for (int track = 1; track <= kMedalTracks; ++track) {
            writeInt(whichHelperXunzhang(n, track), 1);
        }
    }
    // Must follow the loop, which has just stored 0 for every plane; plane 1 is the one selected
    // below.
    writeInt(whichHelperLocked(1), 1);
    for (int n = 1; n <= kItemCounters; ++n) {
        writeInt(whichHelperItemsBased(n), 10);
    }
    resetLevelList();
    gConfig_setCurrentLevel(1);
    gConfig_setComplateLevel(0);
    gConfig_setLevelType(0);
    gConfig_setCurrentZhiXianLevel(0);
    gConfig_setNewuserguideType(1);
    gConfig_setColorType(0);
    writeInt(profile_key::kTiLi, 80);
    writeInt(profile_key::kCoin, 800);
    writeInt(profile_key::kCrystal, 80);
    writeInt(profile_key::kBaoXiang, 0);
    for (int n = stock_kind::kFirstItem; n <= stock_kind::kLastItem; ++n) {
        writeInt(whichHelperWuPinItems(n), 3);
    }
    for (int n = stock_kind::kFirstMaterial; n <= stock_kind::kLastMaterial; ++n) {
        writeInt(whichHelperWuPinItems(n), 1);
    }
    for (int n = 1; n <= 4; ++n) {
        gConfig_setZhiXian(n, 0);
    }
    for (int n = 1; n <= kItemCounters; ++n) {
        writeInt(whichHelperItemsUsed(n), 0);
    }
    gConfig_setCurrHero(1);
    // Replaces the 0 stored earlier in this reset, so a new profile ends with colour type 2.
    gConfig_setColorType(2);
    store()->savedataToSql(profile_key::kWingmanCurrent, "0");
    const int wingmanLevels[3] = {1, 31, 41};
    for (int i = 0; i < 3; ++i) {
        gConfig_setLiaoji_Lock(i, 0);
        gConfig_setLiaoji_ShangChang(i, 0);
        gConfig_setLiaoji_level(i, wingmanLevels[i]);
    }
    gConfig_setDanmu_curr(0);
    for (int i = 0; i < 3; ++i) {
        gConfig_setDanmu_Lock(i, i == 0 ? 1 : 0);
    }
    // Not 0, because 0 would select the armour in slot 0.
    gConfig_setHujia_curr(-1);
    for (int i = 0; i < 3; ++i) {
        gConfig_setHujia_Lock(i, 0);
    }
    // Last, so that a reset whose transaction failed is run again whole at the next start.
    store()->savedataToSql(profile_key::kResetFlag, "false");
    // Failure is only logged; the method has no result, so its caller cannot tell.
    if (!saving.commit()) {
        engine::log("LevelManager: the profile reset was not stored; it runs again next start");
    }
}

void LevelManager::resetLevelList() {
    std::vector<level_UIconfig> list = getLevel_renwuList_info();
    // The list normally comes with the seed; without it (no seed, a list cut short) the levels
    // past its end could never store their stars, so they get entries of their own here.
    for (int n = static_cast<int>(list.size()) + 1; n <= kLevelCount; ++n) {
        // The loop starts at the number of the first absent entry: with 58 stored, "59" and "60"
        // are appended.
        list.push_back(level_UIconfig{std::to_string(n), "0", "0"});
    }
    // The list now has at least 60 entries, so n - 1 is in range. Entries past 60 keep their
    // stars.
    for (int n = 1; n <= kLevelCount; ++n) {
        list[n - 1].Star = "0";
        list[n - 1].Ispassed = "0";
    }
    store()->savedataToSql(profile_key::kLevelList, writeLevelList(list));
}

// --- Level list ----------------------------------------------------------------------------

std::vector<level_UIconfig> LevelManager::getLevel_renwuList_info() {
    // Parsed anew at each call, so the caller owns its copy and edits to it are not stored.
    return parseLevelList(store()->loadDataFromSql(profile_key::kLevelList));
}

void LevelManager::setLevel_renwuList_info(int n, const std::string& star,
                                           const std::string& ispassed) {
    std::vector<level_UIconfig> list = getLevel_renwuList_info();
    // The n < 1 test comes first, so a negative n is never cast to size_t.
    if (n < 1 || static_cast<size_t>(n) > list.size()) {
        return;
    }
    list[n - 1].Star = star;
    list[n - 1].Ispassed = ispassed;
    store()->savedataToSql(profile_key::kLevelList, writeLevelList(list));
}
