// The player profile on a real data base file: the reset values, the currency rules, the
// keys chosen by index, the level list and its exact stored form, and the shipped seed.
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Random.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using testsupport::TempDir;

namespace {

// Runs the player profile on a real SQLite file in a temporary directory and checks both the
// values it returns and the text it stores. The fixture closes the global store and opens it on a
// fresh file before each test. Tests that judge the whole table usually close the store first and
// then read all rows over a separate read-only connection. Expected level lists are built by hand
// as text, so the list writer is not checked against itself. The last test skips the store and
// reads a copy of the shipped seed file.
std::vector<std::pair<std::string, std::string>> allRows(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // Ordering by key makes two snapshots comparable. SQLite's default text order compares
        // bytes, which agrees with std::sort on the expected pairs, so "Level_type" comes before
        // "cailiao_items_01".
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM data ORDER BY key;", -1, &statement,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // SQLite's text pointers are valid only until the next step, so both columns are
                // copied into strings at once.
                rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                  reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
            }
        }
        // When the prepare fails the statement stays null, and finalizing a null statement does
        // nothing.
        sqlite3_finalize(statement);
    }
    // The close is outside the success branch because SQLite normally hands back a connection even
    // when opening fails, and that one must be closed too.
    sqlite3_close(db);
    return rows;
}

// The stored form of a list whose entries all hold Star and Ispassed "0", except `changed`.
std::string expectedListJson(int count, int changed = 0, const char* star = "0",
                             const char* ispassed = "0") {
    // For count 1 the result is [{"Ispassed":"0","Level":"1","Star":"0"}] and a line feed: keys in
    // alphabetical order, no blanks, numbers as strings.
    std::string json = "[";
    for (int n = 1; n <= count; ++n) {
        // Entries count from 1, so the default 0 for `changed` matches none of them.
        bool isChanged = n == changed;
        json += std::string(n > 1 ? "," : "") + "{\"Ispassed\":\"" + (isChanged ? ispassed : "0") +
                "\",\"Level\":\"" + std::to_string(n) + "\",\"Star\":\"" +
                (isChanged ? star : "0") + "\"}";
    }
    return json + "]\n";
}

// Fields go in the order Level, Star, Ispassed, unlike the stored text. seedList(2, "3", "1")
// gives {"1","3","1"} and {"2","3","1"}.
std::vector<level_UIconfig> seedList(int count, const char* star, const char* ispassed) {
    std::vector<level_UIconfig> list;
    for (int n = 1; n <= count; ++n) {
        list.push_back({std::to_string(n), star, ispassed});
    }
    return list;
}

// Wraps a plain number for the setters that take a cell. Callers don't delete the cell; the
// fixture clears the autorelease pool after the test body, so it must not be kept beyond the test.
EncryptValueInt* cellOf(int value) {
    EncryptValueInt* cell = EncryptValueInt::create();
    cell->setValue(value);
    return cell;
}

// Gives each test an empty profile in its own file. The LevelManager is shared between tests, so a
// test's starting state has to come from the store opened here.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Closes a store that may still be open on another file before opening this test's file.
        localStorageFree();
        localStorageInit(path);
    }
    void TearDown() override {
        // The store is closed here, before the fixture's members are destroyed and the temporary
        // directory with them.
        localStorageFree();
        engine::AutoreleasePool::getInstance().clear();
    }
    // Returns the raw text from the store, so a test can tell what was written from what a getter
    // makes of it.
    std::string stored(const std::string& key) { return localStorageGetItem(key); }

    // Must be declared before `path`, whose initializer uses it; members are initialized in
    // declaration order.
    TempDir dir;
    const std::string path = dir.file("vantor.db3");
    LevelManager* profile = LevelManager::sharedLevelManager();
};

} // namespace

TEST_F(ProfileTest, ResetWritesEveryDefault) {
    // The old values differ from the defaults, so the test shows that the reset overwrites
    // existing rows as well as creating new ones.
    localStorageSetItem("level_renwuList_info", writeLevelList(seedList(60, "3", "1")));
    localStorageSetItem("money_jinbi", "123456");
    profile->gameReSet();

    std::vector<std::pair<std::string, std::string>> expected = {
        {"Level_type", "0"},
        {"State_curr_danmu", "0"},
        {"State_curr_hujia", "-1"},
        {"State_liaoji_current", "0"},
        {"cailiao_items_01", "1"},
        {"cailiao_items_02", "1"},
        {"cailiao_items_03", "1"},
        {"cailiao_items_04", "1"},
        {"complateLevel", "0"},
        {"currentHero", "1"},
        {"currentLevel", "1"},
        {"currentZhiXianLevel", "0"},
        {"danmu_locked_01", "1"},
        {"danmu_locked_02", "0"},
        {"danmu_locked_03", "0"},
        {"hero_dengji_01", "1"},
        {"hero_dengji_02", "11"},
        {"hero_dengji_03", "21"},
        {"hero_dengji_04", "31"},
        {"hero_dengji_05", "41"},
        {"hero_dengji_06", "11"},
        {"hero_dengji_07", "21"},
        {"hero_dengji_08", "31"},
        {"hero_dengji_09", "41"},
        {"hero_dengji_10", "51"},
        {"hero_locked_01", "1"},
        {"hero_locked_02", "0"},
        {"hero_locked_03", "0"},
        {"hero_locked_04", "0"},
        {"hero_locked_05", "0"},
        {"hero_locked_06", "0"},
        {"hero_locked_07", "0"},
        {"hero_locked_08", "0"},
        {"hero_locked_09", "0"},
        {"hero_locked_10", "0"},
        {"hero_xingji_01", "0"},
        {"hero_xingji_02", "1"},
        {"hero_xingji_03", "2"},
        {"hero_xingji_04", "3"},
        {"hero_xingji_05", "4"},
        {"hero_xingji_06", "1"},
        {"hero_xingji_07", "2"},
        {"hero_xingji_08", "3"},
        {"hero_xingji_09", "4"},
        {"hero_xingji_10", "5"},
        {"hujia_locked_01", "0"},
        {"hujia_locked_02", "0"},
        {"hujia_locked_03", "0"},
        {"item01_base", "10"},
        {"item01_used", "0"},
        {"item02_base", "10"},
        {"item02_used", "0"},
        {"item03_base", "10"},
        {"item03_used", "0"},
        {"item04_base", "10"},
        {"item04_used", "0"},
        {"level_renwuList_info", expectedListJson(60)},
        {"liaoji_chuzhan_01", "0"},
        {"liaoji_chuzhan_02", "0"},
        {"liaoji_chuzhan_03", "0"},
        {"liaoji_dengji_01", "1"},
        {"liaoji_dengji_02", "31"},
        {"liaoji_dengji_03", "41"},
        {"liaoji_locked_01", "0"},
        {"liaoji_locked_02", "0"},
        {"liaoji_locked_03", "0"},
        {"money_items_baodan", "3"},
        {"money_items_baoxiang", "0"},
        {"money_items_chongci", "3"},
        {"money_items_hudun", "3"},
        {"money_items_jihuo_max", "3"},
        {"money_items_yaoxiang", "3"},
        {"money_jinbi", "800"},
        {"money_tili", "80"},
        {"money_zuanshi", "80"},
        {"newuserguideType", "1"},
        {"planeColorType", "2"},
        {"resetFlag", "false"},
        {"task_zhixian_01", "0"},
        {"task_zhixian_02", "0"},
        {"task_zhixian_03", "0"},
        {"task_zhixian_04", "0"},
    };
    // Adds 10 planes times 4 tracks, 40 rows, from "hero_xunzhang_01_a" to "hero_xunzhang_10_d".
    // The plane number is padded to two digits; each key has 18 characters and fits the buffer.
    for (int plane = 1; plane <= 10; ++plane) {
        for (char track = 'a'; track <= 'd'; ++track) {
            char key[32];
            std::snprintf(key, sizeof key, "hero_xunzhang_%02d_%c", plane, track);
            expected.emplace_back(key, "1");
        }
    }
    // The generated rows were appended at the end, while allRows() returns them by key.
    std::sort(expected.begin(), expected.end());
    localStorageFree();
    // Every row of the file, and nothing else: no "preSetFlag", no empty key.
    EXPECT_EQ(allRows(path), expected);
}

TEST_F(ProfileTest, ResetValuesReadBackThroughTheProfile) {
    profile->gameReSet();
    // Planes 1 to 5 start at levels 1, 11, 21, 31, 41 and planes 6 to 10 at 11 to 51, so planes 3
    // and 8 sample both runs. Their stars follow as 2 and 3.
    EXPECT_EQ(profile->gConfig_returnHeroDengji(3)->getValue(), 21);
    EXPECT_EQ(profile->gConfig_returnHeroXingji(3)->getValue(), 2);
    EXPECT_EQ(profile->gConfig_returnHeroDengji(8)->getValue(), 31);
    EXPECT_EQ(profile->gConfig_returnHeroXingji(8)->getValue(), 3);
    for (int plane = 1; plane <= 10; ++plane) {
        EXPECT_EQ(profile->gConfig_returnHeroLocked(plane)->getValue(), plane == 1 ? 1 : 0);
    }
    EXPECT_EQ(profile->gConfig_returnCoin()->getValue(), 800);
    EXPECT_EQ(profile->gConfig_getHujia_curr(), -1);
    // Wingman slots count from 0, unlike planes: slot 2 reads "liaoji_dengji_03", which the reset
    // sets to 41.
    EXPECT_EQ(profile->gConfig_getLiaoji_level(2), 41);
}

// The victory screen stores stars in the list's entries: a store without a (whole) list gets
// the missing entries from the reset. Entries that exist keep their "Level" text; those past
// the 60 main levels are left as they are.
TEST_F(ProfileTest, ResetCompletesTheLevelListToTheSixtyMainLevels) {
    // The Level text "two" shows that the reset goes by an entry's position and not by its Level,
    // which it must leave untouched.
    std::vector<level_UIconfig> three = {{"1", "3", "1"}, {"two", "2", "1"}, {"3", "1", "1"}};
    std::vector<level_UIconfig> sixtyTwo = seedList(62, "3", "1");
    std::vector<level_UIconfig> threeCleared = {
        {"1", "0", "0"}, {"two", "0", "0"}, {"3", "0", "0"}};
    std::vector<level_UIconfig> expectedFromThree = threeCleared;
    // Three entries exist, so the reset has to append 57, numbered 4 to 60.
    for (int n = 4; n <= 60; ++n) {
        expectedFromThree.push_back({std::to_string(n), "0", "0"});
    }
    // Only the first 60 of the 62 entries are cleared; 61 and 62 keep their three stars and passed
    // mark.
    std::vector<level_UIconfig> expectedFromSixtyTwo = seedList(60, "0", "0");
    expectedFromSixtyTwo.push_back({"61", "3", "1"});
    expectedFromSixtyTwo.push_back({"62", "3", "1"});
    struct Case {
        const char* name;
        std::optional<std::string> stored; // none: no list at all
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"absent", std::nullopt, expectedListJson(60)},
        {"not a list", "{\"Level\":\"1\"}", expectedListJson(60)},
        {"empty list", "[]", expectedListJson(60)},
        {"three entries", writeLevelList(three), writeLevelList(expectedFromThree)},
        {"sixty-two entries", writeLevelList(sixtyTwo), writeLevelList(expectedFromSixtyTwo)},
    };
    testsupport::LogCapture log; // the broken list is logged
    for (const Case& c : cases) {
        // Removes the list left by the previous case, so that a case without stored text really
        // starts with none.
        localStorageRemoveItem("level_renwuList_info");
        if (c.stored) {
            localStorageSetItem("level_renwuList_info", *c.stored);
        }
        profile->gameReSet();
        EXPECT_EQ(stored("level_renwuList_info"), c.expected) << c.name;
    }
}

// The reset is one transaction: a write the file refuses half-way (a trigger stands in for a
// full disk) leaves every value as it was, "resetFlag" included, so the next start tries again.
TEST_F(ProfileTest, AResetThatCannotBeStoredLeavesTheOldProfileWhole) {
    // Each of these three differs from its default (800, "0" and "false"), so a partly applied
    // reset would show in the comparison.
    localStorageSetItem("money_jinbi", "1234");
    localStorageSetItem("hero_locked_05", "1");
    localStorageSetItem("resetFlag", "x");
    localStorageFree();
    // The snapshot is taken before the trigger is added and with the store closed, so it holds
    // exactly the three rows above.
    const auto before = allRows(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // ABORT undoes only the failing insert and leaves earlier writes of the open transaction in
    // place. The old values therefore survive only if the reset itself rolls back. The trigger
    // fires because "money_tili" has no row yet and must be inserted.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON data WHEN NEW.key='money_tili' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The store is reopened on the same file, now with the trigger in it.
    localStorageInit(path);
    {
        testsupport::LogCapture log;
        profile->gameReSet();
        EXPECT_TRUE(log.contains("the profile reset was not stored")) << log.lines.size();
    }
    localStorageFree();
    // The trigger is still in the file but doesn't disturb this, since allRows() reads only the
    // data table.
    EXPECT_EQ(allRows(path), before);
}

TEST_F(ProfileTest, PresetWritesOnlyItsFlag) {
    // The preset is separate from the reset: it stores its own flag and no profile values, just as
    // the reset leaves "preSetFlag" out.
    profile->preLoadSql();
    localStorageFree();
    EXPECT_EQ(allRows(path),
              (std::vector<std::pair<std::string, std::string>>{{"preSetFlag", "false"}}));
}

TEST_F(ProfileTest, IntegersReadWithAtoiSemantics) {
    struct Case {
        std::string text;
        int value;
    };
    // Leading blanks and a sign are accepted, and reading ends at the first character that is not
    // a digit: "3.9" gives 3 and "0x10" gives 0. C leaves atoi undefined for numbers that don't
    // fit; here they must clamp to the int limits.
    const std::vector<Case> cases = {
        {"42", 42},
        {"-1", -1},
        {"12abc", 12},
        {"abc12", 0},
        {"", 0},
        {"  7", 7},
        {"+5", 5},
        {"3.9", 3},
        {"0x10", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        localStorageSetItem("currentLevel", c.text);
        EXPECT_EQ(profile->gConfig_getCurrentLevel(), c.value) << '"' << c.text << '"';
    }
    // A missing row reads as 0, the same as an empty text, so a getter can't tell the two apart.
    localStorageRemoveItem("currentLevel");
    EXPECT_EQ(profile->gConfig_getCurrentLevel(), 0);
    profile->gConfig_setCurrentLevel(-7);
    EXPECT_EQ(stored("currentLevel"), "-7");
}

TEST_F(ProfileTest, StaminaCapsOnlyWhenAdding) {
    struct Case {
        int start;
        int delta; // > 0 adds, < 0 spends -delta
        bool accepted;
        int after;
    };
    // 95 plus 10 would be 105 and is cut to 100. 150 plus 1 also ends at 100, so adding can lower
    // a balance that was above the cap. Spending 6 from 5 is refused and leaves 5, while spending
    // 5 from 5 succeeds and leaves 0.
    const std::vector<Case> cases = {
        {95, 10, true, 100}, {150, 1, true, 100}, {40, 20, true, 60},
        {5, -6, false, 5},   {5, -5, true, 0},    {80, -20, true, 60},
    };
    for (const Case& c : cases) {
        profile->gConfig_setTiLi(cellOf(c.start));
        // Adding reports no result, so it counts as accepted.
        bool accepted = true;
        if (c.delta > 0) {
            profile->gConfig_addTiLi(c.delta);
        } else {
            // The spending call takes a positive amount, hence the sign change.
            accepted = profile->gConfig_minTiLi(-c.delta);
        }
        EXPECT_EQ(accepted, c.accepted) << c.start << " " << c.delta;
        EXPECT_EQ(profile->gConfig_returnTiLi()->getValue(), c.after) << c.start << " " << c.delta;
    }
    // The setter stores the number as given; the cap belongs to adding alone.
    profile->gConfig_setTiLi(cellOf(150));
    EXPECT_EQ(stored("money_tili"), "150");
}

TEST_F(ProfileTest, CurrenciesAddUnboundedAndRefuseOverdrafts) {
    // A local copy of the pointer lets the lambdas capture it by value instead of capturing the
    // fixture.
    LevelManager* p = profile;
    // One row of accessors per currency lets the same steps run on all three, which have separate
    // methods but must follow the same rules.
    struct Currency {
        const char* key;
        std::function<EncryptValueInt*()> get;
        std::function<void(EncryptValueInt*)> set;
        std::function<void(int)> add;
        std::function<bool(int)> min;
    };
    const std::vector<Currency> currencies = {
        {"money_jinbi", [p] { return p->gConfig_returnCoin(); },
         [p](EncryptValueInt* cell) { p->gConfig_setCoin(cell); },
         [p](int n) { p->gConfig_addCoin(n); }, [p](int n) { return p->gConfig_minCoin(n); }},
        {"money_zuanshi", [p] { return p->gConfig_returnCrystal(); },
         [p](EncryptValueInt* cell) { p->gConfig_setCrystal(cell); },
         [p](int n) { p->gConfig_addCrystal(n); }, [p](int n) { return p->gConfig_minCrystal(n); }},
        {"money_items_baoxiang", [p] { return p->gConfig_returnBaoXiang(); },
         [p](EncryptValueInt* cell) { p->gConfig_setBaoXiang(cell); },
         [p](int n) { p->gConfig_addBaoXiang(n); },
         [p](int n) { return p->gConfig_minBaoXiang(n); }},
    };
    for (const Currency& c : currencies) {
        c.set(cellOf(800));
        EXPECT_EQ(stored(c.key), "800") << c.key;
        // One more than the balance is refused and nothing is written. The exact balance is
        // accepted below and leaves 0, so the limit itself can be spent.
        EXPECT_FALSE(c.min(801)) << c.key;
        EXPECT_EQ(stored(c.key), "800") << c.key;
        EXPECT_TRUE(c.min(800)) << c.key;
        EXPECT_EQ(c.get()->getValue(), 0) << c.key;
        c.add(1000000);
        EXPECT_EQ(stored(c.key), "1000000") << c.key;
        // Additions stop at the int range instead of wrapping to a negative balance.
        c.add(INT_MAX);
        EXPECT_EQ(c.get()->getValue(), INT_MAX) << c.key;
    }
}

TEST_F(ProfileTest, CellHoldsNoPlainValueAndStoresIt) {
    // Whatever the cell draws from the random generator becomes repeatable. With a changing seed
    // the hidden form could now and then contain the bytes of 800 by chance.
    engine::random::seed(7);
    EncryptValueInt* cell = EncryptValueInt::create();
    cell->setValue(800);
    EXPECT_EQ(cell->getValue(), 800);
    int plain = 800;
    const auto* bytes = reinterpret_cast<const unsigned char*>(cell);
    // Checks each byte offset, not just aligned ones, and stops where a whole int no longer fits
    // in the object. It covers the cell's own bytes, not memory the cell might point to.
    for (size_t offset = 0; offset + sizeof plain <= sizeof(EncryptValueInt); ++offset) {
        EXPECT_NE(std::memcmp(bytes + offset, &plain, sizeof plain), 0) << offset;
    }
    cell->setValue(-5);
    EXPECT_EQ(cell->getValue(), -5);
    // The store gets the readable number, not the hidden form the cell keeps in memory.
    profile->gConfig_setCoin(cell);
    EXPECT_EQ(stored("money_jinbi"), "-5");
    EXPECT_EQ(EncryptValueInt::create()->getValue(), 0);
}

TEST_F(ProfileTest, CountersStocksAndWingmanLevelsStepByOne) {
    profile->gameReSet();
    // Starting from the reset values, two uses take item 2 from 0 to 2, one step takes the base of
    // item 4 from 10 to 9, slot 1 raises "liaoji_dengji_02" from 31 to 32, and adding 2 under
    // index 13 takes "cailiao_items_03" from 1 to 3.
    profile->gConfig_setItemsUsed_once(2);
    profile->gConfig_setItemsUsed_once(2);
    profile->gConfig_setItemsBased_once(4);
    profile->gConfig_Liaoji_levelup(1);
    profile->gConfig_addWuPinItems(2, 13);
    EXPECT_EQ(stored("item02_used"), "2");
    EXPECT_EQ(stored("item04_base"), "9");
    EXPECT_EQ(stored("liaoji_dengji_02"), "32");
    EXPECT_EQ(stored("cailiao_items_03"), "3");
    EXPECT_EQ(profile->gConfig_returnItemsUsed(1)->getValue(), 0);
}

// The battle spends items picked up in the fight that were never stored; the stock stops at 0.
TEST_F(ProfileTest, SpendingStockNeverStoresANegativeCount) {
    // Index 2 stands for "money_items_baodan". The setter takes the cell and then the index; the
    // spending call takes the amount and then the index.
    profile->gConfig_setWuPinItems(cellOf(1), 2);
    EXPECT_TRUE(profile->gConfig_minWuPinItems(1, 2));
    EXPECT_EQ(stored("money_items_baodan"), "0");
    // Spending from an empty stock still returns true and leaves 0, unlike the currencies, which
    // refuse an overdraft.
    EXPECT_TRUE(profile->gConfig_minWuPinItems(1, 2));
    EXPECT_EQ(profile->gConfig_returnWuPinItems(2)->getValue(), 0);
}

TEST_F(ProfileTest, KeysChosenByIndex) {
    struct Case {
        std::string key;
        std::string expected;
    };
    // Each group is tried at its edges. Planes run from 1 to 10, tracks from 1 to 4 for 'a' to
    // 'd', and items from 1 to 4. Stock indexes have two ranges, 1 to 5 and 11 to 14; 6 and 10, at
    // the ends of the gap, give an empty key.
    const std::vector<Case> cases = {
        {profile->whichHelperLocked(1), "hero_locked_01"},
        {profile->whichHelperLocked(10), "hero_locked_10"},
        {profile->whichHelperLocked(0), ""},
        {profile->whichHelperLocked(11), ""},
        {profile->whichHelperDengJi(7), "hero_dengji_07"},
        {profile->whichHelperDengJi(-1), ""},
        {profile->whichHelperXingJi(10), "hero_xingji_10"},
        {profile->whichHelperXingJi(11), ""},
        {profile->whichHelperXunzhang(1, 1), "hero_xunzhang_01_a"},
        {profile->whichHelperXunzhang(10, 4), "hero_xunzhang_10_d"},
        {profile->whichHelperXunzhang(1, 0), ""},
        {profile->whichHelperXunzhang(1, 5), ""},
        {profile->whichHelperXunzhang(11, 1), ""},
        {profile->whichHelperItemsUsed(1), "item01_used"},
        {profile->whichHelperItemsUsed(4), "item04_used"},
        {profile->whichHelperItemsUsed(5), ""},
        {profile->whichHelperItemsBased(4), "item04_base"},
        {profile->whichHelperItemsBased(0), ""},
        {profile->whichHelperWuPinItems(1), "money_items_jihuo_max"},
        {profile->whichHelperWuPinItems(2), "money_items_baodan"},
        {profile->whichHelperWuPinItems(3), "money_items_hudun"},
        {profile->whichHelperWuPinItems(4), "money_items_chongci"},
        {profile->whichHelperWuPinItems(5), "money_items_yaoxiang"},
        {profile->whichHelperWuPinItems(11), "cailiao_items_01"},
        {profile->whichHelperWuPinItems(14), "cailiao_items_04"},
        {profile->whichHelperWuPinItems(6), ""},
        {profile->whichHelperWuPinItems(10), ""},
        {profile->whichHelperWuPinItems(15), ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The case number is printed because many rows expect the same empty key and could not be
        // told apart by their text.
        EXPECT_EQ(cases[i].key, cases[i].expected) << "case " << i;
    }
}

TEST_F(ProfileTest, ZeroBasedSlotsPickTheirKeys) {
    // Rows are written by key and read by slot: slot n belongs to the key ending in n + 1, so slot
    // 2 is "_03".
    localStorageSetItem("liaoji_dengji_03", "41");
    localStorageSetItem("danmu_locked_01", "1");
    localStorageSetItem("hujia_locked_02", "1");
    localStorageSetItem("liaoji_chuzhan_01", "1");
    EXPECT_EQ(profile->gConfig_getLiaoji_level(2), 41);
    EXPECT_EQ(profile->gConfig_getDanmu_Lock(0), 1);
    EXPECT_EQ(profile->gConfig_getHujia_Lock(1), 1);
    EXPECT_EQ(profile->gConfig_getLiaoji_ShangChang(0), 1);
    profile->gConfig_setLiaoji_Lock(2, 1);
    EXPECT_EQ(stored("liaoji_locked_03"), "1");
}

// An index with no key neither reads the store nor writes to it, even when an old data base
// holds a value under the empty key or the next key.
TEST_F(ProfileTest, IndexOutOfRangeReadsZeroAndWritesNothing) {
    // These are the rows an unchecked index would reach: the empty key, slot 3 as "_04" and plane
    // 11. They hold 5, so a wrong read would return 5 instead of 0.
    localStorageSetItem("", "5");
    localStorageSetItem("liaoji_dengji_04", "5");
    localStorageSetItem("hero_locked_11", "5");
    const auto before = allRows(path);

    std::vector<std::string> logged;
    // The sink keeps a reference to `logged`, so it has to be removed before the vector goes out
    // of scope.
    engine::setLogSink([&logged](const std::string& line) { logged.push_back(line); });
    EXPECT_EQ(profile->gConfig_getLiaoji_level(3), 0);
    EXPECT_EQ(profile->gConfig_getLiaoji_Lock(-1), 0);
    EXPECT_EQ(profile->gConfig_getDanmu_Lock(3), 0);
    EXPECT_EQ(profile->gConfig_getHujia_Lock(3), 0);
    EXPECT_EQ(profile->gConfig_returnHeroLocked(11)->getValue(), 0);
    EXPECT_EQ(profile->gConfig_returnHeroXunZhang(1, 5)->getValue(), 0);
    EXPECT_EQ(profile->gConfig_returnWuPinItems(6)->getValue(), 0);
    EXPECT_EQ(profile->gConfig_returnItemsUsed(0)->getValue(), 0);
    // Reading with a bad index is silent; only attempts to store are logged.
    EXPECT_TRUE(logged.empty());

    profile->gConfig_setLiaoji_level(3, 9);
    profile->gConfig_Liaoji_levelup(3);
    profile->gConfig_setDanmu_Lock(3, 1);
    profile->gConfig_setHujia_Lock(-1, 1);
    profile->gConfig_setLiaoji_ShangChang(3, 1);
    profile->gConfig_setHeroLocked(cellOf(1), 11);
    profile->gConfig_setHeroDengji(cellOf(1), 0);
    profile->gConfig_setHeroXingji(cellOf(1), 0);
    profile->gConfig_setHeroXunZhang(cellOf(1), 1, 0);
    profile->gConfig_setItemsUsed_once(5);
    profile->gConfig_setItemsBased(cellOf(1), 5);
    // The amount comes first here: this adds 3 under index 6, which has no key.
    profile->gConfig_addWuPinItems(3, 6);
    profile->gConfig_setWuPinItems(cellOf(3), 0);
    EXPECT_FALSE(profile->gConfig_minWuPinItems(1, 6));
    engine::setLogSink(nullptr);

    // The fourteen calls above log one line each. That includes the level-up, which both reads and
    // writes, and the refused spend.
    EXPECT_EQ(logged.size(), 14u);
    for (const std::string& line : logged) {
        EXPECT_EQ(line, "LevelManager: index out of range, value not stored");
    }
    localStorageFree();
    EXPECT_EQ(allRows(path), before);
}

TEST_F(ProfileTest, LevelListIsStoredInTheCompactForm) {
    localStorageSetItem("level_renwuList_info", writeLevelList(seedList(60, "0", "0")));
    EXPECT_EQ(stored("level_renwuList_info"), expectedListJson(60));
    // Entry numbers count from 1, so 5 changes the entry at position 4 and no other.
    profile->setLevel_renwuList_info(5, "3", "1");
    EXPECT_EQ(stored("level_renwuList_info"), expectedListJson(60, 5, "3", "1"));

    std::vector<level_UIconfig> list = profile->getLevel_renwuList_info();
    // Must stop the test on a wrong size, because the loop below indexes up to position 59.
    ASSERT_EQ(list.size(), 60u);
    for (int n = 1; n <= 60; ++n) {
        const level_UIconfig& entry = list[n - 1];
        EXPECT_EQ(entry.Level, std::to_string(n));
        EXPECT_EQ(entry.Star, n == 5 ? "3" : "0");
        EXPECT_EQ(entry.Ispassed, n == 5 ? "1" : "0");
    }
    // Entries outside the list change nothing.
    for (int n : {0, -1, 61}) {
        // 0 and 61 lie just outside the valid range of 1 to 60.
        profile->setLevel_renwuList_info(n, "2", "1");
        EXPECT_EQ(stored("level_renwuList_info"), expectedListJson(60, 5, "3", "1")) << n;
    }
    EXPECT_EQ(writeLevelList({}), "[]\n");
}

TEST_F(ProfileTest, BrokenLevelListsReadAsWellAsTheyCan) {
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::vector<std::string>> entries; // Level, Star, Ispassed
    };
    // Damage to the text as a whole gives an empty list, while damage inside an element costs only
    // the affected fields. The bare 1 becomes an entry with three empty fields, so later entries
    // keep their positions. The number 2 reads as "2" and true as "true"; a missing field, an
    // array or an object reads as an empty string.
    const std::vector<Case> cases = {
        {"absent", "", {}},
        {"not JSON", "{{{", {}},
        {"an object", "{\"Level\":\"1\"}", {}},
        {"a number", "7", {}},
        {"too deep", std::string(5000, '[') + std::string(5000, ']'), {}},
        {"mixed elements",
         "[1,{\"Level\":2,\"Star\":\"3\"},{\"Level\":[1],\"Star\":{},\"Ispassed\":true}]",
         {{"", "", ""}, {"2", "3", ""}, {"", "", "true"}}},
    };
    std::vector<std::string> logged;
    engine::setLogSink([&logged](const std::string& line) { logged.push_back(line); });
    for (const Case& c : cases) {
        localStorageSetItem("level_renwuList_info", c.json);
        std::vector<level_UIconfig> list = profile->getLevel_renwuList_info();
        ASSERT_EQ(list.size(), c.entries.size()) << c.name;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].Level, c.entries[i][0]) << c.name << " " << i;
            EXPECT_EQ(list[i].Star, c.entries[i][1]) << c.name << " " << i;
            EXPECT_EQ(list[i].Ispassed, c.entries[i][2]) << c.name << " " << i;
        }
        // The setter reads the list again, which logs an invalid text a second time. Those lists
        // come out empty, so there is no entry 1 to change.
        profile->setLevel_renwuList_info(1, "1", "1");
    }
    engine::setLogSink(nullptr);
    // The last list had three entries, so the write went through.
    EXPECT_EQ(profile->getLevel_renwuList_info()[0].Star, "1");
    // The empty text of the first case counts as no list and isn't logged, and the mixed list is
    // valid JSON, so neither adds to the count.
    EXPECT_EQ(logged.size(), 8u); // each of the four invalid texts, read twice
}

TEST(SeedDataBase, HoldsOnlyTheLevelList) {
    TempDir dir;
    const std::string copy = dir.file("vantor.db3");
    // Works on a copy, so that opening the data base can't leave traces beside the shipped file.
    std::filesystem::copy_file(std::string(VANTOR_TEST_ASSETS) + "/vantor.db3", copy);
    auto rows = allRows(copy);
    // Also catches a file that can't be opened or has no data table, since allRows() then returns
    // no rows.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, "level_renwuList_info");
    // The seed must match, byte for byte, the list a reset writes: 60 entries without stars or
    // passed marks.
    EXPECT_EQ(rows[0].second, expectedListJson(60));
}
