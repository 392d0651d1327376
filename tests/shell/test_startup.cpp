#include "support/game/GameHarness.h"

#include "shell/ShanPingLayer.h"
#include "sound/SoundManager.h"
#include "storage/EncryptValueInt.h"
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

#include "support/ChildProcess.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using testsupport::TempDir;

using testsupport::LogCapture;

namespace {

/// Every row of the data base file, read with SQLite directly (not through the game).
std::map<std::string, std::string> readRows(const std::string& path) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM data;", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

void execute(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

/// The answer of `PRAGMA integrity_check` ("ok" for a sound file).
std::string integrityCheck(const std::string& path) {
    std::string answer = "cannot open";
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return answer;
}

/// The process works in `folder` while it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder) : _previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(_previous); }

private:
    std::filesystem::path _previous;
};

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
    auto rows = readRows(dir.file("vantor.db3"));
    EXPECT_EQ(rows["preSetFlag"], "false");
    EXPECT_EQ(rows["resetFlag"], "false");
    EXPECT_EQ(rows["money_jinbi"], "800");
    EXPECT_EQ(rows["money_tili"], "80");
    EXPECT_EQ(rows["hero_locked_01"], "1");
    EXPECT_EQ(rows["planeColorType"], "2");
    EXPECT_EQ(rows["State_curr_hujia"], "-1");
    // The seed's level list survives the reset with its numbers; only stars and passes clear.
    const std::string& list = rows["level_renwuList_info"];
    EXPECT_EQ(list.rfind("[{\"Ispassed\":\"0\",\"Level\":\"1\",\"Star\":\"0\"}", 0), 0u) << list;
    EXPECT_NE(list.find("{\"Ispassed\":\"0\",\"Level\":\"60\",\"Star\":\"0\"}]"),
              std::string::npos);
    EXPECT_EQ(rows.count(""), 0u) << "nothing is stored under the empty key";
}

TEST(Startup, SecondLaunchCopiesPresetsAndResetsNothing) {
    TempDir dir;
    {
        GameLaunch first(dir.path());
        ASSERT_TRUE(first.launch());
    }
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

TEST(Startup, AResetFlagOtherThanFalseResetsAtTheNextLaunch) {
    for (const char* flag : {"x", "", "False"}) {
        SCOPED_TRACE(flag);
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
            EXPECT_FALSE(second.report().presetRan);
            EXPECT_TRUE(second.report().resetRan);
        }
        auto rows = readRows(dir.file("vantor.db3"));
        EXPECT_EQ(rows["money_jinbi"], "800");
        EXPECT_EQ(rows["resetFlag"], "false");
    }
}

TEST(Startup, AMissingSeedStartsAnEmptyStoreThatTheResetFills) {
    TempDir dir;
    TempDir emptyAssets;
    {
        GameLaunch game(dir.path(), {emptyAssets.path()});
        ASSERT_TRUE(game.launch());
        EXPECT_TRUE(game.report().seedMissing);
        EXPECT_TRUE(game.report().resetRan);
    }
    auto rows = readRows(dir.file("vantor.db3"));
    EXPECT_EQ(rows["money_jinbi"], "800");
    // Without it the victory screen could never store stars.
    EXPECT_EQ(parseLevelList(rows["level_renwuList_info"]).size(), 60u);
}

// A data base whose flags cannot be read (not a data base, another program's table) is not
// a new player's: no preset, no reset against it, the file left as it is, the game runs on.
TEST(Startup, UnreadableFlagsStartNoResetAndTheFileIsLeftAlone) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        garbage.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
    }
    struct Case {
        const char* name;
        std::string table; // empty: the garbage bytes instead of a data base
    };
    const std::vector<Case> cases = {
        {"not a data base", ""},
        {"no primary key", "CREATE TABLE data(key TEXT, value TEXT);"},
        {"no value column", "CREATE TABLE data(key TEXT PRIMARY KEY, v TEXT);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("vantor.db3");
        if (c.table.empty()) {
            testsupport::writeFile(path, garbage);
        } else {
            execute(path, c.table);
        }
        const std::string before = testsupport::readFile(path);
        LogCapture log;
        {
            GameLaunch game(dir.path());
            ASSERT_TRUE(game.launch());
            EXPECT_FALSE(game.report().seedCopied);
            EXPECT_TRUE(game.report().flagUnread);
            EXPECT_FALSE(game.report().presetRan);
            EXPECT_FALSE(game.report().resetRan);
            game.harness.stepSeconds(1.0f);
            EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
        }
        EXPECT_TRUE(log.contains("Error initializing DB"));
        EXPECT_TRUE(log.contains("\"resetFlag\" could not be read"));
        EXPECT_EQ(testsupport::readFile(path), before);
    }
}

// `vantor --writable save` twice: the folder is named relative to where the game starts. The
// second start must find the first one's data base, not seed a new one over it.
TEST(Startup, ARelativeWritableFolderKeepsTheProgressOfTheLastLaunch) {
    TempDir cwd;
    CurrentFolder inside(cwd.path());
    {
        GameLaunch first("save");
        ASSERT_TRUE(first.launch());
        EXPECT_TRUE(first.report().seedCopied);
        EXPECT_EQ(first.report().dataBasePath, cwd.file("save/vantor.db3"));
        LevelManager::sharedLevelManager()->gConfig_addCoin(434);
    }
    {
        GameLaunch second("save");
        ASSERT_TRUE(second.launch());
        EXPECT_FALSE(second.report().seedCopied);
        EXPECT_FALSE(second.report().resetRan);
        EXPECT_EQ(LevelManager::sharedLevelManager()->gConfig_returnCoin()->getValue(), 1234);
    }
    EXPECT_EQ(readRows(cwd.file("save/vantor.db3"))["money_jinbi"], "1234");
}

// Another connection holding the data base for a moment at start-up (a backup, a tool) is
// waited for: the flags read, nothing resets, the store works for the session.
TEST(Startup, ADataBaseBusyAtStartUpIsWaitedFor) {
    TempDir dir;
    {
        GameLaunch first(dir.path());
        ASSERT_TRUE(first.launch());
    }
    writeRow(dir.file("vantor.db3"), "money_jinbi", "1234");
    std::promise<void> locked;
    std::thread holder([&dir, &locked] {
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("vantor.db3").c_str(), &db);
        sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    locked.get_future().wait();
    LogCapture log;
    {
        GameLaunch second(dir.path());
        ASSERT_TRUE(second.launch());
        EXPECT_FALSE(second.report().presetRan);
        EXPECT_FALSE(second.report().resetRan);
        LevelManager* profile = LevelManager::sharedLevelManager();
        EXPECT_EQ(profile->gConfig_returnCoin()->getValue(), 1234);
        EXPECT_TRUE(profile->gConfig_minCoin(34));
    }
    holder.join();
    EXPECT_FALSE(log.contains("Error")) << (log.lines.empty() ? "" : log.lines.front());
    EXPECT_EQ(readRows(dir.file("vantor.db3"))["money_jinbi"], "1200");
}

// A second game on a folder that a running game holds says so and does not start: it touches
// neither the data base nor the first game's saves, which go on being stored.
TEST(Startup, ASecondGameOnTheSameFolderDoesNotStartAndTheFirstKeepsSaving) {
    TempDir dir;
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // The first game: launches, says so, waits, then saves once more.
        int status = 1;
        {
            GameLaunch game(dir.path());
            if (game.launch()) {
                LevelManager::sharedLevelManager()->gConfig_addCoin(100);
                char byte = 'r';
                if (write(ready[1], &byte, 1) == 1 && read(go[0], &byte, 1) == 1) {
                    LevelManager::sharedLevelManager()->gConfig_addCoin(1);
                    status = 0;
                }
            }
        }
        _exit(status);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(readRows(dir.file("vantor.db3"))["money_jinbi"], "900");
    LogCapture log;
    {
        GameLaunch second(dir.path());
        EXPECT_FALSE(second.launch());
        EXPECT_TRUE(second.report().folderInUse);
        EXPECT_FALSE(localStorageIsOpen());
    }
    EXPECT_TRUE(log.contains("another game is running on"));
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int status = -1;
    waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readRows(dir.file("vantor.db3"))["money_jinbi"], "901");
    EXPECT_EQ(integrityCheck(dir.file("vantor.db3")), "ok");
    // Once the first game is gone the folder is free again.
    GameLaunch third(dir.path());
    EXPECT_TRUE(third.launch());
}

// A seed copy or a user-defaults write killed half-way leaves its temporary file beside its
// file; the next launch removes it (and only what such a write leaves).
TEST(Startup, TheLeftoversOfInterruptedWritesAreRemoved) {
    TempDir dir;
    testsupport::writeFile(dir.file(".vantor.db3.Ab12Cd"), "SQLite format 3");
    testsupport::writeFile(dir.file(".UserDefault.xml.Zy98Xw"), "<?xml");
    testsupport::writeFile(dir.file(".vantor.db3.notmine"), "kept");
    testsupport::writeFile(dir.file("vantor.db3.Ab12Cd"), "kept");
    {
        GameLaunch game(dir.path());
        ASSERT_TRUE(game.launch());
        EXPECT_TRUE(game.report().seedCopied);
    }
    EXPECT_FALSE(testsupport::fileExists(dir.file(".vantor.db3.Ab12Cd")));
    EXPECT_FALSE(testsupport::fileExists(dir.file(".UserDefault.xml.Zy98Xw")));
    EXPECT_TRUE(testsupport::fileExists(dir.file(".vantor.db3.notmine")));
    EXPECT_TRUE(testsupport::fileExists(dir.file("vantor.db3.Ab12Cd")));
    EXPECT_EQ(integrityCheck(dir.file("vantor.db3")), "ok");
}

// kill -9 at moments spread over a first launch: whatever the moment, the next start finds
// the old state (no data base, or the seed as shipped) or the whole new profile, never a
// half-reset one; the file always checks; the next launch completes it and cleans up.
TEST(Startup, AFirstLaunchKilledAtAnyMomentLeavesTheOldProfileOrTheWholeNewOne) {
    using Rows = std::map<std::string, std::string>;
    const Rows seed = readRows(std::string(VANTOR_TEST_ASSETS) + "/vantor.db3");
    ASSERT_EQ(seed.size(), 1u);
    auto launchInChild = [](const std::string& folder) {
        return testsupport::runInChild([&folder] {
            GameLaunch game(folder);
            return std::string(game.launch() ? "launched" : "failed");
        });
    };

    // The whole new profile, and how long a first launch takes here.
    TempDir reference;
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(launchInChild(reference.path()).report, "launched");
    auto launchTime = std::chrono::steady_clock::now() - start;
    const Rows profile = readRows(reference.file("vantor.db3"));
    ASSERT_GT(profile.size(), 100u);

    const int kills = 16;
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        TempDir dir;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            GameLaunch game(dir.path());
            game.launch();
            _exit(0);
        }
        std::this_thread::sleep_for(launchTime * i / kills);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        const std::string path = dir.file("vantor.db3");
        if (testsupport::fileExists(path)) {
            // A read-write connection, as the next start opens it: a hot journal rolls back.
            EXPECT_EQ(integrityCheck(path), "ok");
            Rows rows = readRows(path);
            EXPECT_TRUE(rows == seed || rows == profile) << rows.size() << " rows";
        }
        EXPECT_EQ(launchInChild(dir.path()).report, "launched");
        EXPECT_EQ(readRows(path), profile);
        EXPECT_EQ(integrityCheck(path), "ok");
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            EXPECT_NE(name.rfind(".vantor.db3.", 0), 0u) << name;
            EXPECT_NE(name, "vantor.db3-journal");
        }
    }
}

TEST(Startup, GarbageUserDefaultsDoNotStopTheGame) {
    TempDir dir;
    testsupport::writeFile(dir.file("UserDefault.xml"), "\x01\x02<not xml at all");
    GameLaunch game(dir.path());
    ASSERT_TRUE(game.launch());
    game.harness.stepSeconds(1.0f);
    EXPECT_TRUE(game.report().resetRan);
}

TEST(Startup, AReadOnlyWritableFolderIsReportedAndTheGameStillStarts) {
    TempDir dir;
    chmod(dir.path().c_str(), 0555);
    testsupport::ChildResult child = testsupport::runUnprivileged([&dir] {
        LogCapture log;
        GameLaunch game(dir.path());
        std::string report = game.launch() ? "launched" : "failed";
        report += game.report().copyFailed ? " copyFailed" : "";
        report += game.report().resetRan ? " resetRan" : "";
        report += log.contains("Error initializing DB") ? " storeError" : "";
        game.harness.stepSeconds(1.0f);
        return report;
    });
    if (child.noPrivilegeDrop) {
        GTEST_SKIP() << "cannot drop root privileges here";
    }
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.report, "launched copyFailed storeError");
    EXPECT_FALSE(testsupport::fileExists(dir.file("vantor.db3")));
}

TEST(Startup, MusicSettingDrivesBothSoundSwitches) {
    // The desktop host reads the setting from "settings.ini" of the writable folder.
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn);
        TempDir dir;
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
    engine::AudioEngine::setBackend(audio);
    SoundManager* sound = SoundManager::sharedSoundManager();
    sound->bg_menustart_play();
    sound->effect_click_play();
    engine::Director* director = engine::Director::getInstance();
    game.harness.stepFrames(3);
    unsigned long framesBefore = director->getTotalFrames();

    audio->clear();
    game.harness.enterBackground();
    game.harness.stepFrames(10);
    EXPECT_EQ(director->getTotalFrames(), framesBefore) << "no frame runs in the background";
    EXPECT_EQ(audio->lines(), std::vector<std::string>{"pauseMusic"});

    audio->clear();
    game.harness.enterForeground();
    game.harness.stepFrames(2);
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 2);
    EXPECT_EQ(audio->lines(), std::vector<std::string>{"resumeMusic"});
    EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), "music/bg_menustart.mp3");
}

TEST(Startup, ASeededRunDrawsTheSameRandomNumbers) {
    auto drawsAfterLaunch = [](long seed) {
        TempDir dir;
        GameLaunch game(dir.path(), {VANTOR_TEST_ASSETS}, seed);
        EXPECT_TRUE(game.launch());
        game.harness.stepFrames(5);
        return std::vector<long>{engine::random::next31(), engine::random::next31()};
    };
    EXPECT_EQ(drawsAfterLaunch(7), drawsAfterLaunch(7));
    EXPECT_NE(drawsAfterLaunch(7), drawsAfterLaunch(8));
}
