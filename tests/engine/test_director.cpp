/*
 * Drives the Director frame by frame and checks what a frame does and in which order: scene
 * changes, fades, teardown, view scaling, projections, pausing and drawing. A scene change is
 * queued by the call and carried out in a later frame, so the tests step frames between the
 * request and the check. Recording scenes and nodes append their lifecycle callbacks to one call
 * log, which is cleared after the setup where only the later part matters. With 60 frames a
 * second, the fades of 0.5 s last 30 frames.
 */
#include "support/CallRecorder.h"
#include "support/EngineFixture.h"

#include "actions/MoveBy.h"
#include "base/RefPtr.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "platform/GLView.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/TransitionFade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Director;
using engine::GLView;
using engine::Mat4;
using engine::RefPtr;
using engine::ResolutionPolicy;
using engine::Scene;
using engine::Size;
using engine::TransitionFade;
using engine::Vec2;
using engine::Vec3;

namespace {

class DirectorTest : public EngineFixture {
protected:
    // Attaches a view whose design area is fixed at 1080 x 1920, whatever the frame size. Tests
    // that check sizes call it before they create scenes and layers, which take their size from
    // the design area.
    static void useView(float frameWidth, float frameHeight) {
        GLView* view =
            GLView::createWithRect("Vantor", engine::Rect(0, 0, frameWidth, frameHeight));
        view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
    }

    // Steps one frame and writes its number into the log, so the log reads like a timeline.
    void stepLogged(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            // Logged before the step, so callbacks made during frame n stand between "frame n" and
            // "frame n+1".
            calls.push_back("frame " + std::to_string(frame));
            stepFrames(1);
        }
    }

    CallLog calls;
    int frame = 0;
};

TEST_F(DirectorTest, TheFirstSceneEntersAtTheStartOfTheNextFrame) {
    Director* director = Director::getInstance();
    RecordingScene* scene = RecordingScene::create("first", &calls);
    director->runWithScene(scene);
    // The call only queues the scene: nothing runs and no callback fires until a frame is stepped.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_TRUE(calls.empty());

    stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(calls, (CallLog{"first.onEnter", "first.onEnterTransitionDidFinish"}));
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, AFadeSwapsTheScenesAtItsMiddleAndEndsAfterItsDuration) {
    Director* director = Director::getInstance();
    runScene(RecordingScene::create("old", &calls));
    RecordingScene* next = RecordingScene::create("new", &calls);
    calls.clear();

    TransitionFade* fade = TransitionFade::create(0.5f, next);
    director->replaceScene(fade);
    std::vector<int> framesOnFade;
    std::vector<int> cover;
    // Two frames more than the fade needs, to show that nothing else is logged once it has ended.
    for (int i = 0; i < 32; ++i) {
        stepLogged(1);
        // Sampled after the step. In frame 30 the new scene has already taken over, so the fade is
        // seen in frames 1 to 29.
        if (director->getRunningScene() == fade) {
            framesOnFade.push_back(frame);
            cover.push_back(fade->getCoverOpacity());
        }
    }
    // Frame 1 starts the fade; 15 frames make 0.25 s, 30 frames 0.5 s.
    CallLog expected{"frame 1", "old.onExitTransitionDidStart"};
    for (int f = 2; f <= 15; ++f) {
        expected.push_back("frame " + std::to_string(f));
    }
    // These follow "frame 15" in the log, so the old scene is gone and cleaned up before the new
    // one enters, within the same frame.
    expected.insert(expected.end(), {"old.onExit", "old.cleanup", "new.onEnter"});
    for (int f = 16; f <= 30; ++f) {
        expected.push_back("frame " + std::to_string(f));
    }
    // The new scene's transition ends inside frame 30, hence before the "frame 31" entry.
    expected.insert(expected.end(), {"new.onEnterTransitionDidFinish", "frame 31", "frame 32"});
    EXPECT_EQ(calls, expected);

    ASSERT_EQ(framesOnFade.size(), 29u);
    EXPECT_EQ(framesOnFade.front(), 1);
    EXPECT_EQ(framesOnFade.back(), 29);
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
    // Black cover rising to full at the middle (frame 15), then falling.
    EXPECT_EQ(cover[0], 17); // 1/30 of the way: 2/30 of full cover
    // Index i holds frame i + 1: index 14 is the middle, and 20 and 28 are frames 21 and 29 on the
    // way down.
    EXPECT_EQ(cover[14], 255);
    EXPECT_LT(cover[28], cover[20]);
}

TEST_F(DirectorTest, ASceneChangeDuringAFadeEndsTheFadeAtOnce) {
    Director* director = Director::getInstance();
    runScene(RecordingScene::create("a", &calls));
    RecordingScene* b = RecordingScene::create("b", &calls);
    director->replaceScene(TransitionFade::create(0.5f, b));
    stepFrames(5); // before the middle: b has not entered
    calls.clear();

    RecordingScene* c = RecordingScene::create("c", &calls);

    director->replaceScene(c);
    stepFrames(1);
    // The fade is first completed in full, then b leaves for c in the same frame. The log lacks
    // a.onExitTransitionDidStart because that came when the fade began, before the log was
    // cleared.
    EXPECT_EQ(calls, (CallLog{"a.onExit", "a.cleanup", "b.onEnter", "b.onEnterTransitionDidFinish",
                              "b.onExitTransitionDidStart", "b.onExit", "b.cleanup", "c.onEnter",
                              "c.onEnterTransitionDidFinish"}));
    EXPECT_EQ(director->getRunningScene(), c);
}

TEST_F(DirectorTest, TheLastOfSeveralChangesInOneFrameWinsAndTheOthersAreDropped) {
    Director* director = Director::getInstance();
    runScene(RecordingScene::create("a", &calls));
    RecordingScene* dropped = RecordingScene::create("dropped", &calls);
    RecordingScene* kept = RecordingScene::create("kept", &calls);
    int droppedTicks = 0;
    // A timer on a scene that is about to be dropped: it must not fire later.
    dropped->schedule([&](float) { ++droppedTicks; }, "t");
    calls.clear();

    director->replaceScene(dropped);
    director->replaceScene(kept);
    // The second request cleans up the scene it displaces at once, without waiting for a frame.
    // That scene had not entered, so it gets no exit callbacks, and the kept one has not entered
    // yet either.
    EXPECT_EQ(calls, CallLog{"dropped.cleanup"});
    stepFrames(2);
    EXPECT_EQ(director->getRunningScene(), kept);
    EXPECT_EQ(droppedTicks, 0);
}

TEST_F(DirectorTest, DestroyInstanceEndsTheSceneAndStartsAfresh) {
    Director* director = Director::getInstance();
    useView(450, 800);
    RecordingScene* scene = RecordingScene::create("scene", &calls);
    scene->addChild(RecordingNode::create("child", &calls));
    runScene(scene);
    // These settings differ from the defaults checked below, so leftovers from the old instance
    // would show.
    director->setProjection(Director::Projection::_2D);
    director->setAnimationInterval(1.0 / 30);
    director->stopAnimation();
    calls.clear();

    Director::destroyInstance();
    // Each phase runs through the whole tree, child before parent, before the next phase begins:
    // transition start, exit, cleanup.
    EXPECT_EQ(calls, (CallLog{"child.onExitTransitionDidStart", "scene.onExitTransitionDidStart",
                              "child.onExit", "scene.onExit", "child.cleanup", "scene.cleanup"}));
    // Asking for the instance after its destruction creates a new one with default settings.
    Director* fresh = Director::getInstance();
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_EQ(fresh->getOpenGLView(), nullptr);
    EXPECT_EQ(fresh->getProjection(), Director::Projection::_3D);
    EXPECT_DOUBLE_EQ(fresh->getAnimationInterval(), 1.0 / 60);
    EXPECT_TRUE(fresh->isAnimating());
    EXPECT_EQ(fresh->getTotalFrames(), 0u);
}

TEST_F(DirectorTest, DestroyingDuringAFadeEndsBothScenes) {
    Director* director = Director::getInstance();
    runScene(RecordingScene::create("a", &calls));
    director->replaceScene(TransitionFade::create(0.5f, RecordingScene::create("b", &calls)));
    // The swap came in frame 15, so the callbacks of a and b.onEnter are already logged and get
    // cleared here.
    stepFrames(20); // past the middle: b is on stage
    calls.clear();
    Director::destroyInstance();
    // b never finished entering, so it gets no onExitTransitionDidStart either.
    EXPECT_EQ(calls, (CallLog{"b.onExit", "b.cleanup"}));
}

// One frame size with the expected result: scale is frame units per design unit, and viewport is
// the part of the frame that the design area covers.
struct ViewCase {
    const char* name;
    Size frame;
    float scale;
    engine::Rect viewport;
};

// Adds the table parameter to the Director fixture, so useView and the call log are at hand for
// each row.
class ViewTable : public DirectorTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewTable, ShowsTheWholeDesignAreaLetterBoxed) {
    const ViewCase& tc = GetParam();
    useView(tc.frame.width, tc.frame.height);
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getWinSize(), Size(1080, 1920));
    EXPECT_EQ(director->getVisibleSize(), Size(1080, 1920));
    EXPECT_EQ(director->getVisibleOrigin(), Vec2(0, 0));
    GLView* view = director->getOpenGLView();
    EXPECT_NEAR(view->getScale(), tc.scale, 1e-5);
    const engine::Rect& viewport = view->getViewportRect();
    EXPECT_NEAR(viewport.origin.x, tc.viewport.origin.x, 1e-3);
    EXPECT_NEAR(viewport.origin.y, tc.viewport.origin.y, 1e-3);
    EXPECT_NEAR(viewport.size.width, tc.viewport.size.width, 1e-3);
    EXPECT_NEAR(viewport.size.height, tc.viewport.size.height, 1e-3);
    // The design area's corners land on the viewport's corners (frame y points down).
    Vec2 topLeft = view->designToFrame(Vec2(0, 1920));
    EXPECT_NEAR(topLeft.x, tc.viewport.origin.x, 1e-3);
    EXPECT_NEAR(topLeft.y, tc.viewport.origin.y, 1e-3);
}

// The smaller of the two ratios wins and the rest is split into equal bars. For 600 x 800 the
// ratios are 0.556 and 0.417, so the width is 1080 * 0.417 = 450 and each side bar is (600 - 450)
// / 2 = 75. For 1080 x 2340 the scale is 1 and the bars are (2340 - 1920) / 2 = 210.
INSTANTIATE_TEST_SUITE_P(
    Frames, ViewTable,
    ::testing::Values(
        ViewCase{"desktop_window", {450, 800}, 450.0f / 1080, {0, 0, 450, 800}},
        ViewCase{"wider_frame_has_side_bars", {600, 800}, 800.0f / 1920, {75, 0, 450, 800}},
        ViewCase{
            "taller_frame_has_top_and_bottom_bars", {450, 1000}, 450.0f / 1080, {0, 100, 450, 800}},
        ViewCase{"full_hd_phone", {1080, 2340}, 1.0f, {0, 210, 1080, 1920}}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, ScenesAndLayersCoverTheDesignAreaFromTheOrigin) {
    useView(450, 800);
    Scene* scene = Scene::create();
    engine::Layer* layer = engine::Layer::create();
    engine::LayerColor* color =
        engine::LayerColor::create(engine::Color4B(10, 20, 30, 40), 100, 200);
    EXPECT_EQ(scene->getContentSize(), Size(1080, 1920));
    EXPECT_EQ(layer->getContentSize(), Size(1080, 1920));
    EXPECT_EQ(color->getContentSize(), Size(100, 200));
    EXPECT_EQ(color->getDisplayedColor4B(), engine::Color4B(10, 20, 30, 40));
    // The anchor is the centre, but the origin sits at the position.
    layer->setPosition(5, 5);
    Vec2 origin = layer->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(origin.x, 5, 1e-4);
    EXPECT_NEAR(origin.y, 5, 1e-4);
}

Vec3 toClip(const Mat4& m, const Vec3& p) {
    // The point goes in with w = 1. Dividing by the resulting w is what makes the perspective
    // visible; without it, both projections could not be compared on the same -1 to 1 range.
    engine::Vec4 v = m.transformVector({p.x, p.y, p.z, 1});
    return Vec3(v.x / v.w, v.y / v.w, v.z / v.w);
}

TEST_F(DirectorTest, BothProjectionsMapTheDesignPlaneOneToOne) {
    useView(450, 800);
    Director* director = Director::getInstance();
    for (auto projection : {Director::Projection::_2D, Director::Projection::_3D}) {
        director->setProjection(projection);
        const Mat4 m = director->getProjectionMatrix();
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(1080, 1920, 0), Vec3(540, 960, 0), Vec3(270, 1440, 0)}) {
            Vec3 clip = toClip(m, p);
            // Half the design width is 540, so x = 0 maps to -1, 1080 to 1 and 270 to -0.5.
            // Likewise y = 1440 maps to 1440 / 960 - 1 = 0.5.
            EXPECT_NEAR(clip.x, p.x / 540 - 1, 1e-4) << static_cast<int>(projection);
            EXPECT_NEAR(clip.y, p.y / 960 - 1, 1e-4) << static_cast<int>(projection);
            EXPECT_GT(clip.z, -1);
            EXPECT_LT(clip.z, 1);
        }
    }
    // The distance at which a vertical view angle of 60 degrees spans 1920 units: 960 / tan(30
    // degrees) = 1662.77.
    EXPECT_NEAR(director->getZEye(), 1662.77f, 0.01f);

    // Only the perspective makes a nearer point look farther from the centre.
    director->setProjection(Director::Projection::_2D);
    EXPECT_NEAR(toClip(director->getProjectionMatrix(), Vec3(0, 960, 300)).x, -1, 1e-4);
    director->setProjection(Director::Projection::_3D);
    // The point is 1662.77 - 300 = 1362.77 from the eye, so it is enlarged by 1662.77 / 1362.77 =
    // 1.22 and lands near x = -1.22, outside the view.
    EXPECT_LT(toClip(director->getProjectionMatrix(), Vec3(0, 960, 300)).x, -1.1f);
}

TEST_F(DirectorTest, StopAnimationMakesTheFrameANoOpUntilStarted) {
    Director* director = Director::getInstance();
    runScene();
    int ticks = 0;
    director->getRunningScene()->schedule([&](float) { ++ticks; }, "t");
    RecordingScene* next = RecordingScene::create("next", &calls);
    director->replaceScene(next);
    // Read after the setup frames, with the scene change still pending, so the checks below
    // measure just the stopped and the restarted frames.
    const double clockBefore = engine::Clock::now();
    const unsigned long framesBefore = director->getTotalFrames();
    int drawn = 0;
    director->setFrameDrawer([&](Scene*) { ++drawn; });

    director->stopAnimation();
    stepFrames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(director->getTotalFrames(), framesBefore);
    EXPECT_DOUBLE_EQ(engine::Clock::now(), clockBefore);
    EXPECT_TRUE(calls.empty()); // the pending scene change waits too

    director->startAnimation();
    stepFrames(2);
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 2);
    // Frames move the engine clock by their own length, so two of them add 2/60 s, and the ten
    // stopped ones have added nothing.
    EXPECT_NEAR(engine::Clock::now() - clockBefore, 2.0 / 60, 1e-6);
}

TEST_F(DirectorTest, TheFrameDrawerSeesTheRunningSceneOncePerFrame) {
    Director* director = Director::getInstance();
    std::vector<Scene*> drawn;
    director->setFrameDrawer([&](Scene* scene) { drawn.push_back(scene); });
    stepFrames(1); // no scene yet: nothing to draw
    Scene* scene = runScene();
    stepFrames(1);
    // The first entry comes from the frame that runScene steps itself, the second from the step
    // above. The frame without a scene added none.
    EXPECT_EQ(drawn, (std::vector<Scene*>{scene, scene}));
}

TEST_F(DirectorTest, ActionsAreSteppedBeforeGameUpdates) {
    Scene* scene = runScene();
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    node->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));
    std::vector<float> seen;
    int target = 0;
    // Even the most urgent game update sees this frame's action step.
    Director::getInstance()->getScheduler()->scheduleUpdate(
        &target, -1000000, false, [&](float) { seen.push_back(node->getPositionX()); });
    stepFrames(2);
    ASSERT_EQ(seen.size(), 2u);
    // 60 points in 1 s is one point a frame. Had the update run before the actions, the values
    // would be 0 and 1.
    EXPECT_NEAR(seen[0], 1, 1e-4);
    EXPECT_NEAR(seen[1], 2, 1e-4);
    // The callback refers to locals of this test, so it has to be gone before they go out of
    // scope.
    Director::getInstance()->getScheduler()->unscheduleUpdate(&target);
}

} // namespace
