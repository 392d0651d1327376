/*
 * Test fixture that starts the game on a copied save and steps frames until the title screen is on
 * stage. The seeded save is made once per suite, and each test plays on its own copy in its own
 * folder.
 */
#pragma once

#include "support/TempDir.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

#include "shell/MainScene.h"

#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

/// A launch that has reached the title screen, from a copy of one seeded save, with the sound
/// recorded.
class TitleLaunch : public ::testing::Test {
protected:
    static constexpr int kMaxFrames = 600;

    static void SetUpTestSuite() { SeededSave::make(); }
    static void TearDownTestSuite() { SeededSave::drop(); }

    void SetUp() override {
        // The save has to be in the folder before the game starts there, or this would be a first
        // launch.
        SeededSave::copyTo(writable);
        game = std::make_unique<GameLaunch>(writable.path());
        ASSERT_TRUE(game->launch());
        // Installed after the launch, so played() knows only of effects from here on.
        engine::AudioEngine::setBackend(audio);
        ASSERT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [] { return title() != nullptr; }));
    }

    static MainScene* title() { return screenprobe::screen<MainScene>("MainScene"); }
    bool played(const std::string& effect) const {
        auto effects = audio->playedEffects();
        return std::find(effects.begin(), effects.end(), effect) != effects.end();
    }
    void stepFrames(int count) {
        for (int i = 0; i < count; ++i) {
            screenprobe::stepFrame(*game);
        }
    }

    // Members are destroyed in reverse order: the game goes first and closes its data base while
    // the folder still exists.
    testsupport::TempDir writable;
    std::shared_ptr<engine::RecordingAudioBackend> audio =
        std::make_shared<engine::RecordingAudioBackend>();
    std::unique_ptr<GameLaunch> game;
};
