// The configuration tables and level files as the battle reads them: real files in a
// temporary asset folder, the profile on a real data base file.
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "base/AutoreleasePool.h"
#include "core/FileUtils.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// The source folder comes in from the build as a macro, so the fixture is found outside the
// temporary asset folder and has to be copied in, or passed as text, by the test that needs it.
const std::string kTiledLevel =
    std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/tiled/level_saved_by_tiled.json";

// A placement in the object form of the properties, with every property a JSON string.
std::string placement(const char* id, double x, double y, const char* health = "100") {
    // The texts are pasted in without escaping, so id and health must hold no quote or backslash.
    // std::to_string writes six decimals, so y 10 appears as 10.000000, a JSON real.
    return std::string("{\"x\":") + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"properties\":{\"enemyID\":\"" + id +
           "\",\"enemyColor\":\"2\",\"AIAction\":\"4\",\"BulletAction\":\"3\",\"Health\":\"" +
           health + "\",\"Attack\":\"7\",\"ItemsGrade\":\"5\",\"distance\":\"0\"}}";
}

std::string wave(const char* name, const std::vector<std::string>& objects) {
    std::string json = std::string("{\"name\":\"") + name + "\",\"objects\":[";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The comma goes before every element but the first, so an empty list still gives a valid
        // empty array.
        json += (i ? "," : "") + objects[i];
    }
    return json + "]}";
}

// Takes finished wave texts and joins them in the order given, which is the order the layers are
// expected in after loading.
std::string level(const std::vector<std::string>& layers) {
    std::string json = "{\"layers\":[";
    for (std::size_t i = 0; i < layers.size(); ++i) {
        json += (i ? "," : "") + layers[i];
    }
    return json + "]}";
}

// Collects the y texts in stored order, so one comparison checks both the sort and the number of
// placements.
std::vector<std::string> ys(const info_LayersNode& layer) {
    std::vector<std::string> out;
    for (const info_objectsNode& node : layer.objects) {
        out.push_back(node.y);
    }
    return out;
}

// Each test writes its tables into its own temporary folder, runs a binding of the shared level
// manager and then reads the manager's public tables. Since those tables outlive the test, SetUp
// plants stale values in some of them and TearDown empties them all.
class StorageTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        localStorageFree();
        localStorageInit(dir.file("vantor.db3"));
        // The temporary folder is the only search path, so a table that a test does not write is
        // really missing and cannot be found among the game's own assets.
        files->setSearchPaths({dir.path()});
        // Tables left by an earlier test must not hide a binding that fills nothing.
        manager->layers.assign(1, info_LayersNode{"stale", "", {}});
        // No level in these tests has 42 enemies, so this value afterwards means the binding did
        // not set the total.
        manager->enemyTotal = 42;
    }
    void TearDown() override {
        // The manager outlives the test: leave no table behind for the suites that follow.
        manager->layers.clear();
        manager->heroProperties.clear();
        for (auto* medals : {&manager->xunzhang_a, &manager->xunzhang_b, &manager->xunzhang_c,
                             &manager->xunzhang_d}) {
            medals->clear();
        }
        manager->actionLayers.clear();
        manager->bulletLayers.clear();
        manager->heroUIconfig.clear();
        manager->enemyTotal = 0;
        files->setSearchPaths(savedPaths);
        localStorageFree();
        // No frames run in this suite to drain the pool, so autoreleased objects, such as the
        // cells made for the profile, are released here.
        engine::AutoreleasePool::getInstance().clear();
    }
    // Writing the same name again replaces the text, which lets a table of cases reuse one file
    // name.
    void asset(const std::string& name, const std::string& text) {
        testsupport::writeFile(dir.file(name), text);
    }
    // Type 1 selects the main levels, so n leads to wavNN.json with two digits: 5 reads
    // wav05.json.
    void playMainLevel(int n) {
        manager->gConfig_setLevelType(1);
        manager->gConfig_setCurrentLevel(n);
    }

    TempDir dir;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Members are initialised in declaration order, so files is ready here, and this runs before
    // SetUp replaces the paths. Moving it above files would read an unset pointer.
    std::vector<std::string> savedPaths = files->getSearchPaths();
    LevelManager* manager = LevelManager::sharedLevelManager();
};

} // namespace

// --- Level files ---------------------------------------------------------------------------

TEST_F(StorageTablesTest, LevelTypeAndNumberChooseTheFile) {
    asset("wav03.json", "main three");
    asset("wav12.json", "main twelve");
    asset("zhixianwav04.json", "side four");
    struct Case {
        int type, main, side;
        const char* text;
    };
    // Both numbers are set in every row to show that the type decides which one counts: with main
    // 3 and side 4, type 1 reads wav03.json and type 2 reads zhixianwav04.json. Types 0 and 3
    // match no file and give an empty text.
    const std::vector<Case> cases = {
        {1, 3, 4, "main three"}, {1, 12, 1, "main twelve"},
        {2, 3, 4, "side four"},  {0, 3, 4, ""},
        {3, 3, 4, ""},           {1, 7, 4, ""}, // no wav07.json
    };
    for (const Case& c : cases) {
        manager->gConfig_setLevelType(c.type);
        manager->gConfig_setCurrentLevel(c.main);
        manager->gConfig_setCurrentZhiXianLevel(c.side);
        EXPECT_EQ(manager->readJsonToVector(), c.text)
            << "type " << c.type << " main " << c.main << " side " << c.side;
    }
}

TEST_F(StorageTablesTest, FileReadKeepsEveryByteAndRefusesALeadingZeroByte) {
    // The length is passed because a string built from the bare literal would stop at the zero
    // byte and hold only "ab".
    asset("wav01.json", std::string("ab\0cd\n", 6));
    asset("wav02.json", std::string("\0{}", 3));
    playMainLevel(1);
    EXPECT_EQ(manager->readJsonToVector(), std::string("ab\0cd\n", 6));
    playMainLevel(2);
    // The file has three bytes, but a zero byte in first place makes the whole read count as
    // empty; the zero byte in the middle of the other file is kept.
    EXPECT_EQ(manager->readJsonToVector(), "");
}

TEST_F(StorageTablesTest, LevelSavedByTiledLoadsInPlayOrder) {
    asset("wav05.json", testsupport::readFile(kTiledLevel));
    playMainLevel(5);
    // Counts from an earlier play are put in so that the zeros checked at the end prove that
    // loading a level resets them.
    manager->killedCount = 4;
    manager->passedCount = 6;
    manager->jsonBinding();

    ASSERT_EQ(manager->layers.size(), 3u);
    const info_LayersNode& enemies = manager->layers[0];
    EXPECT_EQ(enemies.name, "1");
    EXPECT_EQ(enemies.file, "");
    // Placements are ordered by y within their layer, lowest first, while the layers themselves
    // stay in file order: the names below run 1, 3, 2.
    EXPECT_EQ(ys(enemies), (std::vector<std::string>{"300", "600", "900"}));
    const info_objectsNode& first = enemies.objects[0];
    EXPECT_EQ(first.enemyID, "2");
    EXPECT_EQ(first.enemyColor, "3");
    EXPECT_EQ(first.AIAction, "3");
    EXPECT_EQ(first.BulletAction, "2");
    EXPECT_EQ(first.Health, "120");
    EXPECT_EQ(first.Attack, "10");
    EXPECT_EQ(first.ItemsGrade, "1");
    EXPECT_EQ(first.distance, "0");
    EXPECT_EQ(first.x, "300");

    // The file layer keeps its file and none of its objects.
    EXPECT_EQ(manager->layers[1].name, "3");
    EXPECT_EQ(manager->layers[1].file, "effect/warning.png");
    EXPECT_TRUE(manager->layers[1].objects.empty());

    const info_LayersNode& boss = manager->layers[2];
    EXPECT_EQ(boss.name, "2");
    ASSERT_EQ(boss.objects.size(), 1u);
    // Numbers arrive as JSON numbers here but are stored as texts like the rest, without added
    // decimals.
    EXPECT_EQ(boss.objects[0].Health, "2000");  // typed int
    EXPECT_EQ(boss.objects[0].distance, "1.5"); // typed float
    EXPECT_EQ(boss.objects[0].enemyID, "53");

    // Two enemies in the first wave (the missile does not count) and the boss.
    EXPECT_EQ(manager->enemyTotal, 3);
    EXPECT_EQ(manager->killedCount, 0);
    EXPECT_EQ(manager->passedCount, 0);
}

TEST_F(StorageTablesTest, PropertyValuesOfEveryJsonKindBecomeTexts) {
    // Both property forms, with values a hand-edited file may hold.
    asset("wav01.json",
          R"({"layers":[{"name":"1","objects":[
               {"x":12.5,"y":1234567,"properties":{"enemyID":3,"enemyColor":true,
                "AIAction":null,"BulletAction":[1],"Health":{"a":1},"Attack":0.1234567}},
               {"x":"7","properties":[{"name":"enemyID","value":false},
                {"name":"Health","type":"int","value":-40},{"value":"nameless"},
                {"name":"Attack","value":"9"},"junk"]}]}]})");
    playMainLevel(1);
    manager->jsonBinding();

    ASSERT_EQ(manager->layers.size(), 1u);
    ASSERT_EQ(manager->layers[0].objects.size(), 2u);
    // The placement without "y" reads as 0 and so comes first.
    const info_objectsNode& tiled = manager->layers[0].objects[0];
    EXPECT_EQ(tiled.x, "7");
    EXPECT_EQ(tiled.y, "");
    EXPECT_EQ(tiled.enemyID, "false");
    EXPECT_EQ(tiled.Health, "-40");
    // The entry without a name and the bare text in the list are passed over, and the valid entry
    // between them is still read.
    EXPECT_EQ(tiled.Attack, "9");
    // A property the file does not give is an empty text, not "0".
    EXPECT_EQ(tiled.ItemsGrade, "");

    const info_objectsNode& plain = manager->layers[0].objects[1];
    EXPECT_EQ(plain.x, "12.5");
    // Reals are written with six significant digits, so 1234567 loses its last digit and turns to
    // exponent form; 0.1234567 below becomes 0.123457 in the same way.
    EXPECT_EQ(plain.y, "1.23457e+06");
    EXPECT_EQ(plain.enemyID, "3");
    EXPECT_EQ(plain.enemyColor, "true");
    // Null, arrays and objects have no text form here and give an empty text, the same as a
    // property that is absent.
    EXPECT_EQ(plain.AIAction, "");
    EXPECT_EQ(plain.BulletAction, "");
    EXPECT_EQ(plain.Health, "");
    EXPECT_EQ(plain.Attack, "0.123457");
    EXPECT_EQ(plain.distance, "");
    // Both placements count although their ids are "false" and "3": the total does not ask whether
    // an id makes sense.
    EXPECT_EQ(manager->enemyTotal, 2);
}

TEST_F(StorageTablesTest, WholeNumbersPastIntAndInt64BecomeTextsWithoutAFault) {
    asset("wav01.json",
          R"({"layers":[{"name":99999999999999999999,"objects":[
               {"x":18446744073709551615,"y":-9223372036854775808,"properties":{
                "enemyID":4294967297,"Health":1e308}}]}]})");
    playMainLevel(1);
    manager->jsonBinding();

    ASSERT_EQ(manager->layers.size(), 1u);
    // The number is past the unsigned 64-bit range, so it can only be held as a double, and it is
    // printed as one.
    EXPECT_EQ(manager->layers[0].name, "1e+20");
    ASSERT_EQ(manager->layers[0].objects.size(), 1u);
    const info_objectsNode& node = manager->layers[0].objects[0];
    // The largest unsigned and the lowest signed 64-bit values, for x and y, go through the same
    // six-digit form instead of wrapping.
    EXPECT_EQ(node.x, "1.84467e+19");
    EXPECT_EQ(node.y, "-9.22337e+18");
    // 4294967297 is 2 to the power 32 plus 1. Cut to 32 bits it would read as enemy "1"; the text
    // shows that the full value was used.
    EXPECT_EQ(node.enemyID, "4.29497e+09");
    EXPECT_EQ(node.Health, "1e+308");
    EXPECT_EQ(manager->enemyTotal, 1);
}

TEST_F(StorageTablesTest, BrokenLevelFilesGiveAnEmptyOrPartialLevel) {
    struct Case {
        const char* what;
        const char* text; // null: no file at all
        std::size_t layers;
        int enemies;
    };
    // The rows fall into two groups. A file that cannot be parsed, or whose root or layers have
    // the wrong kind, gives no layers at all. A wrong part inside a good file gives a blank
    // element in its place: the placement written as 3 is kept with empty texts and counts as one
    // enemy. The value 1e400 is well-formed JSON, yet it does not fit a double and so the whole
    // file is refused.
    const std::vector<Case> cases = {
        {"missing file", nullptr, 0, 0},
        {"empty file", "", 0, 0},
        {"not JSON", "{\"layers\":[", 0, 0},
        {"trailing text", "{\"layers\":[]} x", 0, 0},
        {"root is an array", "[{\"name\":\"1\"}]", 0, 0},
        {"layers is an object", "{\"layers\":{\"name\":\"1\"}}", 0, 0},
        {"layer is a number", "{\"layers\":[5]}", 1, 0},
        {"objects is a text", "{\"layers\":[{\"name\":\"1\",\"objects\":\"x\"}]}", 1, 0},
        {"placement is a number", "{\"layers\":[{\"name\":\"1\",\"objects\":[3]}]}", 1, 1},
        {"properties is a text",
         "{\"layers\":[{\"name\":\"1\",\"objects\":[{\"properties\":\"p\"}]}]}", 1, 1},
        {"file layer with a numeric file", "{\"layers\":[{\"properties\":{\"file\":3}}]}", 1, 0},
        {"number past double", "{\"layers\":[{\"name\":1e400}]}", 0, 0},
    };
    playMainLevel(9);
    for (const Case& c : cases) {
        // A new capture for each row, so a message logged for an earlier row cannot satisfy this
        // one.
        LogCapture log;
        if (c.text == nullptr) {
            // The result is ignored, since in the first row there is no file to remove.
            std::remove(dir.file("wav09.json").c_str());
        } else {
            asset("wav09.json", c.text);
        }
        // Two blank layers and a false total stand in for an earlier level: a refused file must
        // clear them, not leave them in play.
        manager->layers.assign(2, info_LayersNode{});
        manager->enemyTotal = 42;
        manager->jsonBinding();
        EXPECT_EQ(manager->layers.size(), c.layers) << c.what;
        EXPECT_EQ(manager->enemyTotal, c.enemies) << c.what;
        // Only a file that gives no layers has to be named in the log; a partly usable level is
        // not checked for a message.
        if (c.layers == 0) {
            EXPECT_TRUE(log.contains("wav09.json")) << c.what;
        }
    }
}

TEST_F(StorageTablesTest, SecondLoadReplacesTheFirstLevel) {
    asset("wav01.json", level({wave("1", {placement("1", 0, 10), placement("1", 0, 20)}),
                               wave("2", {placement("50", 0, 5)})}));
    asset("zhixianwav02.json", level({wave("1", {placement("99", 0, 1), placement("4", 0, 2)})}));
    playMainLevel(1);
    manager->jsonBinding();
    ASSERT_EQ(manager->layers.size(), 2u);
    // Two placements in the first wave and one in the second.
    EXPECT_EQ(manager->enemyTotal, 3);

    manager->gConfig_setLevelType(2);
    manager->gConfig_setCurrentZhiXianLevel(2);
    manager->jsonBinding();
    ASSERT_EQ(manager->layers.size(), 1u);
    // The placement with id 99 stays in the layer, so both y values are there, but it is left out
    // of the total: two placements, one enemy.
    EXPECT_EQ(ys(manager->layers[0]), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(manager->enemyTotal, 1);
}

// Needs no fixture, as the comparison is a static function of its two arguments and touches no
// table.
TEST(StorageSortTest, PlacementsCompareByTheirNumericY) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // As texts, "900" would come after "1000". An empty y counts as 0 and so goes before "1".
    // Equal values give false in either order, which a sort needs from its comparison.
    const std::vector<Case> cases = {
        {"300", "600", true}, {"600", "300", false},  {"900", "1000", true}, // not text order
        {"-5", "0", true},    {"2.5", "2.25", false}, {"", "1", true},       {"7", "7", false},
    };
    for (const Case& c : cases) {
        info_objectsNode a, b;
        a.y = c.a;
        b.y = c.b;
        EXPECT_EQ(LevelManager::SortByM1(a, b), c.less) << c.a << " < " << c.b;
    }
}

// --- Configuration tables ------------------------------------------------------------------

TEST_F(StorageTablesTest, BulletPointsAreStoredFarthestFirst) {
    // Distance is measured from the origin. In the first layer the points lie at 0, 5 (from 3 and
    // 4) and 10, so the order is reversed. In the second, -6 is 6 away and stays ahead of the
    // point at about 1.58, which shows that the sign plays no part.
    asset("bullettype.json", R"({"layers":[
        {"name":"1","objects":[{"x":0,"y":0},{"x":3,"y":4},{"x":0,"y":10}]},
        {"name":"2","objects":[{"x":-6,"y":0},{"x":1.5,"y":-0.5}]},
        {"name":"3","objects":[]}]})");
    // Four blank layers are planted and the table is bound twice. Only a binding that clears first
    // ends with three; one that appends would give more.
    manager->bulletLayers.assign(4, info_bulletLayersNode{});
    manager->jsonBinding_Bullet();
    manager->jsonBinding_Bullet();

    ASSERT_EQ(manager->bulletLayers.size(), 3u);
    // The index is not checked inside, so the size has to be asserted before this is called.
    auto points = [&](int i) {
        std::vector<std::string> out;
        for (const info_bulletNode& node : manager->bulletLayers[i].objects) {
            out.push_back(node.x + "," + node.y);
        }
        return out;
    };
    EXPECT_EQ(manager->bulletLayers[0].name, "1");
    EXPECT_EQ(points(0), (std::vector<std::string>{"0,10", "3,4", "0,0"}));
    EXPECT_EQ(points(1), (std::vector<std::string>{"-6,0", "1.5,-0.5"}));
    EXPECT_TRUE(points(2).empty());
}

TEST_F(StorageTablesTest, MovementLayerHoldsItsPathsAsOneElement) {
    asset("action.json", R"({"layers":[
        {"name":"5","objects":[
            {"x":1,"y":1,"polyline":[{"x":0,"y":0},{"x":12.5,"y":-100}]},
            {"x":2,"y":2,"polyline":[{"x":100,"y":3}]}]},
        {"name":"6","objects":[{"x":0,"y":0}]}]})");
    manager->jsonBinding_Action();
    manager->jsonBinding_Action();

    ASSERT_EQ(manager->actionLayers.size(), 2u);
    const info_LayersNode_Action& first = manager->actionLayers[0];
    EXPECT_EQ(first.name, "5");
    // The nesting is one level deeper than the file's: objects holds a single element, that
    // element is the list of paths, and each path is a list of points. So objects[0][0][1] is the
    // second point of the first path.
    ASSERT_EQ(first.objects.size(), 1u);
    ASSERT_EQ(first.objects[0].size(), 2u);
    ASSERT_EQ(first.objects[0][0].size(), 2u);
    // Points are kept as the polyline gives them. The object's own position of 1, 1 is not added,
    // which would have made this 13.5 and -99.
    EXPECT_EQ(first.objects[0][0][1].x, "12.5");
    EXPECT_EQ(first.objects[0][0][1].y, "-100");
    ASSERT_EQ(first.objects[0][1].size(), 1u);
    EXPECT_EQ(first.objects[0][1][0].x, "100");
    // An object without a polyline is an empty path.
    ASSERT_EQ(manager->actionLayers[1].objects.size(), 1u);
    ASSERT_EQ(manager->actionLayers[1].objects[0].size(), 1u);
    EXPECT_TRUE(manager->actionLayers[1].objects[0][0].empty());
}

TEST_F(StorageTablesTest, PlaneAndMedalRowsFollowTheLayers) {
    asset("wavhero.json", R"({"layers":[
        {"name":"1","properties":{"HP":"1000","Attack":"50","ShanBi":"2","JianShang":"1"}},
        {"name":"2","properties":[{"name":"HP","type":"int","value":1200},
                                  {"name":"Attack","type":"string","value":"60"}]}]})");
    // These layers have no names, so a row is known by its position alone: the second layer
    // becomes row 1.
    asset("hero_add_a.json", R"({"layers":[{"properties":{"Cost":"100","Property":"5"}},
                                          {"properties":{"Cost":"200","Property":"10"}}]})");
    asset("hero_add_c.json", R"({"layers":[{"properties":{"Cost":"300"}}]})");
    asset("hero_add_d.json", "not json");
    // The file for b is never written and the one for d is not JSON. Both tables start with three
    // blank rows, so finding them empty shows that a failed load also clears.
    manager->xunzhang_b.assign(3, hero_xunzhang{});
    manager->xunzhang_d.assign(3, hero_xunzhang{});
    LogCapture log;
    // The second pass would double the rows if a binding added to its table instead of replacing
    // it.
    for (int pass = 0; pass < 2; ++pass) {
        manager->jsonBinding_hero_properties();
        manager->jsonBinding_hero_xunzhang_a();
        manager->jsonBinding_hero_xunzhang_b();
        manager->jsonBinding_hero_xunzhang_c();
        manager->jsonBinding_hero_xunzhang_d();
    }

    ASSERT_EQ(manager->heroProperties.size(), 2u);
    EXPECT_EQ(manager->heroProperties[0].HP, "1000");
    EXPECT_EQ(manager->heroProperties[0].JianShang, "1");
    EXPECT_EQ(manager->heroProperties[1].HP, "1200");
    EXPECT_EQ(manager->heroProperties[1].Attack, "60");
    // This plane's layer gives only HP and Attack, so the other fields stay empty and do not take
    // over the values of the row before.
    EXPECT_EQ(manager->heroProperties[1].ShanBi, "");
    ASSERT_EQ(manager->xunzhang_a.size(), 2u);
    EXPECT_EQ(manager->xunzhang_a[1].Cost, "200");
    EXPECT_EQ(manager->xunzhang_a[1].Property, "10");
    EXPECT_TRUE(manager->xunzhang_b.empty());
    ASSERT_EQ(manager->xunzhang_c.size(), 1u);
    EXPECT_EQ(manager->xunzhang_c[0].Property, "");
    EXPECT_TRUE(manager->xunzhang_d.empty());
    EXPECT_TRUE(log.contains("hero_add_b.json"));
    EXPECT_TRUE(log.contains("hero_add_d.json"));
}

TEST_F(StorageTablesTest, PlaneSummariesComeFromTheProfile) {
    // Profile values travel in EncryptValueInt objects rather than plain ints. Each call makes a
    // new one, so no two settings share a cell.
    auto cell = [](int value) {
        EncryptValueInt* c = EncryptValueInt::create();
        c->setValue(value);
        return c;
    };
    // Planes are numbered from 1 in the profile but from 0 in the table, so plane 3 is read back
    // from row 2 below.
    manager->gConfig_setHeroDengji(cell(21), 3);
    manager->gConfig_setHeroXingji(cell(2), 3);
    manager->gConfig_setHeroLocked(cell(1), 3);
    // The last argument is the medal slot: slot 1 comes back as medal_a and slot 4 as medal_d.
    manager->gConfig_setHeroXunZhang(cell(4), 3, 1);
    manager->gConfig_setHeroXunZhang(cell(7), 3, 4);
    // Plane 10 fills the last row, which guards the upper end of the range.
    manager->gConfig_setHeroDengji(cell(9), 10);
    // Twelve blank rows are planted; the summary must come out with exactly ten, one for each
    // plane.
    manager->heroUIconfig.assign(12, hero_UIconfig{});
    manager->memBinding_hero_UIconfig();

    ASSERT_EQ(manager->heroUIconfig.size(), 10u);
    const hero_UIconfig& third = manager->heroUIconfig[2];
    EXPECT_EQ(third.level, 21);
    EXPECT_EQ(third.starGrade, 2);
    EXPECT_EQ(third.owned, 1);
    EXPECT_EQ(third.medal_a, 4);
    // This slot was never set, and in the fresh data base such a value reads as 0. The same holds
    // for the level of plane 1 below.
    EXPECT_EQ(third.medal_b, 0);
    EXPECT_EQ(third.medal_d, 7);
    EXPECT_EQ(manager->heroUIconfig[9].level, 9);
    EXPECT_EQ(manager->heroUIconfig[0].level, 0);
}

// --- Inspection ----------------------------------------------------------------------------

TEST_F(StorageTablesTest, DumpShowsWhatTheGameReadsAndChangesNoTable) {
    std::string text = LevelManager::dumpLevel(testsupport::readFile(kTiledLevel));
    Json::Value dump;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream stream(text);
    // Parsing the dump back checks that it is valid JSON and frees the checks below from its
    // spacing and order.
    ASSERT_TRUE(Json::parseFromStream(reader, stream, &dump, &errors)) << text;

    EXPECT_EQ(dump["enemyTotal"].asInt(), 3);
    const Json::Value& layers = dump["layers"];
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0]["name"].asString(), "1");
    EXPECT_EQ(layers[1]["file"].asString(), "effect/warning.png");
    EXPECT_EQ(layers[1]["placements"].size(), 0u);
    const Json::Value& wave = layers[0]["placements"];
    ASSERT_EQ(wave.size(), 3u);
    EXPECT_EQ(wave[0]["y"].asString(), "300");
    EXPECT_EQ(wave[2]["y"].asString(), "900");
    // This is the placement the total leaves out: the layers hold three and one placements, four
    // together, while enemyTotal is 3.
    EXPECT_EQ(wave[1]["enemyID"].asString(), "99");
    const Json::Value& boss = layers[2]["placements"][0];
    // JsonCpp returns member names in sorted order with capitals before small letters, so the list
    // is written that way. Comparing it whole catches a field that is missing as well as one too
    // many.
    EXPECT_EQ(boss.getMemberNames(), (std::vector<std::string>{"AIAction", "Attack", "BulletAction",
                                                               "Health", "ItemsGrade", "distance",
                                                               "enemyColor", "enemyID", "x", "y"}));
    EXPECT_EQ(boss["Health"].asString(), "2000");
    EXPECT_EQ(boss["distance"].asString(), "1.5");

    // The battle's own tables stay as they were.
    ASSERT_EQ(manager->layers.size(), 1u);
    EXPECT_EQ(manager->layers[0].name, "stale");
    EXPECT_EQ(manager->enemyTotal, 42);

    // Unreadable text still gives a complete dump with no layers. Here the output is compared byte
    // for byte, so the indentation, the spaces around the colons and the final newline are fixed
    // as well.
    EXPECT_EQ(LevelManager::dumpLevel("{broken"),
              "{\n  \"enemyTotal\" : 0,\n  \"layers\" : []\n}\n");
}
