/*
 * Launches the game headless with a chosen load list and checks how the loading screen works
 * through it to the title. A test writes its assets and list.txt into a temporary folder, launch()
 * starts the game with that folder ahead of the built assets, and runToTitle() steps frames while
 * collecting the progress texts. Those texts show the position in the list as a truncated
 * percentage of the last entry's index, which is how the tests tell how many positions an entry
 * took. Files have to be written before the launch, and a LogCapture has to exist by then to catch
 * what the loads report.
 */
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

#include "shell/MainScene.h"
#include "shell/ShanPingLayer.h"
#include "shell/StringHelper.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vocabulary/TextKeys.h"

#include "core/BackKey.h"
#include "core/Director.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// Far more frames than any list here needs: a load that never completes shows as a timeout.
constexpr int kMaxFrames = 600;

/// A launch whose assets are `list` (as "list.txt") and `files` in a folder searched before the
/// built assets.
class LoadingScreen : public ::testing::Test {
protected:
    // Names such as "fx/sheet.plist" carry a folder, so the parent folder is created before the
    // file is written.
    void writeAsset(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(assets.file(name)).parent_path());
        testsupport::writeFile(assets.file(name), bytes);
    }
    // Copies under a new name let one real picture stand for several list entries that the texture
    // cache and the log can still tell apart.
    void copyBuiltAsset(const std::string& from, const std::string& to) {
        writeAsset(to, testsupport::readFile(std::string(VANTOR_TEST_ASSETS) + "/" + from));
    }
    // The test's own folder comes first in the search order, so its list.txt is found before a
    // built one. The launch is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    GameLaunch& launch(const std::string& list) {
        writeAsset("list.txt", list);
        game = std::make_unique<GameLaunch>(
            writable.path(), std::vector<std::string>{assets.path(), VANTOR_TEST_ASSETS});
        EXPECT_TRUE(game->launch());
        return *game;
    }
    /// Steps until the title screen runs; the progress texts seen, each once, in order.
    std::vector<std::string> runToTitle() {
        std::vector<std::string> shown;
        bool reached = screenprobe::stepUntil(*game, kMaxFrames, [&] {
            std::string now = screenprobe::text("Label_loading");
            // Skips frames on which the label does not exist and repeats of the last text, so a
            // percentage that stays up for many frames is listed once.
            if (now != "<none>" && (shown.empty() || shown.back() != now)) {
                shown.push_back(now);
            }
            return screenprobe::screen<MainScene>("MainScene") != nullptr;
        });
        EXPECT_TRUE(reached) << "the loading screen never handed over";
        return shown;
    }
    ShanPingLayer* loadingScreen() { return screenprobe::screen<ShanPingLayer>("ShanPingLayer"); }

    // Members are destroyed in reverse order: the game goes first, while both folder objects still
    // exist.
    TempDir writable;
    TempDir assets;
    std::unique_ptr<GameLaunch> game;
};

TEST_F(LoadingScreen, TheShippedListShowsZeroFirstAndReachesTheTitle) {
    game = std::make_unique<GameLaunch>(writable.path());
    ASSERT_TRUE(game->launch());
    screenprobe::stepFrame(*game);
    EXPECT_EQ(screenprobe::text("Label_loading"), "0 %");
    std::vector<std::string> shown = runToTitle();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "0 %");
    EXPECT_EQ(shown.back(), "100 %");
    // Starts below zero so that the first text, "0 %", already counts as growth.
    int previous = -1;
    for (const std::string& text : shown) {
        int value = std::atoi(text.c_str());
        EXPECT_GT(value, previous) << "the progress only grows";
        // atoi turns text without a number into 0; building the text again from the value catches
        // that, and also a fraction or a different spacing.
        EXPECT_EQ(text, std::to_string(value) + " %");
        previous = value;
    }
}

TEST_F(LoadingScreen, EachLoadAdvancesTheProgressAndTheLastEntryIsNeverRequested) {
    copyBuiltAsset("spark.png", "a.png");
    copyBuiltAsset("spark.png", "b.png");
    copyBuiltAsset("spark.png", "c.png");
    LogCapture log;
    // The blank lines take no position, which leaves four entries with the last at index 3. The
    // three loads before it give 1/3, 2/3 and 3/3, shown truncated as 33, 66 and 100.
    launch("a.png\nb.png\n\n\nc.png\nnever_requested.png\n");
    std::vector<std::string> shown = runToTitle();
    EXPECT_EQ(shown, (std::vector<std::string>{"0 %", "33 %", "66 %", "100 %"}));
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        EXPECT_NE(textures->getTextureForKey(assets.file(name)), nullptr) << name;
    }
    EXPECT_FALSE(log.contains("never_requested.png"));
}

TEST_F(LoadingScreen, ASheetTakesTwoPositionsSoTheEntryAfterItIsSkipped) {
    // The sheet's plist names no texture, so its picture has to lie beside it under the same name
    // with ".png". The name sheet_spark.png exists only as a frame inside the sheet.
    copyBuiltAsset("spark.png", "fx/sheet.png");
    writeAsset("fx/sheet.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
               "<key>sheet_spark.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string>"
               "</dict></dict></dict></plist>");
    copyBuiltAsset("spark.png", "after.png");
    LogCapture log;
    launch("fx/sheet.plist\nskipped_after_sheet.png\nafter.png\nend\n");
    std::vector<std::string> shown = runToTitle();
    // Positions 0 -> 2 (the sheet) -> 3 (after.png) of 3.
    EXPECT_EQ(shown, (std::vector<std::string>{"0 %", "66 %", "100 %"}));
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("sheet_spark.png"),
              nullptr);
    EXPECT_FALSE(log.contains("skipped_after_sheet.png"))
        << "the entry after a sheet is not loaded";
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(assets.file("after.png")),
              nullptr);
}

TEST_F(LoadingScreen, BytesAboveSevenBitAreDroppedFromNames) {
    copyBuiltAsset("spark.png", "plain.png");
    LogCapture log;
    // A zero-width space (E2 80 8B) and an e with accent (C3 A9) that an editor slipped in.
    launch("pl\xE2\x80\x8B"
           "ain.png\n\xC3\xA9"
           "plain.png\nend\n");
    runToTitle();
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(assets.file("plain.png")),
              nullptr);
    // The texture lookup succeeds if either spelling resolves, so it is the log that shows that
    // neither of them failed.
    EXPECT_FALSE(log.contains("not found")) << "both names load as plain.png";
}

TEST_F(LoadingScreen, FailedLoadsStillCompleteAndAreLogged) {
    writeAsset("broken.png", "this is not a picture");
    writeAsset("broken.json", "{ not json");
    writeAsset("broken_sheet.plist", "<plist><dict><key>frames</key>");
    // Gives the broken sheet a valid picture, so that the failure comes from its plist.
    copyBuiltAsset("spark.png", "broken_sheet.png");
    LogCapture log;
    // Nine entries put the end at index 8. The four single files move the position to 4, and the
    // two sheets take two each, to 6 and then 8; "x" and "y" only fill the second position of each
    // sheet.
    launch("missing.png\nbroken.png\nmissing.json\nbroken.json\nmissing_sheet.plist\nx\n"
           "broken_sheet.plist\ny\nend\n");
    std::vector<std::string> shown = runToTitle();
    EXPECT_EQ(shown.back(), "100 %");
    // The missing sheet is expected under its ".png" name, as its picture is what gets asked for,
    // while the broken one has its picture and is reported by its plist.
    for (const char* name : {"missing.png", "broken.png", "missing.json", "broken.json",
                             "missing_sheet.png", "broken_sheet.plist"}) {
        EXPECT_TRUE(log.contains(name)) << name;
    }
}

TEST_F(LoadingScreen, ParticleAndSkeletalEntriesTakeTheirOwnLoader) {
    LogCapture log;
    // "Particle..." ending in ".plist" is a picture load (which fails here), not a sheet; a
    // ".json" entry goes to the skeletal-animation store.
    writeAsset("anim.json", testsupport::readFile(std::string(VANTOR_TEST_ASSETS) +
                                                  "/dianji/dianji.ExportJson"));
    copyBuiltAsset("dianji/dianji_ring.png", "dianji_ring.png");
    launch("Particle/fire.plist\nanim.json\nend\n");
    std::vector<std::string> shown = runToTitle();
    // Three entries put the end at index 2, and each load takes one position. Handled as a sheet,
    // the particle entry would move from 0 straight to 2 and "50 %" would never show.
    EXPECT_EQ(shown, (std::vector<std::string>{"0 %", "50 %", "100 %"}));
    EXPECT_TRUE(log.contains("Particle/fire.plist")) << "asked for as a picture";
    EXPECT_FALSE(log.contains("Particle/fire.png")) << "not treated as a sheet";
    EXPECT_TRUE(engine::ArmatureDataManager::getInstance()->isFileLoaded("anim.json"));
}

TEST_F(LoadingScreen, AMissingOrTooShortListGoesStraightToTheTitle) {
    // These lists hold no entry, no entry and one entry. Since the last entry is not requested,
    // none of them leaves anything to load.
    for (const char* list : {"", "\n\n", "only_entry.png\n"}) {
        SCOPED_TRACE(list);
        LogCapture log;
        launch(list);
        std::vector<std::string> shown = runToTitle();
        EXPECT_EQ(shown.back(), "100 %");
        // Ends this launch before the next pass; otherwise launch() would build the new game while
        // the old one still existed, because the assignment destroys the old one last.
        game.reset();
    }
}

TEST_F(LoadingScreen, OneLoadAtATimeAndTheListIsReadAfterAFifthOfASecond) {
    copyBuiltAsset("spark.png", "a.png");
    copyBuiltAsset("spark.png", "b.png");
    launch("a.png\nb.png\nend\n");
    game->harness.stepFrames(1); // the loading screen enters
    ShanPingLayer* layer = loadingScreen();
    ASSERT_NE(layer, nullptr);
    // Frame 7 in all, 0.1 s after entering. The 12 frames below lead to frame 19, so the reading
    // at 0.2 s, on frame 13, falls between the two checks.
    game->harness.stepFrames(6); // 0.1 s
    EXPECT_TRUE(layer->getImageList().empty());
    game->harness.stepFrames(12); // 0.3 s
    // The list keeps its last entry even though that one is not loaded, so the size is 3 and the
    // end position 2.
    EXPECT_EQ(layer->getImageList().size(), 3u);
    EXPECT_EQ(layer->getLoadPosition(), 0);
    // Loading starts 0.8 s after the list is read, one request at a time. The headless host
    // lets each load finish before the next frame, so every request is answered on the frame
    // after it and the next request waits for that answer.
    int frames = 0;
    // The limit ends the loop if no request ever starts; the checks below then fail instead of the
    // test hanging.
    while (!layer->isBusy() && frames < 120) {
        game->harness.stepFrames(1);
        ++frames;
    }
    // Entered on frame 1, list read 0.2 s later, first request 0.8 s after that: frame 61.
    EXPECT_EQ(19 + frames, 61);
    ASSERT_TRUE(layer->isBusy());
    EXPECT_EQ(layer->getLoadPosition(), 0);
    // From here requests and answers alternate: request on frame 61, answer on 62, next request on
    // 63, answer on 64. The position moves only with an answer.
    game->harness.stepFrames(1);
    EXPECT_FALSE(layer->isBusy());
    EXPECT_EQ(layer->getLoadPosition(), 1);
    game->harness.stepFrames(1);
    EXPECT_TRUE(layer->isBusy());
    EXPECT_EQ(layer->getLoadPosition(), 1);
    game->harness.stepFrames(1);
    EXPECT_EQ(layer->getLoadPosition(), 2);
}

} // namespace

namespace {

TEST_F(LoadingScreen, TheBackKeyAsksBeforeQuittingAndTheLoadingGoesOn) {
    game = std::make_unique<GameLaunch>(writable.path());
    ASSERT_TRUE(game->launch());
    // The loading screen needs one frame to enter before it can be found and take the key.
    screenprobe::stepFrame(*game);
    ASSERT_NE(loadingScreen(), nullptr);
    engine::pressBackKey();
    screenprobe::stepFrame(*game);
    EXPECT_EQ(screenprobe::text("Label_neirong"),
              StringHelper::getInstance()->getString(text_key::kOkExitGame));
    ASSERT_TRUE(screenprobe::tap(*game, "Button_ok"));
    // Confirming only requests the end, so the director can still be asked about it here.
    EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
}

} // namespace
