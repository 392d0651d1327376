/*
 * Drives the title screen frame by frame and checks what a player would see and hear: the
 * entrance, the moving plane, the delayed burst, the ways to the hangar and back, the exit window
 * and the tap feedback. Taps go through the probe by widget name or through the harness by point,
 * and results are read from the scene, the recorded audio and the captured log. Time is counted in
 * frames, 60 to the second, so the numbers passed to stepFrames are part of what is tested. Many
 * tests let 60 frames pass before the first tap, because the buttons are still moving in until
 * then.
 */
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"
#include "support/game/TitleLaunch.h"

#include "hangar/PlaneConfigScene.h"
#include "shell/FishLayer.h"
#include "shell/LayerZR.h"
#include "shell/MainScene.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "base/RefPtr.h"
#include "core/FileUtils.h"
#include "scene/Layer.h"
#include "scene/Sprite3D.h"
#include "scene/TransitionScene.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using testsupport::TempDir;

namespace {

using TitleScreen = TitleLaunch;

TEST_F(TitleScreen, EntersWithTheMenuMusicAndTheEntranceCue) {
    EXPECT_EQ(engine::AudioEngine::getBackgroundMusicPath(), "music/bg_menustart.mp3");
    EXPECT_TRUE(played("music/effect_transfor.mp3"));
    // Ends the test when the button is missing, since the next line goes through the pointer.
    ASSERT_NE(screenprobe::widget("Button_help"), nullptr);
    EXPECT_FALSE(screenprobe::widget("Button_help")->isVisible());
    EXPECT_TRUE(screenprobe::widget("Button_start")->isVisible());
    EXPECT_NE(title()->getChildByName("LayerZR"), nullptr);
    EXPECT_EQ(title()->getChildByName("LayerZR")->getLocalZOrder(), 9999);
}

TEST_F(TitleScreen, ThePlaneSwaysAndDriftsAndTheHighlightWraps) {
    FishLayer* fish = title()->getFishLayer();
    ASSERT_NE(fish, nullptr);
    engine::Sprite3D* model = fish->getModel();
    ASSERT_NE(model, nullptr) << "Planemodel/014.c3b is among the built assets";
    EXPECT_EQ(fish->getRotation3D(), engine::Vec3(30, 0, 0));
    EXPECT_FLOAT_EQ(model->getScale(), 2.5f);

    // The phase has already advanced during the launch, so only its growth is compared: 100 frames
    // of 0.01 make 1.0.
    float phaseBefore = fish->getSwayPhase();
    stepFrames(100);
    float phase = fish->getSwayPhase();
    EXPECT_NEAR(phase - phaseBefore, 1.0f, 1e-4f) << "0.01 a frame";
    // One phase drives both angles: x swings by 1 and y by 7, at different rates. The expected
    // values use the phase read after the stepping, which is the one the model was last turned
    // with.
    EXPECT_NEAR(model->getRotation3D().x, -std::sin(1.1f * phase), 1e-5f);
    EXPECT_NEAR(model->getRotation3D().y, -7.0f * std::sin(0.6f * phase), 1e-4f);
    const engine::Vec2& light = fish->getLightOffset();
    // The offset wraps, so its exact value is left open and only the range 0 to 1 is checked.
    EXPECT_GE(light.x, 0.0f);
    EXPECT_LE(light.x, 1.0f);
    EXPECT_EQ(model->getLightOffset(), light);

    // The drift: (500, 900) -> (520, 940) in the first 3 s.
    stepFrames(180 - 100);
    // The 100 frames above count towards the 180 that make 3 s. At an even pace y moves 40/180,
    // about 0.22 a frame, so the tolerance of 0.5 forgives about two frames.
    EXPECT_NEAR(model->getPositionX(), 520, 0.5f);
    EXPECT_NEAR(model->getPositionY(), 940, 0.5f);
}

TEST_F(TitleScreen, TheDelayedBurstShakesTheScreenAndLeavesItInPlace) {
    // A fresh title without a fade, so that its entrance frame is known exactly.
    engine::Director::getInstance()->replaceScene(MainScene::createScene());
    // The new scene needs a frame to take over before title() can find it. This frame also counts
    // in the timing below.
    stepFrames(1);
    MainScene* screen = title();
    ASSERT_NE(screen, nullptr);
    // Counts the burst armatures among the screen's direct children; the && yields 0 or 1 for each
    // child. It keeps the raw screen pointer, so it may be called only while that screen is alive.
    auto bursts = [screen] {
        int count = 0;
        for (engine::Node* child : screen->getChildren()) {
            auto* armature = dynamic_cast<engine::Armature*>(child);
            count += armature && armature->getArmatureName() == "dankongdonghua";
        }
        return count;
    };
    // 1 + 226 = 227 frames, or 3.78 s; the three frames further down make 230, or 3.83 s. The
    // burst has to start between the two, so a changed delay fails on one side or the other.
    stepFrames(3 * 60 + 46); // 3.78 s
    EXPECT_EQ(bursts(), 0);
    EXPECT_EQ(screen->getPosition(), engine::Vec2(0, 0));
    stepFrames(3); // 3.83 s
    EXPECT_EQ(bursts(), 1);
    EXPECT_NE(screen->getPosition(), engine::Vec2(0, 0)) << "shaking";
    // 34 frames are 0.567 s, just longer than the shake, after which the screen has to be back at
    // exactly its old place.
    stepFrames(34); // past the 0.56 s of the shake
    EXPECT_EQ(screen->getPosition(), engine::Vec2(0, 0));
}

TEST_F(TitleScreen, StartLeadsToTheHangarThroughTheFade) {
    stepFrames(60); // the buttons' entrance animation is over
    // Drops the entrance sounds, so that what is found below comes from the tap or from what
    // follows it.
    audio->clear();
    ASSERT_TRUE(screenprobe::tap(*game, "Button_start"));
    EXPECT_TRUE(played("music/effect_click.mp3"));
    stepFrames(2);
    // During the fade the running scene is the transition itself, not the title or the hangar.
    EXPECT_NE(
        dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()),
        nullptr)
        << "fading";
    ASSERT_TRUE(screenprobe::stepUntil(*game, 60, [] {
        return screenprobe::screen<PlaneConfigScene>("PlaneConfigScene") != nullptr;
    }));
    EXPECT_NE(screenprobe::widget("Button_back"), nullptr);
    EXPECT_NE(screenprobe::widget("Button_start"), nullptr);
    // A stop is not a played effect, so it is looked for in the backend's full list of lines.
    EXPECT_NE(std::find(audio->lines().begin(), audio->lines().end(), "stopAllEffects"),
              audio->lines().end())
        << "the title stops its effects on leaving";
}

TEST_F(TitleScreen, TheExitWindowsOkEndsTheMainLoop) {
    stepFrames(60);
    ASSERT_TRUE(screenprobe::tap(*game, "Button_exit"));
    EXPECT_TRUE(played("music/effect_duihua_02.mp3"));
    // The window's fade takes less than these 40 frames; its buttons are tapped only after that.
    stepFrames(40); // the window fades in
    EXPECT_EQ(screenprobe::text("Label_neirong"),
              StringHelper::getInstance()->getString("ok_exitgame"));
    // Without this line a key missing from the table could pass the comparison above, as empty
    // text equal to empty text.
    EXPECT_NE(screenprobe::text("Label_neirong"), "");
    // Opening the window must not ask for the end yet; only the ok does that.
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
    ASSERT_TRUE(screenprobe::tap(*game, "Button_ok"));
    EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
}

TEST_F(TitleScreen, TheExitWindowsCloseKeepsTheGameAndBlocksTheScreenMeanwhile) {
    stepFrames(60);
    ASSERT_TRUE(screenprobe::tap(*game, "Button_exit"));
    stepFrames(40);
    // The start button lies under the window's dimmed backdrop: it does not react.
    ASSERT_TRUE(screenprobe::tap(*game, "Button_start"));
    // Two frames are enough to tell: in the start test the fade is already running two frames
    // after the tap.
    stepFrames(2);
    EXPECT_NE(title(), nullptr) << "still on the title";
    ASSERT_TRUE(screenprobe::tap(*game, "Button_close"));
    stepFrames(40);
    EXPECT_EQ(screenprobe::widget("Button_ok"), nullptr) << "the window is gone";
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
    // The same tap that was blocked now works, which shows that the block went away with the
    // window.
    ASSERT_TRUE(screenprobe::tap(*game, "Button_start"));
    EXPECT_TRUE(screenprobe::stepUntil(*game, 60, [] {
        return screenprobe::screen<PlaneConfigScene>("PlaneConfigScene") != nullptr;
    }));
}

TEST_F(TitleScreen, TapFeedbackPlaysWhereTheFingerLandsAndLetsTheTouchThrough) {
    auto* feedback = dynamic_cast<LayerZR*>(title()->getChildByName("LayerZR"));
    ASSERT_NE(feedback, nullptr);
    engine::Armature* tapAnimation = feedback->getTapAnimation();
    ASSERT_NE(tapAnimation, nullptr);
    stepFrames(60);
    audio->clear();
    game->harness.tap(engine::Vec2(200, 1500));
    EXPECT_EQ(tapAnimation->getPosition(), engine::Vec2(200, 1500));
    // Checked without stepping any further, as the animation runs out by itself.
    EXPECT_TRUE(tapAnimation->getAnimation()->isPlaying());
    // The whole list is compared: a tap on an empty spot gives this one sound and no button click.
    EXPECT_EQ(audio->playedEffects(), std::vector<std::string>{"music/effect_click_empty.mp3"});
    // Moves the animation on from its first frame; otherwise index 0 below would not prove a
    // restart.
    stepFrames(5);
    // A second tap restarts the animation at the new point.
    game->harness.touchBegan(engine::Vec2(800, 300));
    EXPECT_EQ(tapAnimation->getPosition(), engine::Vec2(800, 300));
    // The touch is still down and no frame has been stepped since, so a restarted animation stands
    // at index 0.
    EXPECT_EQ(tapAnimation->getAnimation()->getCurrentFrameIndex(), 0);
    game->harness.touchEnded(engine::Vec2(800, 300));

    // Over a button both the feedback and the button act.
    audio->clear();
    ASSERT_TRUE(screenprobe::tap(*game, "Button_exit"));
    auto effects = audio->playedEffects();
    // The feedback layer gets the touch before the button does, so its sound comes first.
    EXPECT_EQ(effects.front(), "music/effect_click_empty.mp3");
    EXPECT_TRUE(played("music/effect_click.mp3"));
}

TEST_F(TitleScreen, TheHangarsBackButtonReturnsToTheTitle) {
    stepFrames(60);
    ASSERT_TRUE(screenprobe::tap(*game, "Button_start"));
    ASSERT_TRUE(screenprobe::stepUntil(*game, 60, [] {
        return screenprobe::screen<PlaneConfigScene>("PlaneConfigScene") != nullptr;
    }));
    ASSERT_TRUE(screenprobe::tap(*game, "Button_back"));
    EXPECT_TRUE(screenprobe::stepUntil(*game, 60, [] { return title() != nullptr; }));
}

} // namespace

namespace {

TEST_F(TitleScreen, OkOnAWindowWithoutConfirmActionClosesItLikeClose) {
    stepFrames(60);
    // Kept here: the window takes its emptied holder out of the scene with it.
    engine::RefPtr<engine::Layer> holder(engine::Layer::create());
    // The null takes the place of the confirm action; ok then has nothing to run and just closes.
    WindowsLayer* window = WindowsLayer::create(holder.get(), nullptr);
    ASSERT_NE(window, nullptr);
    window->setneirong("plain notice");
    // The window joins its holder here, and the holder joins the scene on the next line; the order
    // works because the holder is already alive.
    window->DoModal();
    engine::Director::getInstance()->getRunningScene()->addChild(holder.get());
    stepFrames(40);
    EXPECT_EQ(screenprobe::text("Label_neirong"), "plain notice");
    audio->clear();
    ASSERT_TRUE(screenprobe::tap(*game, "Button_ok"));
    EXPECT_TRUE(played("music/effect_click.mp3"));
    stepFrames(20);
    // Pins the length of the fade-out: after 20 frames the window is still there, after 40 it is
    // gone.
    EXPECT_NE(screenprobe::widget("Button_ok"), nullptr) << "still fading out";
    stepFrames(20);
    EXPECT_EQ(screenprobe::widget("Button_ok"), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
}

} // namespace

namespace {

// A window kept past the end of its parent is refused, not added to a freed node.
TEST_F(TitleScreen, AWindowWhoseParentIsGoneIsNotShown) {
    stepFrames(60);
    bool confirmed = false;
    // The window is held by the RefPtr, its parent by nobody. The confirm action writes to a
    // local, which outlives the window's use here.
    engine::RefPtr<WindowsLayer> window(
        WindowsLayer::create(engine::Layer::create(), [&] { confirmed = true; }));
    ASSERT_NE(window.get(), nullptr);
    stepFrames(1); // nothing holds the parent: the frame's drain frees it
    // Set up before DoModal, so that it catches the refusal message.
    testsupport::LogCapture log;
    window->DoModal();
    EXPECT_TRUE(log.contains("parent is gone"));
    EXPECT_EQ(window->getParent(), nullptr);
    stepFrames(40);
    EXPECT_EQ(screenprobe::widget("Button_ok"), nullptr);
    // Called directly, as there is no button on screen to tap. A window that was refused must not
    // run its confirm action either.
    window->okCallback();
    EXPECT_FALSE(confirmed);
}

TEST_F(TitleScreen, BrokenFilesLeaveTheirPartOutWithALogLineAndNoCrash) {
    TempDir broken;
    // Each name is also looked for in the log further down, so a file added here must be one that
    // the title or its exit window reads.
    const std::vector<std::string> files = {"MainUIXLayer/MainUIXLayer.json",
                                            "WindowsUIXLayer/WindowsUIXLayer.json",
                                            "effect/jiguanglizi.plist",
                                            "guangquan/guangquan.ExportJson",
                                            "game_title.png",
                                            "Planemodel/014.c3b",
                                            "dianji/dianji.ExportJson"};
    for (const std::string& file : files) {
        // Some names have a folder in front; writing the file needs that folder to exist.
        std::filesystem::create_directories(std::filesystem::path(broken.file(file)).parent_path());
        testsupport::writeFile(broken.file(file), "\x01 broken \x02");
    }
    // The broken folder has to be searched before the built assets, or the good files would still
    // be found.
    engine::FileUtils::getInstance()->addSearchPath(broken.path(), true);
    engine::ArmatureDataManager::destroyInstance(); // the title's files are read again
    testsupport::LogCapture log;
    engine::Director::getInstance()->replaceScene(MainScene::createScene());
    stepFrames(1);
    ASSERT_NE(title(), nullptr) << "the screen is still made";
    // Called directly, because the broken main layout leaves no exit button to tap. Without the
    // call the window's layout would not be read and its name would be missing from the log.
    title()->Button_exit_Callback(); // no window without its layout
    for (const std::string& file : files) {
        EXPECT_TRUE(log.contains(file)) << file;
    }
    EXPECT_EQ(screenprobe::widget("Button_exit"), nullptr);
    EXPECT_EQ(screenprobe::widget("Button_ok"), nullptr);
    // The fish layer itself is still made; it just has no model.
    EXPECT_EQ(title()->getFishLayer()->getModel(), nullptr);
    game->harness.tap(engine::Vec2(540, 960));
    // 300 frames are 5 s, beyond the burst at about 3.8 s and the 0.56 s of shaking after it.
    stepFrames(300); // the delayed burst and the shake run without their missing parts
    EXPECT_NE(title(), nullptr);
}

} // namespace

namespace {

TEST_F(TitleScreen, AWindowPictureReplacesTheMessageWithTheClubTips) {
    engine::Layer* holder = engine::Layer::create();
    WindowsLayer* window = WindowsLayer::create(holder, nullptr);
    ASSERT_NE(window, nullptr);
    testsupport::LogCapture log;
    window->setWindowsImage("spark.png");
    // The second picture does not exist. It must leave a log line and not take away the first,
    // which is checked below.
    window->setWindowsImage("no_such_prize.png");
    window->DoModal();
    engine::Director::getInstance()->getRunningScene()->addChild(holder);
    stepFrames(2);
    EXPECT_FALSE(screenprobe::widget("Label_neirong")->isVisible());
    engine::ui::Widget* picture = screenprobe::widget("Image_windows");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent()->getName(), "Image_bg");
    EXPECT_EQ(picture->getPosition(), engine::Vec2(215, 150));
    // The tips come from the text table, not from the caller, who set no message here.
    EXPECT_EQ(screenprobe::text("Label_tips"), StringHelper::getInstance()->getString("clubTips"));
    EXPECT_TRUE(log.contains("no_such_prize.png"));
}

} // namespace
