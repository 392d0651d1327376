// A plane model that does not load leaves a gap in the carousel, a picture that does not load a
// bare model; the rest of the hangar works either way.
#include "hangar/HangarLaunch.h"

#include "battle/Enemyies.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vocabulary/TextKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

class BrokenModels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SeededSave::make(); }
    static void TearDownTestSuite() { SeededSave::drop(); }

    /// Launches over an asset folder holding a broken copy of `file`, then opens the hangar.
    void launchWithBroken(const std::string& file) {
        const std::string broken = overlay.file(file);
        std::filesystem::create_directories(std::filesystem::path(broken).parent_path());
        testsupport::writeFile(broken, "not a model nor a picture");
        SeededSave::copyTo(writable);
        game = std::make_unique<GameLaunch>(
            writable.path(), std::vector<std::string>{overlay.path(), VANTOR_TEST_ASSETS});
        ASSERT_TRUE(game->launch());
        ASSERT_TRUE(screenprobe::stepUntil(
            *game, 600, [] { return screenprobe::screen<MainScene>("MainScene") != nullptr; }));
        LevelManager::sharedLevelManager()->gConfig_setCurrHero(1);
        ASSERT_TRUE(navigateTo(scenes::kHangar));
        ASSERT_TRUE(screenprobe::stepUntil(*game, 600, [] { return HangarLaunch::hangar(); }));
    }

    testsupport::TempDir writable;
    testsupport::TempDir overlay;
    std::unique_ptr<GameLaunch> game;
};

TEST_F(BrokenModels, AGapOrABareModelAndTheRestWorks) {
    std::string model, texture;
    ASSERT_TRUE(Enemyies::modelFilesFor(12, 1, model, texture)); // plane 2, colour 1
    struct Case {
        std::string file;
        bool modelShown; // a broken picture leaves the model bare
    };
    for (const Case& c : {Case{model, false}, Case{texture, true}}) {
        const std::string& file = c.file;
        SCOPED_TRACE(file);
        testsupport::LogCapture logs;
        launchWithBroken(file);
        PlaneConfigScene* hangar = HangarLaunch::hangar();
        EXPECT_EQ(hangar->model(1) != nullptr, c.modelShown);
        for (int i : {0, 2, 3, 4, 5, 6, 7, 8}) {
            EXPECT_NE(hangar->model(i), nullptr) << "plane " << i + 1;
        }
        EXPECT_FALSE(logs.lines.empty());
        // Stepping onto and past the gap shows the plane's name and panel as ever.
        for (int plane : {2, 3}) {
            hangar->Button_left_Callback();
            for (int f = 0; f < 70; ++f) {
                screenprobe::stepFrame(*game);
            }
            EXPECT_EQ(hangar->currentIndex(), plane - 1);
            char key[32];
            std::snprintf(key, sizeof key, text_key::kPlaneNameFormat, plane);
            EXPECT_EQ(screenprobe::text("Label_planeName"),
                      StringHelper::getInstance()->getString(key));
        }
        EXPECT_NEAR(screenpixels::onScreen(hangar->model(2)).x, PlaneConfigScene::kCentreX, 0.5f);
        game.reset();
        std::filesystem::remove_all(overlay.file(file));
    }
}

} // namespace
