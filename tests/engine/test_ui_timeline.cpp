/*
 * Checks that animations stored in a layout file play on the widgets built from that file. Loading
 * the JSON through GUIReader creates the widget tree and also makes its animations known to the
 * ActionManagerEx singleton, which later finds them by file name and animation name. The tests
 * start an animation, advance the engine frame by frame and compare the pose with the key frames.
 * Others stop, release or destroy things midway and check whether the completion callback runs.
 */
#include "UiFixture.h"

#include "support/LogCapture.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using engine::ui::ActionManagerEx;
using engine::ui::ActionObject;
using engine::ui::GUIReader;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// "Animation0" (60 frames a second): Image_plane slides right from frame 0 to 30 while it
// fades in, then jumps up at 45 (no tween from 30) and hides at 60. "Blink" loops over 10
// frames.
const char* const kLayout = R"({
  "root": { "type": "Layout", "name": "root", "size": [1080, 1920], "children": [
    { "type": "ImageView", "name": "Image_plane", "size": [100, 100], "position": [0, 0] },
    { "type": "Widget", "name": "Widget_other", "position": [5, 5] } ] },
  "animations": [
    { "name": "Animation0", "fps": 60, "timelines": [
      { "widget": "Image_plane", "frames": [
        { "frame": 0, "position": [0, 0], "opacity": 0, "visible": true },
        { "frame": 30, "position": [300, 0], "opacity": 255, "tween": false },
        { "frame": 45, "position": [300, 600], "scale": [2, 2] },
        { "frame": 60, "visible": false, "rotation": 90 } ] } ] },
    { "name": "Blink", "loop": true, "timelines": [
      { "widget": "Widget_other", "frames": [
        { "frame": 0, "opacity": 255 }, { "frame": 10, "opacity": 0 } ] } ] },
    { "name": "Slow", "fps": 10, "timelines": [
      { "widget": "Widget_other", "frames": [
        { "frame": 0, "position": [0, 0] }, { "frame": 5, "position": [50, 0] } ] } ] }
  ]
})";

const char* const kFile = "TimelineUIXLayer/TimelineUIXLayer.json";

// Writes the layout to the asset folder, loads it and looks up the two animated widgets. Loading
// has to come before any playActionByName, since that is what registers the animations.
class Timeline : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The file sits in a subfolder, which is created before the file is written into it.
        std::filesystem::create_directories(assets.file("TimelineUIXLayer"));
        writeAsset(kFile, kLayout);
        root = load();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null root.
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        plane = Helper::seekWidgetByName(root, "Image_plane");
        other = Helper::seekWidgetByName(root, "Widget_other");
    }

    Widget* load() { return GUIReader::getInstance()->widgetFromJsonFile(kFile); }
    ActionManagerEx* manager() { return ActionManagerEx::getInstance(); }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Raised before the frame runs, so a completion called inside the frame reads that
            // frame's own number.
            ++frame;
            stepFrames(1);
        }
    }

    Widget* root = nullptr;
    Widget* plane = nullptr;
    Widget* other = nullptr;
    int frame = 0;
};

TEST_F(Timeline, KeyFramesAreHitOnTheirFrames) {
    // The bare file name finds the animation here, while other tests pass the path with its
    // folder; both forms name the same file.
    ActionObject* action = manager()->playActionByName("TimelineUIXLayer.json", "Animation0");
    ASSERT_NE(action, nullptr);
    // Key frame 60 at 60 frames a second makes 1 s.
    EXPECT_FLOAT_EQ(action->getDuration(), 1.0f);
    // Frame 0 is shown at once.
    EXPECT_EQ(plane->getPosition(), Vec2(0, 0));
    EXPECT_EQ(plane->getOpacity(), 0);

    step(15);
    EXPECT_FLOAT_EQ(plane->getPositionX(), 150);
    // Half of 255 is 127.5, which is rounded up to 128.
    EXPECT_EQ(plane->getOpacity(), 128);
    step(14);
    EXPECT_LT(plane->getPositionX(), 300);
    step(1);
    EXPECT_EQ(plane->getPosition(), Vec2(300, 0));
    EXPECT_EQ(plane->getOpacity(), 255);
    // Scale has its single key at frame 45, yet it already applies here. Each property has a track
    // of its own, and a key frame that leaves a property out adds no key to that track.
    EXPECT_FLOAT_EQ(plane->getScaleX(), 2) << "before its first key a track holds it";
    // Up to frame 44. The "tween": false at frame 30 holds the position until the next key, so the
    // jump comes whole at frame 45.
    step(14);
    EXPECT_EQ(plane->getPosition(), Vec2(300, 0)) << "no tween after frame 30";
    step(1);
    EXPECT_EQ(plane->getPosition(), Vec2(300, 600));
    // Frame 59, the last one on which the plane is visible and the action is playing. Frame 60
    // applies the last keys and ends the action in the same step.
    step(14);
    EXPECT_TRUE(plane->isVisible());
    EXPECT_TRUE(action->isPlaying());
    step(1);
    EXPECT_FALSE(plane->isVisible());
    EXPECT_FLOAT_EQ(plane->getRotation(), 90);
    EXPECT_FALSE(action->isPlaying());
}

TEST_F(Timeline, FpsSetsTheLengthOfAFrame) {
    // 5 frames at 10 a second: half a second.
    ActionObject* slow = manager()->playActionByName(kFile, "Slow");
    // 15 engine frames are 0.25 s, or 2.5 animation frames at 10 a second: half way between x = 0
    // and x = 50.
    step(15);
    EXPECT_FLOAT_EQ(other->getPositionX(), 25);
    step(14);
    EXPECT_TRUE(slow->isPlaying());
    step(1);
    EXPECT_FLOAT_EQ(other->getPositionX(), 50);
    EXPECT_FALSE(slow->isPlaying());
}

TEST_F(Timeline, CompletionRunsOnceOnTheLastFrame) {
    std::vector<int> completed;
    manager()->playActionByName(kFile, "Animation0", [&] { completed.push_back(frame); });
    // Twice the length of the animation, so a second call of the completion would show up as
    // another entry.
    step(120);
    EXPECT_EQ(completed, std::vector<int>{60});
}

TEST_F(Timeline, CompletionMayPlayAgainOrReleaseEverything) {
    std::vector<std::string> calls;
    manager()->playActionByName(kFile, "Animation0", [&] {
        calls.push_back("first@" + std::to_string(frame));
        // Plays the same action from inside its own completion. The manager must therefore cope
        // with the action being restarted while it is still finishing the previous run. The second
        // run starts at frame 60 and ends at 120.
        manager()->playActionByName(kFile, "Animation0", [&] {
            calls.push_back("second@" + std::to_string(frame));
            // Destroys the manager while it is calling this very callback. The 80 frames left
            // after it must neither crash nor add a call.
            ActionManagerEx::destroyInstance();
        });
    });
    step(200);
    EXPECT_EQ(calls, (std::vector<std::string>{"first@60", "second@120"}));
}

TEST_F(Timeline, StopHoldsThePoseAndSkipsTheCompletion) {
    bool completed = false;
    manager()->playActionByName(kFile, "Animation0", [&] { completed = true; });
    step(15);
    manager()->stopActionByName(kFile, "Animation0");
    // Reaches frame 75, past the point where the animation would have ended, so a stop that merely
    // paused it briefly would be noticed.
    step(60);
    EXPECT_FLOAT_EQ(plane->getPositionX(), 150);
    EXPECT_FALSE(completed);
}

TEST_F(Timeline, LoopingAnimationNeverCompletes) {
    bool completed = false;
    ActionObject* blink = manager()->playActionByName(kFile, "Blink", [&] { completed = true; });
    ASSERT_NE(blink, nullptr);
    // "Blink" gives no fps, and 5 steps bring it to the middle of its 10 frames, so the default is
    // 60 a second.
    step(5);
    EXPECT_EQ(other->getOpacity(), 128);
    step(10);
    EXPECT_EQ(other->getOpacity(), 128) << "frame 15 is frame 5 of the second turn";
    // Step 20 is a whole number of turns. The loop shows its first key (255) there, not its last
    // (0).
    step(5);
    EXPECT_EQ(other->getOpacity(), 255);
    step(100);
    EXPECT_TRUE(blink->isPlaying());
    EXPECT_FALSE(completed);
}

// Two files hold an animation with the same name, "Animation0". Releasing one file must drop its
// actions, even a playing one, without calling the completion, and leave the other file's action
// usable.
TEST_F(Timeline, ReleaseForgetsTheFileOnly) {
    std::filesystem::create_directories(assets.file("OtherUIXLayer"));
    writeAsset("OtherUIXLayer/OtherUIXLayer.json",
               R"({"root": {"type": "Widget", "name": "w"}, "animations": [{"name": "Animation0",
                   "timelines": [{"widget": "w", "frames": [{"frame": 0, "opacity": 10}]}]}]})");
    Widget* second =
        GUIReader::getInstance()->widgetFromJsonFile("OtherUIXLayer/OtherUIXLayer.json");
    ASSERT_NE(second, nullptr);
    scene->addChild(second);

    bool completed = false;
    manager()->playActionByName(kFile, "Animation0", [&] { completed = true; });
    step(10);
    manager()->releaseActions("TimelineUIXLayer.json");
    step(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(manager()->getActionCount(kFile), 0u);

    testsupport::LogCapture logs;
    EXPECT_EQ(manager()->playActionByName(kFile, "Animation0"), nullptr);
    EXPECT_TRUE(logs.contains("Animation0"));
    EXPECT_NE(manager()->playActionByName("OtherUIXLayer.json", "Animation0"), nullptr);
    // The single key is at frame 0 and is applied by the play call itself; no frame has run since.
    EXPECT_EQ(second->getOpacity(), 10);
}

TEST_F(Timeline, UnknownAnimationIsNullWithALogLine) {
    // Must exist before the calls whose log lines are checked.
    testsupport::LogCapture logs;
    EXPECT_EQ(manager()->playActionByName(kFile, "Animation9"), nullptr);
    EXPECT_EQ(manager()->playActionByName("Nowhere.json", "Animation0"), nullptr);
    EXPECT_TRUE(logs.contains("\"Animation9\""));
    EXPECT_TRUE(logs.contains("Nowhere.json"));
}

TEST_F(Timeline, DestroyingTheManagerStopsEverything) {
    bool completed = false;
    manager()->playActionByName(kFile, "Animation0", [&] { completed = true; });
    step(10);
    ActionManagerEx::destroyInstance();
    step(60);
    EXPECT_FALSE(completed);
    // Frozen at frame 10 of 30: 300 * 10 / 30 = 100.
    EXPECT_FLOAT_EQ(plane->getPositionX(), 100);
    // manager() asks for the instance again after it was destroyed and gets one that knows no
    // actions of this file.
    EXPECT_EQ(manager()->getActionCount(kFile), 0u);
}

TEST_F(Timeline, AnimationOutlivingItsWidgetsDoesNothing) {
    bool completed = false;
    manager()->playActionByName(kFile, "Animation0", [&] { completed = true; });
    step(10);
    // From the next frame on, root, plane and other point to freed widgets and must not be used in
    // the rest of this test.
    root->removeFromParent();
    step(70); // the layout is freed at the end of the first of these frames
    // Time goes on without the widgets: frame 60 passes during the 70 steps, and the completion
    // still runs.
    EXPECT_TRUE(completed);
}

TEST_F(Timeline, LoadingTheFileAgainBindsTheNewerTree) {
    Widget* again = load();
    ASSERT_NE(again, nullptr);
    scene->addChild(again);
    Widget* newPlane = Helper::seekWidgetByName(again, "Image_plane");
    // A position the animation never passes through. If the old tree were still bound, its plane
    // would be at (300, 0) after 30 frames.
    plane->setPosition(Vec2(7, 7));
    manager()->playActionByName(kFile, "Animation0");
    step(30);
    EXPECT_EQ(newPlane->getPosition(), Vec2(300, 0));
    EXPECT_EQ(plane->getPosition(), Vec2(7, 7));
}

} // namespace
