#pragma once

#include "shell/AppDelegate.h"
#include "storage/LevelManager.h"
#include "story/Guide.h"
#include "support/TempDir.h"
#include "testing/AppHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/// One launch of the game, headless, against a writable folder and the built assets.
/// Destroying it ends the run (scene, engine singletons) and closes the data base, so the
/// next launch in the same folder behaves like the next start of the app.
class GameLaunch {
public:
    explicit GameLaunch(const std::string& writablePath,
                        std::vector<std::string> assets = {VANTOR_TEST_ASSETS}, long seed = 1)
        : harness(app, std::move(assets), writablePath, seed) {}

    bool launch() { return harness.launch(); }
    const StartupReport& report() const { return app.getStartupReport(); }

    AppDelegate app; // declared first so that it outlives the harness
    engine::AppHarness harness;
};

/// The data base of one first launch, made once for a suite and copied into each test's own
/// folder, so every test starts from a save as a second start of the game finds it. The save
/// has finished the new-player guide (stage 5), so screens open without its talks and
/// highlights; a test of the guide sets the stage it needs.
/// SetUpTestSuite calls make(), TearDownTestSuite drop().
class SeededSave {
public:
    static void make() {
        folder() = std::make_unique<testsupport::TempDir>();
        GameLaunch first(folder()->path());
        ASSERT_TRUE(first.launch());
        LevelManager::sharedLevelManager()->gConfig_setNewuserguideType(guide::kStageOver);
    }
    static void drop() { folder().reset(); }
    static void copyTo(const testsupport::TempDir& writable) {
        testsupport::writeFile(writable.file("vantor.db3"),
                               testsupport::readFile(folder()->file("vantor.db3")));
    }

private:
    static std::unique_ptr<testsupport::TempDir>& folder() {
        static std::unique_ptr<testsupport::TempDir> made;
        return made;
    }
};
