// `vantor --dump-level FILE` on the level saved by the Tiled editor and on broken files.
#include "CommandLine.h"
#include "LevelDump.h"
#include "support/TempDir.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kTiledLevel =
    std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/tiled/level_saved_by_tiled.json";

} // namespace

// Runs the same two steps as the flag does, parsing the command line and then dumping the path it
// yields. The pointers in argv borrow from kTiledLevel, which lives as long as the program.
TEST(LevelDump, FlagPrintsTheTiledLevelInPlayOrder) {
    std::vector<const char*> argv = {"vantor", "--dump-level", kTiledLevel.c_str()};
    CommandLine args;
    std::string error;
    ASSERT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), args, error));
    ASSERT_EQ(args.dumpLevelPath, kTiledLevel);

    std::string out;
    ASSERT_EQ(dumpLevelFile(args.dumpLevelPath, out, error), 0) << error;
    // The dump is parsed back as JSON, so the checks below hold whatever its spacing or member
    // order.
    Json::Value dump;
    std::istringstream stream(out);
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), stream, &dump, &errors)) << out;
    EXPECT_EQ(dump["enemyTotal"].asInt(), 3);
    ASSERT_EQ(dump["layers"].size(), 3u);
    std::vector<std::string> order;
    // Each placement becomes "y:enemyID", so one comparison checks both order and pairing: 300,
    // 600, 900 means the smallest y comes first.
    for (const Json::Value& placement : dump["layers"][0]["placements"]) {
        order.push_back(placement["y"].asString() + ":" + placement["enemyID"].asString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"300:2", "600:99", "900:1"}));
    EXPECT_EQ(dump["layers"][1]["file"].asString(), "effect/warning.png");
    EXPECT_EQ(dump["layers"][2]["placements"][0]["Health"].asString(), "2000");
}

TEST(LevelDump, UnreadableFilesFailWithTheirName) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("empty.json"), "");
    testsupport::writeFile(dir.file("broken.json"), "{\"layers\":[");
    struct Case {
        std::string path;
        const char* message;
    };
    // The folder case asks for no more than a quote mark, as its wording is left open; the path
    // check in the loop still applies to it.
    const std::vector<Case> cases = {
        {dir.file("absent.json"), "cannot read level file '"},
        {dir.path(), "'"}, // a folder
        {dir.file("empty.json"), "empty or unreadable file"},
        {dir.file("broken.json"), "not JSON"},
    };
    for (const Case& c : cases) {
        // Starts out non-empty, so the last check proves that a failed dump clears what the caller
        // passed in.
        std::string out = "stale";
        std::string error;
        EXPECT_EQ(dumpLevelFile(c.path, out, error), 1) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(out.empty()) << c.path;
    }
}
