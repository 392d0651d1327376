// The profile operations of LevelManager: one stored value each, read or written at once.
#include "storage/LevelManager.h"

#include "base/Log.h"
#include "storage/EncryptValueInt.h"
#include "storage/ProfileKeys.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace profile_key;

// Adding stamina caps the total here; setting it does not.
const int kTiLiCap = 100;

// No range test here, unlike the other key builders: the key is never empty, and an n outside 1 to
// 4 gets an entry of its own.
std::string zhiXianKey(int n) {
    char key[32];
    std::snprintf(key, sizeof key, kZhiXianFormat, n);
    return key;
}

} // namespace

// --- Progress ------------------------------------------------------------------------------

int LevelManager::gConfig_getCurrentLevel() {
    // The reset stores 1. A 0 means the stored text held no usable number, since main levels count
    // from 1.
    return readInt(kCurrentLevel);
}
void LevelManager::gConfig_setCurrentLevel(int level) {
    writeInt(kCurrentLevel, level);
}
int LevelManager::gConfig_getComplateLevel() {
    return readInt(kComplateLevel);
}
// Stored as given, without comparing it with the present record; a caller replaying an earlier
// level must compare first or the record drops.
void LevelManager::gConfig_setComplateLevel(int level) {
    writeInt(kComplateLevel, level);
}
int LevelManager::gConfig_getLevelType() {
    return readInt(kLevelType);
}
// Type, main level and side level are separate entries. Choosing a battle takes two calls, one for
// the type and one for the matching level number.
void LevelManager::gConfig_setLevelType(int type) {
    writeInt(kLevelType, type);
}
int LevelManager::gConfig_getCurrentZhiXianLevel() {
    return readInt(kCurrentZhiXianLevel);
}
void LevelManager::gConfig_setCurrentZhiXianLevel(int level) {
    writeInt(kCurrentZhiXianLevel, level);
}
int LevelManager::gConfig_getZhiXian(int n) {
    return readInt(zhiXianKey(n));
}
void LevelManager::gConfig_setZhiXian(int n, int value) {
    writeInt(zhiXianKey(n), value);
}
int LevelManager::gConfig_getNewuserguideType() {
    return readInt(kNewuserguideType);
}
void LevelManager::gConfig_setNewuserguideType(int type) {
    writeInt(kNewuserguideType, type);
}
int LevelManager::gConfig_getColorType() {
    return readInt(kColorType);
}
void LevelManager::gConfig_setColorType(int type) {
    writeInt(kColorType, type);
}
int LevelManager::gConfig_getCurrHero() {
    return readInt(kCurrHero);
}
// Neither the range 1 to 10 nor ownership of the plane is checked here.
void LevelManager::gConfig_setCurrHero(int hero) {
    writeInt(kCurrHero, hero);
}

// --- Planes --------------------------------------------------------------------------------

EncryptValueInt* LevelManager::gConfig_returnHeroLocked(int n) {
    // A plane number out of range gives a cell holding 0, not null, so it reads as a plane that is
    // not owned.
    return readCell(whichHelperLocked(n));
}
// A null cell is stopped in writeCell and a bad plane number in writeInt; in both cases the stored
// value stays and a line is logged.
void LevelManager::gConfig_setHeroLocked(EncryptValueInt* cell, int n) {
    writeCell(whichHelperLocked(n), cell);
}
EncryptValueInt* LevelManager::gConfig_returnHeroDengji(int n) {
    return readCell(whichHelperDengJi(n));
}
void LevelManager::gConfig_setHeroDengji(EncryptValueInt* cell, int n) {
    writeCell(whichHelperDengJi(n), cell);
}
EncryptValueInt* LevelManager::gConfig_returnHeroXingji(int n) {
    return readCell(whichHelperXingJi(n));
}
void LevelManager::gConfig_setHeroXingji(EncryptValueInt* cell, int n) {
    writeCell(whichHelperXingJi(n), cell);
}
EncryptValueInt* LevelManager::gConfig_returnHeroXunZhang(int n, int track) {
    // Both numbers must be in range, or the cell holds 0. The reset stores 1 for every track, so 0
    // is not a starting grade.
    return readCell(whichHelperXunzhang(n, track));
}
void LevelManager::gConfig_setHeroXunZhang(EncryptValueInt* cell, int n, int track) {
    writeCell(whichHelperXunzhang(n, track), cell);
}

// --- Item counters -------------------------------------------------------------------------

EncryptValueInt* LevelManager::gConfig_returnItemsUsed(int n) {
    return readCell(whichHelperItemsUsed(n));
}
void LevelManager::gConfig_setItemsUsed(EncryptValueInt* cell, int n) {
    writeCell(whichHelperItemsUsed(n), cell);
}
void LevelManager::gConfig_setItemsUsed_once(int n) {
    addInt(whichHelperItemsUsed(n), 1);
}
EncryptValueInt* LevelManager::gConfig_returnItemsBased(int n) {
    return readCell(whichHelperItemsBased(n));
}
void LevelManager::gConfig_setItemsBased(EncryptValueInt* cell, int n) {
    writeCell(whichHelperItemsBased(n), cell);
}
// There is no floor at 0: from the reset value 10, ten calls reach 0 and the next stores -1. The
// caller decides when to stop.
void LevelManager::gConfig_setItemsBased_once(int n) {
    addInt(whichHelperItemsBased(n), -1);
}

// --- Currencies ----------------------------------------------------------------------------

EncryptValueInt* LevelManager::gConfig_returnTiLi() {
    return readCell(kTiLi);
}
void LevelManager::gConfig_setTiLi(EncryptValueInt* cell) {
    writeCell(kTiLi, cell);
}
void LevelManager::gConfig_addTiLi(int amount) {
    long long total = static_cast<long long>(readInt(kTiLi)) + amount;
    // The template argument is spelled out because the two operands differ in type. 95 + 10 gives
    // 105 and stores 100; 80 + 10 stores 90.
    writeInt(kTiLi, std::min<long long>(total, kTiLiCap));
}
bool LevelManager::gConfig_minTiLi(int amount) {
    // The cap plays no part in spending: a stamina of 120 put there by the setter goes to 110 when
    // 10 is taken.
    return spendInt(kTiLi, amount);
}

EncryptValueInt* LevelManager::gConfig_returnCoin() {
    return readCell(kCoin);
}
// Replaces the balance outright. If a cell is read at 800, 50 coins are added and the cell is then
// stored, the balance is 800 again and the 50 are lost; use add and min for changes.
void LevelManager::gConfig_setCoin(EncryptValueInt* cell) {
    writeCell(kCoin, cell);
}
void LevelManager::gConfig_addCoin(int amount) {
    addInt(kCoin, amount);
}
// Check and withdrawal happen in one call, so the result must be tested before the purchase is
// handed over; on false nothing was taken.
bool LevelManager::gConfig_minCoin(int amount) {
    return spendInt(kCoin, amount);
}

EncryptValueInt* LevelManager::gConfig_returnCrystal() {
    return readCell(kCrystal);
}
void LevelManager::gConfig_setCrystal(EncryptValueInt* cell) {
    writeCell(kCrystal, cell);
}
void LevelManager::gConfig_addCrystal(int amount) {
    addInt(kCrystal, amount);
}
bool LevelManager::gConfig_minCrystal(int amount) {
    return spendInt(kCrystal, amount);
}

EncryptValueInt* LevelManager::gConfig_returnBaoXiang() {
    return readCell(kBaoXiang);
}
void LevelManager::gConfig_setBaoXiang(EncryptValueInt* cell) {
    writeCell(kBaoXiang, cell);
}
void LevelManager::gConfig_addBaoXiang(int amount) {
    addInt(kBaoXiang, amount);
}
bool LevelManager::gConfig_minBaoXiang(int amount) {
    return spendInt(kBaoXiang, amount);
}

// --- Stocks --------------------------------------------------------------------------------

EncryptValueInt* LevelManager::gConfig_returnWuPinItems(int n) {
    return readCell(whichHelperWuPinItems(n));
}
void LevelManager::gConfig_setWuPinItems(EncryptValueInt* cell, int n) {
    writeCell(whichHelperWuPinItems(n), cell);
}
// Both parameters are ints with the count first, so swapped arguments still compile: (3, 11) adds
// 3 of the first material, (11, 3) adds 11 shields.
void LevelManager::gConfig_addWuPinItems(int count, int n) {
    addInt(whichHelperWuPinItems(n), count);
}
bool LevelManager::gConfig_minWuPinItems(int count, int n) {
    const std::string key = whichHelperWuPinItems(n);
    // Tested here because readInt would turn the empty key into 0 and the method would then report
    // success for a write that was refused.
    if (key.empty()) {
        engine::log("LevelManager: index out of range, value not stored");
        return false;
    }
    // The battle also spends items picked up during the fight, which were never stored:
    // the stock stops at 0 rather than going negative.
    long long left = static_cast<long long>(readInt(key)) - count;
    // With 2 stored and 5 taken, left is -3 and 0 is written, yet the result is true. Unlike
    // spendInt, true does not mean the stock covered the count.
    writeInt(key, std::max<long long>(left, 0));
    return true;
}

// --- Wingmen, barrages, armours ------------------------------------------------------------

int LevelManager::gConfig_getLiaoji_Lock(int i) {
    return readInt(slotKey(kWingmanLocked, i));
}
void LevelManager::gConfig_setLiaoji_Lock(int i, int value) {
    writeInt(slotKey(kWingmanLocked, i), value);
}
int LevelManager::gConfig_getLiaoji_ShangChang(int i) {
    return readInt(slotKey(kWingmanDeployed, i));
}
// Each slot has its own flag and setting one leaves the others alone, so several wingmen can be
// deployed at once. Barrage and armour differ: a single entry names the selected slot.
void LevelManager::gConfig_setLiaoji_ShangChang(int i, int value) {
    writeInt(slotKey(kWingmanDeployed, i), value);
}
int LevelManager::gConfig_getLiaoji_level(int i) {
    return readInt(slotKey(kWingmanLevel, i));
}
void LevelManager::gConfig_setLiaoji_level(int i, int value) {
    writeInt(slotKey(kWingmanLevel, i), value);
}
// No upper limit is applied, so a maximum level has to be enforced by the caller. The reset starts
// the three slots at 1, 31 and 41.
void LevelManager::gConfig_Liaoji_levelup(int i) {
    addInt(slotKey(kWingmanLevel, i), 1);
}
int LevelManager::gConfig_getDanmu_Lock(int i) {
    return readInt(slotKey(kDanmuLocked, i));
}
void LevelManager::gConfig_setDanmu_Lock(int i, int value) {
    writeInt(slotKey(kDanmuLocked, i), value);
}
int LevelManager::gConfig_getDanmu_curr() {
    return readInt(kDanmuCurr);
}
// Selecting does not look at the lock entry of that slot; the reset selects slot 0 and stores 1 as
// its lock value.
void LevelManager::gConfig_setDanmu_curr(int danmu) {
    writeInt(kDanmuCurr, danmu);
}
int LevelManager::gConfig_getHujia_Lock(int i) {
    return readInt(slotKey(kHujiaLocked, i));
}
void LevelManager::gConfig_setHujia_Lock(int i, int value) {
    writeInt(slotKey(kHujiaLocked, i), value);
}
// Test for a negative result to find "none": 0 is the armour in the first slot, and also what
// unreadable text gives.
int LevelManager::gConfig_getHujia_curr() {
    return readInt(kHujiaCurr);
}
void LevelManager::gConfig_setHujia_curr(int hujia) {
    writeInt(kHujiaCurr, hujia);
}
