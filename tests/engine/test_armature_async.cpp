/*
 * Covers loading armature files in the background, from the request to a callback on a later
 * frame. The fixture writes a small armature with its sheet and pictures as assets; load() counts
 * each request and stores its outcome as text. finishLoads() then waits for the loaders and steps
 * a frame, again and again, until there are as many results as requests. Tests that expect a
 * callback finish this way before they look at the manager, the caches or the log.
 */
#include "ArmatureFixture.h"

#include "armature/Armature.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Armature;

namespace {

// A sheet of two 4 x 4 frames side by side in an 8 x 4 picture.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>glow_01.png</key>
        <dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>
        <key>glow_02.png</key>
        <dict><key>frame</key><string>{{4,0},{4,4}}</string></dict>
    </dict>
</dict>
</plist>
)";

// The ring takes its displays from sheet frames and the core takes its display from a picture of
// its own, so one load goes through both routes. The names are relative to the file's folder:
// glow0.plist here means glow/glow0.plist.
const char* kGlow = R"({
    "sheets": ["glow0.plist"],
    "armatures": [{
        "name": "glow",
        "bones": [
            {"name": "ring", "displays": [{"frame": "glow_01.png"}, {"frame": "glow_02.png"}]},
            {"name": "core", "displays": [{"picture": "core.png"}]}
        ],
        "movements": [{"name": "shine", "duration": 2, "loop": true,
                       "bones": [{"name": "ring", "frames": [{"frame": 0}]}]}]
    }]
})";

class ArmatureAsyncTest : public ArmatureFixture {
protected:
    void SetUp() override {
        ArmatureFixture::SetUp();
        writeAsset("glow/glow.ExportJson", kGlow);
        writeAsset("glow/glow0.plist", kSheet);
        // The sheet's second frame starts at x = 4 and is 4 wide, so the picture must be 8 wide to
        // hold it.
        writePicture("glow/glow0.png", 8, 4);
        writePicture("glow/core.png", 3, 3);
    }

    // Runs frames until every load asked for so far has called back (the loader threads are
    // waited for, never the clock). Returns the frames it took.
    int finishLoads() {
        int frames = 0;
        // The limit of 10 frames ends the loop when a callback never arrives, and the test then
        // fails on its results. With nothing outstanding, no frame runs and 0 is returned.
        for (; frames < 10 && results.size() < requests; ++frames) {
            manager()->waitForAsyncLoads();
            engine::TextureCache::getInstance()->waitForAsyncLoads();
            stepFrames(1);
        }
        return frames;
    }

    // The callback runs frames later, so it captures its own copy of the file name. It also writes
    // to the fixture through this, so it must not run after the test has ended.
    void load(const std::string& file) {
        ++requests;
        manager()->addArmatureFileInfoAsync(file, [this, file](bool loaded) {
            results.push_back(file + (loaded ? " loaded" : " failed"));
        });
    }

    std::size_t requests = 0;
    std::vector<std::string> results;
};

TEST_F(ArmatureAsyncTest, ALoadCompletesOnTheMainThreadWithItsSheetAndPictures) {
    runScene();
    load("glow/glow.ExportJson");
    EXPECT_TRUE(results.empty()); // never inside the call
    finishLoads();
    ASSERT_EQ(results, (std::vector<std::string>{"glow/glow.ExportJson loaded"}));
    EXPECT_TRUE(manager()->isFileLoaded("glow/glow.ExportJson"));
    EXPECT_TRUE(
        engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("glow/glow0.plist"));

    Armature* glow = Armature::create("glow");
    ASSERT_NE(glow, nullptr);
    auto* ring = dynamic_cast<engine::Sprite*>(glow->getBone("ring")->getDisplayRenderNode());
    ASSERT_NE(ring, nullptr);
    // This compares pointers: the sprite must show the very frame object held by the shared cache.
    // No movement was started, so the ring shows its first display.
    EXPECT_EQ(ring->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("glow_01.png"));
    auto* core = dynamic_cast<engine::Sprite*>(glow->getBone("core")->getDisplayRenderNode());
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->getContentSize(), engine::Size(3, 3));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

TEST_F(ArmatureAsyncTest, FailedLoadsStillCompleteAndNameTheirFile) {
    runScene();
    writeAsset("bad.ExportJson", R"({"armatures": 3})");
    load("missing.ExportJson");
    load("bad.ExportJson");
    finishLoads();
    // An ASSERT, because the next lines index both results. They also expect the results in the
    // order of the requests.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], "missing.ExportJson failed");
    EXPECT_EQ(results[1], "bad.ExportJson failed");
    EXPECT_TRUE(
        logs.hasLine("ArmatureDataManager: cannot load missing.ExportJson: file not found"));
    EXPECT_TRUE(logs.contains("ArmatureDataManager: cannot load bad.ExportJson: armatures"));
    EXPECT_FALSE(manager()->isFileLoaded("bad.ExportJson"));
}

TEST_F(ArmatureAsyncTest, AMissingSheetIsLoggedAndTheArmatureStillLoads) {
    runScene();
    writeAsset("bare/bare.ExportJson", R"({"sheets": ["gone.plist"], "armatures": [{"name": "bare",
        "bones": [{"name": "b", "displays": [{"frame": "gone_01.png"}]}]}]})");
    load("bare/bare.ExportJson");
    finishLoads();
    ASSERT_EQ(results, (std::vector<std::string>{"bare/bare.ExportJson loaded"}));
    EXPECT_TRUE(logs.contains("sheet bare/gone.plist of bare/bare.ExportJson not loaded"));
    Armature* bare = Armature::create("bare");
    ASSERT_NE(bare, nullptr);
    // The display keeps its place and shows nothing.
    EXPECT_EQ(bare->getBone("b")->getDisplayCount(), 1);
    EXPECT_TRUE(logs.contains("Armature bare: bone b shows nothing for gone_01.png"));
}

TEST_F(ArmatureAsyncTest, AFileLoadedBeforeStillCallsBackLater) {
    runScene();
    ASSERT_TRUE(manager()->addArmatureFileInfo("glow/glow.ExportJson"));
    load("glow/glow.ExportJson");
    EXPECT_TRUE(results.empty());
    // Exactly one frame: with the data already there, the callback is only put off to the next
    // frame.
    EXPECT_EQ(finishLoads(), 1);
    EXPECT_EQ(results, (std::vector<std::string>{"glow/glow.ExportJson loaded"}));
}

TEST_F(ArmatureAsyncTest, DestroyingTheManagerDropsLoadsInFlight) {
    runScene();
    load("glow/glow.ExportJson");
    engine::ArmatureDataManager::destroyInstance();
    // Frames run both before and after the wait for textures, which gives a callback left over
    // from either stage the chance to show itself.
    stepFrames(3);
    engine::TextureCache::getInstance()->waitForAsyncLoads();
    stepFrames(3);
    EXPECT_TRUE(results.empty());
    // The manager is fetched afresh after destroyInstance(), and the dropped load must not have
    // put its armature there.
    EXPECT_EQ(manager()->getArmatureData("glow"), nullptr);
}

} // namespace
