/*
 * Checks navigateTo(), which turns a screen name into a fade to a newly built scene. Each test
 * starts on the title and compares the running scene before and after the call. A name that works
 * leads through a TransitionScene to a new scene object; one that builds nothing returns false,
 * writes to the log and leaves the scene alone. The scene registry is shared by the whole process,
 * so entries added by a test are removed after it.
 */
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"
#include "support/game/TitleLaunch.h"

#include "hangar/PlaneConfigScene.h"
#include "shell/MainScene.h"
#include "shell/Navigation.h"
#include "shell/SceneRegistry.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "core/Director.h"
#include "scene/Scene.h"
#include "scene/TransitionScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kFadeFrames = 30; // 0.5 s at 60 frames a second

engine::Scene* running() {
    return engine::Director::getInstance()->getRunningScene();
}

bool fading() {
    return dynamic_cast<engine::TransitionScene*>(running()) != nullptr;
}

class Navigation : public TitleLaunch {
protected:
    void SetUp() override {
        TitleLaunch::SetUp();
        // After a fatal failure in the base SetUp there may be no game to step.
        if (HasFatalFailure()) {
            return;
        }
        stepFrames(60); // the title's buttons are in place
    }
    void TearDown() override {
        // A test's own entries go; the game's come back as at start-up.
        SceneRegistry::getInstance().clear();
        // clear() also drops the game's own entries; without this call, later tests in the same
        // process would find no screen by name.
        registerGameScenes();
    }
};

TEST_F(Navigation, AKnownNameFadesToAFreshScreenOfThatClass) {
    struct Case {
        const char* name;
        const char* screen; // the class name of the layer that arrives
    };
    for (const Case& c :
         {Case{scenes::kHangar, "PlaneConfigScene"}, Case{scenes::kTitle, "MainScene"}}) {
        SCOPED_TRACE(c.name);
        engine::Scene* before = running();
        ASSERT_NE(before, nullptr);
        ASSERT_TRUE(navigateTo(c.name));
        EXPECT_EQ(running(), before) << "the change waits for the next frame";

        int frames = 0;
        // Covers both waiting phases: the old scene still running before the change begins, then
        // the fade. The frame limit ends the loop if the new scene never arrives.
        while (frames < kMaxFrames && (fading() || running() == before)) {
            stepFrames(1);
            ++frames;
            if (frames == 1) {
                EXPECT_TRUE(fading()) << "the old screen fades out";
            }
        }
        EXPECT_EQ(frames, kFadeFrames);
        ASSERT_NE(running(), before) << "a new scene, even for the screen already shown";
        EXPECT_NE(running()->getChildByName(c.screen), nullptr);
    }
    // The new title answers the player like the first one.
    ASSERT_TRUE(screenprobe::tap(*game, "Button_start"));
    EXPECT_TRUE(screenprobe::stepUntil(*game, kFadeFrames + 2, [] {
        return screenprobe::screen<PlaneConfigScene>("PlaneConfigScene") != nullptr;
    }));
}

TEST_F(Navigation, ANameThatBuildsNoScreenIsLoggedAndTheScreenStays) {
    // The name is known but its builder returns null, a different failure from an unknown name and
    // logged with its own message.
    SceneRegistry::getInstance().registerScene("BrokenScene",
                                               [] { return static_cast<engine::Scene*>(nullptr); });
    struct Case {
        const char* name;
        const char* logged;
    };
    for (const Case& c :
         {Case{"NoSuchScene", "no screen named NoSuchScene"}, Case{"", "no screen named "},
          Case{"BrokenScene", "the screen BrokenScene could not be built"}}) {
        SCOPED_TRACE(c.name);
        engine::Scene* before = running();
        // A new capture for each pass, so a message from an earlier name cannot satisfy the check;
        // "no screen named " is also the start of the first case's message.
        testsupport::LogCapture log;
        EXPECT_FALSE(navigateTo(c.name));
        EXPECT_TRUE(log.contains(c.logged));
        // Longer than a whole fade, so a change that started late would show as well.
        stepFrames(kFadeFrames + 10);
        EXPECT_FALSE(fading());
        EXPECT_EQ(running(), before);
    }
    // The player is not stuck: the title's start still leads on.
    ASSERT_TRUE(screenprobe::tap(*game, "Button_start"));
    EXPECT_TRUE(screenprobe::stepUntil(*game, kFadeFrames + 2, [] {
        return screenprobe::screen<PlaneConfigScene>("PlaneConfigScene") != nullptr;
    }));
}

} // namespace
