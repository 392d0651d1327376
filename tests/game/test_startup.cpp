/*
 * Launches the whole game headless in temporary folders and checks what a start leaves behind: the
 * startup report, the rows of the save file, the log, the running scene and the audio calls. Many
 * tests set up the folder first, run a GameLaunch inside an inner block, and look at the file only
 * after that block. The block matters: its end destroys the launch and closes the data base, so
 * what follows sees finished data, and a second launch in the same folder acts as the next start.
 * Rows are read and changed through separate SQLite connections, so these checks do not depend on
 * the store code being tested.
 */
#include "GameHarness.h"

#include "app/ShanPingLayer.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "storage/LocalStorage.h"
#include "support/TempDir.h"

#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "platform/GLView.h"
#include "scene/Scene.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempDir;

using testsupport::LogCapture;

namespace {

/// Every row of the data base file, read with SQLite directly (not through the game).
std::map<std::string, std::string> readRows(const std::string& path) {
    // Stays empty when the file cannot be opened or has no data table, so a caller expecting a
    // value gets a failed comparison.
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    // Opening read-only without the create flag means that looking at a missing file does not
    // bring it into being.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM data;", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            }
        }
        // SQLite accepts a null statement here, so this also covers a failed prepare.
        sqlite3_finalize(stmt);
    }
    // A failed open can still hand back a handle that must be released, which is why the close
    // stands outside the branch.
    sqlite3_close(db);
    return rows;
}

// Call this only between launches, when the game has closed the file. Key and value are pasted
// into the SQL text, so neither may contain a single quote. A failed ASSERT returns from this
// helper only; the calling test is marked failed but keeps running.
void writeRow(const std::string& path, const std::string& key, const std::string& value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "REPLACE INTO data (key, value) VALUES ('" + key + "','" + value + "');";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

TEST(Startup, FirstLaunchCopiesTheSeedAndResetsTheProfile) {
    TempDir dir;
    {
        GameLaunch game(dir.path());
        ASSERT_TRUE(game.launch());
        EXPECT_TRUE(game.report().seedCopied);
        EXPECT_TRUE(game.report().presetRan);
        EXPECT_TRUE(game.report().resetRan);

        engine::Director* director = engine::Director::getInstance();
        ASSERT_NE(director->getOpenGLView(), nullptr);
        // The window and the design size share one shape: 450/1080 and 800/1920 are both about
        // 0.417. The design therefore fits without cropping, and the visible size equals the full
        // 1080 x 1920.
        EXPECT_EQ(director->getOpenGLView()->getFrameSize(), engine::Size(450, 800));
        EXPECT_EQ(director->getWinSize(), engine::Size(1080, 1920));
        EXPECT_EQ(director->getVisibleSize(), engine::Size(1080, 1920));
        EXPECT_EQ(director->getProjection(), engine::Director::Projection::_3D);
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
        EXPECT_FALSE(LevelManager::sharedLevelManager()->showHitCircles);

        game.harness.stepFrames(1);
        engine::Scene* scene = director->getRunningScene();
        ASSERT_NE(scene, nullptr);
        EXPECT_NE(scene->getChildByName("ShanPingLayer"), nullptr);
    }
    // Not const, because operator[] inserts a missing key with an empty value. A row that is
    // absent therefore compares as an empty string below.
    auto rows = readRows(dir.file("vantor.db3"));
    // These two flags are what let the next launch skip the preset and the reset.
    EXPECT_EQ(rows["preSetFlag"], "false");
    EXPECT_EQ(rows["resetFlag"], "false");
    EXPECT_EQ(rows["money_jinbi"], "800");
    EXPECT_EQ(rows["money_tili"], "80");
    EXPECT_EQ(rows["hero_locked_01"], "1");
    EXPECT_EQ(rows["planeColorType"], "2");
    EXPECT_EQ(rows["State_curr_hujia"], "-1");
    // The seed's level list survives the reset with its numbers; only stars and passes clear.
    const std::string& list = rows["level_renwuList_info"];
    // rfind with position 0 can match only at the very start, so a result of 0 means the list
    // begins with this entry.
    EXPECT_EQ(list.rfind("[{\"Ispassed\":\"0\",\"Level\":\"1\",\"Star\":\"0\"}", 0), 0u) << list;
    // The closing bracket in the searched text proves that level 60 is the last entry of the list.
    EXPECT_NE(list.find("{\"Ispassed\":\"0\",\"Level\":\"60\",\"Star\":\"0\"}]"),
              std::string::npos);
    // count() does not insert, and the lookups above added only their own names, so this still
    // reflects the file.
    EXPECT_EQ(rows.count(""), 0u) << "nothing is stored under the empty key";
}

TEST(Startup, SecondLaunchCopiesPresetsAndResetsNothing) {
    TempDir dir;
    {
        GameLaunch first(dir.path());
        ASSERT_TRUE(first.launch());
    }
    // 1234 differs from the 800 that a reset writes, so an unwanted reset or a fresh copy of the
    // seed would show up in the last check.
    writeRow(dir.file("vantor.db3"), "money_jinbi", "1234");
    {
        GameLaunch second(dir.path());
        ASSERT_TRUE(second.launch());
        EXPECT_FALSE(second.report().seedCopied);
        EXPECT_FALSE(second.report().presetRan);
        EXPECT_FALSE(second.report().resetRan);
    }
    EXPECT_EQ(readRows(dir.file("vantor.db3"))["money_jinbi"], "1234");
}

// Only the exact, case-sensitive text "false" holds the reset back; "False" already triggers it.
TEST(Startup, AResetFlagOtherThanFalseResetsAtTheNextLaunch) {
    for (const char* flag : {"x", "", "False"}) {
        SCOPED_TRACE(flag);
        // A new folder for each flag keeps one pass from seeing the save of the pass before.
        TempDir dir;
        {
            GameLaunch first(dir.path());
            ASSERT_TRUE(first.launch());
        }
        writeRow(dir.file("vantor.db3"), "money_jinbi", "1234");
        writeRow(dir.file("vantor.db3"), "resetFlag", flag);
        {
            GameLaunch second(dir.path());
            ASSERT_TRUE(second.launch());
            // The preset has its own flag, still "false" from the first launch, so the reset runs
            // alone.
            EXPECT_FALSE(second.report().presetRan);
            EXPECT_TRUE(second.report().resetRan);
        }
        auto rows = readRows(dir.file("vantor.db3"));
        EXPECT_EQ(rows["money_jinbi"], "800");
        // The reset writes its flag back, so one changed flag costs the player one reset and not
        // one at every start.
        EXPECT_EQ(rows["resetFlag"], "false");
    }
}

TEST(Startup, AMissingSeedStartsAnEmptyStoreThatTheResetFills) {
    TempDir dir;
    // Takes the place of the default asset list, so the launch finds no seed to copy.
    TempDir emptyAssets;
    {
        GameLaunch game(dir.path(), {emptyAssets.path()});
        ASSERT_TRUE(game.launch());
        EXPECT_TRUE(game.report().seedMissing);
        EXPECT_TRUE(game.report().resetRan);
    }
    auto rows = readRows(dir.file("vantor.db3"));
    EXPECT_EQ(rows["money_jinbi"], "800");
    // An absent row and an empty one both pass here, because operator[] yields an empty string for
    // either.
    EXPECT_EQ(rows["level_renwuList_info"], "") << "the list comes only from the seed";
}

TEST(Startup, ABrokenDataBaseIsLoggedLeftAloneAndTheGameStillStarts) {
    TempDir dir;
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        // 7919 is odd, so the low byte runs through all 256 values before repeating, and 4096
        // bytes hold 16 such rounds. The first bytes are 13 and 252, which cannot be mistaken for
        // the "SQLite format 3" header.
        garbage.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
    }
    testsupport::writeFile(dir.file("vantor.db3"), garbage);
    // Created before the launch to catch startup lines, and outside the block so they can be read
    // after the game is gone.
    LogCapture log;
    {
        GameLaunch game(dir.path());
        ASSERT_TRUE(game.launch());
        EXPECT_FALSE(game.report().seedCopied);
        game.harness.stepSeconds(1.0f);
        EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
    }
    EXPECT_TRUE(log.contains("Error initializing DB"));
    // Compared byte for byte after shutdown: neither the seed copy, the reset nor the closing
    // touched the player's file.
    EXPECT_EQ(testsupport::readFile(dir.file("vantor.db3")), garbage);
}

TEST(Startup, GarbageUserDefaultsDoNotStopTheGame) {
    TempDir dir;
    testsupport::writeFile(dir.file("UserDefault.xml"), "\x01\x02<not xml at all");
    GameLaunch game(dir.path());
    ASSERT_TRUE(game.launch());
    game.harness.stepSeconds(1.0f);
    // The reset depends on the flag in the data base, which is new in this folder, and not on the
    // unreadable XML.
    EXPECT_TRUE(game.report().resetRan);
}

TEST(Startup, AReadOnlyWritableFolderIsReportedAndTheGameStillStarts) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    TempDir dir;
    // Mode 0555 allows listing and entering the folder but not creating files, so it has to be set
    // before the launch tries to copy the seed.
    chmod(dir.path().c_str(), 0555);
    LogCapture log;
    GameLaunch game(dir.path());
    ASSERT_TRUE(game.launch());
    EXPECT_TRUE(game.report().copyFailed);
    EXPECT_FALSE(testsupport::fileExists(dir.file("vantor.db3")));
    EXPECT_TRUE(log.contains("Error initializing DB"));
    game.harness.stepSeconds(1.0f);
}

TEST(Startup, MusicSettingDrivesBothSoundSwitches) {
    // The desktop host reads the setting from "settings.ini" of the writable folder.
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn);
        TempDir dir;
        // Written before the launch because the setting is picked up during startup. Trying both
        // values keeps a fixed default from passing.
        testsupport::writeFile(dir.file("settings.ini"), musicOn ? "music=on\n" : "music=off\n");
        GameLaunch game(dir.path());
        ASSERT_TRUE(game.launch());
        SoundManager* sound = SoundManager::sharedSoundManager();
        EXPECT_EQ(sound->getMusicSwitch(), musicOn);
        EXPECT_EQ(sound->getEffectsSwitch(), musicOn);
    }
}

TEST(Startup, ADataBaseThatCannotBeWrittenIsReportedAndTheGameStillStarts) {
    // A folder where the save should be: the copy's final rename fails, as it would on a full
    // or broken disk, and nothing half-written is left behind.
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("vantor.db3").c_str(), 0755), 0);
    LogCapture log;
    {
        GameLaunch game(dir.path());
        ASSERT_TRUE(game.launch());
        // A folder under the save's name does not count as an existing save: the copy is still
        // tried, and its failure is reported.
        EXPECT_TRUE(game.report().copyFailed);
        game.harness.stepSeconds(1.0f);
    }
    EXPECT_TRUE(log.contains("Error initializing DB"));
    EXPECT_TRUE(log.contains("copyFile"));
}

TEST(Lifecycle, BackgroundStopsTheFrameLoopAndPausesOnlyTheMusic) {
    TempDir dir;
    auto audio = std::make_shared<engine::RecordingAudioBackend>();
    GameLaunch game(dir.path());
    ASSERT_TRUE(game.launch());
    // Installed after the launch, so the recording holds no audio calls from startup. The test
    // keeps its own shared pointer to read the recording.
    engine::AudioEngine::setBackend(audio);
    SoundManager* sound = SoundManager::sharedSoundManager();
    // One music track and one effect are started, so a lone "pauseMusic" later shows that effects
    // get no pause call.
    sound->bg_menustart_play();
    sound->effect_click_play();
    engine::Director* director = engine::Director::getInstance();
    game.harness.stepFrames(3);
    unsigned long framesBefore = director->getTotalFrames();

    // Emptied before each transition, so the exact comparison covers the calls of that transition
    // alone.
    audio->clear();
    game.harness.enterBackground();
    game.harness.stepFrames(10);
    EXPECT_EQ(director->getTotalFrames(), framesBefore) << "no frame runs in the background";
    EXPECT_EQ(audio->lines(), std::vector<std::string>{"pauseMusic"});

    audio->clear();
    game.harness.enterForeground();
    game.harness.stepFrames(2);
    // Exactly two more frames: the ten steps requested in the background are dropped, not caught
    // up on return.
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 2);
    EXPECT_EQ(audio->lines(), std::vector<std::string>{"resumeMusic"});
    EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), "music/bg_menustart.mp3");
}

TEST(Startup, ASeededRunDrawsTheSameRandomNumbers) {
    auto drawsAfterLaunch = [](long seed) {
        TempDir dir;
        GameLaunch game(dir.path(), {VANTOR_TEST_ASSETS}, seed);
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
        // this lambda returns the draws.
        EXPECT_TRUE(game.launch());
        game.harness.stepFrames(5);
        // Elements of a braced list are evaluated left to right, so the two draws keep their
        // order.
        return std::vector<long>{engine::random::next31(), engine::random::next31()};
    };
    EXPECT_EQ(drawsAfterLaunch(7), drawsAfterLaunch(7));
    EXPECT_NE(drawsAfterLaunch(7), drawsAfterLaunch(8));
}
