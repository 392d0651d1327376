#pragma once

#include "support/TempDir.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

#include "audio/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameLayer;
class LevelManager;

namespace battleworld {

constexpr int kFramesPerSecond = 60;

/// One placement of a fixture level.
struct Placement {
    std::string enemyID = "1";
    std::string y = "0";
    std::string x = "64";
    std::string AIAction = "1";
    std::string BulletAction = "1";
    std::string enemyColor = "1";
    std::string Health = "10";
    std::string ItemsGrade = "0";
};

/// A wave of a fixture level: its kind ("1" enemies, "2" boss) and placements; `file` makes
/// it a file layer.
struct Wave {
    std::string kind = "1";
    std::vector<Placement> placements = {};
    std::string file = "";
};

std::string quoted(const std::string& text);

/// A level file in the layout of the game's level files. Numeric x and y are written as
/// numbers when they read as numbers, else as strings (broken data).
std::string levelJson(const std::vector<Wave>& waves);

/// The headless game with its real assets under a fixture folder that holds each test's level
/// file and small movement and bullet tables (every enemy goes straight down 3000 points in
/// 1 s), a fresh copy of a seeded profile store and a recording audio backend; battles are
/// stepped in 1/60 s frames.
class BattleLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static LevelManager* lm();

    /// Writes wav01.json and starts it (main level 1, tutorial done) with GameScene as the
    /// running scene; no battle frame has run yet. `beforeStart` runs between the battle's
    /// set-up and its first frame.
    void startLevel(const std::vector<Wave>& waves, std::function<void()> beforeStart = {});
    void startBattle(int level, int guideStage, std::function<void()> beforeStart = {});

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            screenprobe::stepFrame(*game);
        }
    }

    /// Steps until `done()` (true) or `maxFrames` frames (false).
    template <class Done> bool stepUntil(int maxFrames, Done done) {
        return screenprobe::stepUntil(*game, maxFrames, done);
    }

    /// The class of the running screen ("GameScene", "GameWinScene", ...); empty in a fade.
    static std::string runningScreen();
    bool played(const std::string& effect) const;

    testsupport::TempDir writable;
    testsupport::TempDir fixture;
    std::shared_ptr<engine::RecordingAudioBackend> audio =
        std::make_shared<engine::RecordingAudioBackend>();
    std::unique_ptr<GameLaunch> game;
    GameLayer* layer = nullptr;
    int startDistance = 0;
    std::vector<std::string> posts;
};

} // namespace battleworld
