// The audio facade: one current track, effect ids, and what reaches the backend in what order.
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioEngine;
using Lines = std::vector<std::string>;

// Drives the static AudioEngine against a backend that writes down its calls, so a test can
// compare exactly what got through and in what order. The engine is static and outlives each test,
// hence the backend is set before and taken away after every one.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override { AudioEngine::setBackend(audio); }
    void TearDown() override { AudioEngine::setBackend(nullptr); }

    // GoogleTest builds a new fixture object for each test, so every test starts with an empty
    // recording. The pointer is shared with the engine, and the test keeps its own to read the
    // calls.
    std::shared_ptr<engine::RecordingAudioBackend> audio =
        std::make_shared<engine::RecordingAudioBackend>();
};

TEST_F(AudioEngineTest, PauseAndResumeOnlyActOnATrackInTheRightState) {
    // Nothing playing: a trip to the background and back must not start anything.
    AudioEngine::pauseBackgroundMusic();
    AudioEngine::resumeBackgroundMusic();
    AudioEngine::stopBackgroundMusic();
    // The engine filters these calls itself; the backend must not see a pause, resume or stop
    // without a track.
    EXPECT_TRUE(audio->calls().empty());

    AudioEngine::playBackgroundMusic("music/a.mp3", true);
    AudioEngine::resumeBackgroundMusic(); // not paused
    AudioEngine::pauseBackgroundMusic();
    AudioEngine::pauseBackgroundMusic(); // already paused
    // A paused track is still the current one, so its path stays until the stop.
    EXPECT_EQ(AudioEngine::getBackgroundMusicPath(), "music/a.mp3");
    AudioEngine::resumeBackgroundMusic();
    AudioEngine::stopBackgroundMusic();
    AudioEngine::resumeBackgroundMusic(); // stopped
    // Seven calls since the first play, but only four lines: the resume of a playing track, the
    // second pause and the resume after the stop are dropped.
    EXPECT_EQ(audio->lines(),
              (Lines{"playMusic music/a.mp3 loop", "pauseMusic", "resumeMusic", "stopMusic"}));
    EXPECT_EQ(AudioEngine::getBackgroundMusicPath(), "");
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, PlayingWhilePausedReplacesThePausedTrack) {
    AudioEngine::playBackgroundMusic("music/a.mp3", true);
    AudioEngine::pauseBackgroundMusic();
    AudioEngine::playBackgroundMusic("music/b.mp3", true);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::resumeBackgroundMusic(); // b is not paused: nothing to resume
    // The paused track is stopped before the new one starts, so the backend is never asked to play
    // two at once.
    EXPECT_EQ(audio->lines(), (Lines{"playMusic music/a.mp3 loop", "pauseMusic", "stopMusic",
                                     "playMusic music/b.mp3 loop"}));
}

TEST_F(AudioEngineTest, ATrackWithoutLoopStopsPlayingAtItsEnd) {
    AudioEngine::playBackgroundMusic("music/once.mp3", false);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    // Plays the part of the backend reaching the end of the track, without waiting for real sound.
    audio->finishBackgroundMusic();
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::pauseBackgroundMusic(); // nothing left to pause
    // The end came from the backend, so the engine sends neither a stop nor the late pause.
    EXPECT_EQ(audio->lines(), Lines{"playMusic music/once.mp3 once"});

    AudioEngine::playBackgroundMusic("music/loop.mp3", true);
    audio->finishBackgroundMusic();
    // For a looped track the end of the file is not the end of playing.
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, EffectIdsAreDistinctAndStopReachesTheRightOne) {
    const unsigned int first = AudioEngine::playEffect("music/a.mp3");
    // The same file as the first effect, so only the id can tell the two apart.
    const unsigned int second = AudioEngine::playEffect("music/a.mp3", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    AudioEngine::stopEffect(second);
    // 0 is the id of an effect that could not be played. Stopping it sends nothing, so the list
    // below has one stopEffect line, not two.
    AudioEngine::stopEffect(0);
    AudioEngine::pauseAllEffects();
    AudioEngine::resumeAllEffects();
    AudioEngine::stopAllEffects();
    const std::string a = " music/a.mp3 ";
    EXPECT_EQ(audio->lines(),
              (Lines{"playEffect#" + std::to_string(first) + a + "once pitch=1 pan=0 gain=1",
                     "playEffect#" + std::to_string(second) + a + "loop pitch=1 pan=0 gain=1",
                     "stopEffect#" + std::to_string(second), "pauseAllEffects", "resumeAllEffects",
                     "stopAllEffects"}));
}

TEST_F(AudioEngineTest, AnEffectTheBackendCannotPlayHasIdZero) {
    audio->setRefuseEffects(true);
    EXPECT_EQ(AudioEngine::playEffect("music/missing.mp3"), 0u);
    audio->setRefuseEffects(false);
    // One refusal must not affect later effects.
    EXPECT_NE(AudioEngine::playEffect("music/a.mp3"), 0u);
}

struct EffectParams {
    float pitch, pan, gain;
    float expectedPitch, expectedPan, expectedGain;
};

// Values out of range are treated differently. Pitch falls back to 1, so 0, -2 and 9 all give 1.
// Pan is cut to -1 to 1, so -3 gives -1, and gain to 0 to 1, so 7 gives 1. NaN, which fails every
// ordered comparison, gives the defaults 1, 0 and 1.
TEST_F(AudioEngineTest, EffectParametersAreKeptInRange) {
    const float nan = std::nanf("");
    const std::vector<EffectParams> cases = {
        {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},    {0.5f, -0.25f, 0.5f, 0.5f, -0.25f, 0.5f},
        {0.0f, -3.0f, -1.0f, 1.0f, -1.0f, 0.0f}, {-2.0f, 3.0f, 7.0f, 1.0f, 1.0f, 1.0f},
        {9.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f},    {nan, nan, nan, 1.0f, 0.0f, 1.0f},
    };
    for (const EffectParams& c : cases) {
        // Keeps calls()[0] the call of this case.
        audio->clear();
        AudioEngine::playEffect("music/a.mp3", false, c.pitch, c.pan, c.gain);
        ASSERT_EQ(audio->calls().size(), 1u);
        const auto& call = audio->calls()[0];
        EXPECT_EQ(call.pitch, c.expectedPitch) << c.pitch;
        EXPECT_EQ(call.pan, c.expectedPan) << c.pan;
        EXPECT_EQ(call.gain, c.expectedGain) << c.gain;
    }
}

TEST_F(AudioEngineTest, ANewBackendStartsWithNoTrack) {
    AudioEngine::playBackgroundMusic("music/a.mp3", true);
    auto next = std::make_shared<engine::RecordingAudioBackend>();
    AudioEngine::setBackend(next);
    // The track belonged to the old backend, so changing backends forgets it.
    EXPECT_EQ(AudioEngine::getBackgroundMusicPath(), "");
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::pauseBackgroundMusic();
    AudioEngine::playBackgroundMusic("music/b.mp3", true);
    // No stop of a track this backend never played.
    EXPECT_EQ(next->lines(), Lines{"playMusic music/b.mp3 loop"});
}

TEST_F(AudioEngineTest, EndSilencesEverythingAndFallsBackToTheSilentBackend) {
    AudioEngine::playBackgroundMusic("music/a.mp3", true);
    AudioEngine::end();
    EXPECT_EQ(audio->lines(), (Lines{"playMusic music/a.mp3 loop", "stopMusic", "stopAllEffects"}));
    EXPECT_NE(&AudioEngine::getBackend(), audio.get());
    AudioEngine::playEffect("music/a.mp3");
    // Still the three calls from before: the effect went to the backend that end() put in place.
    EXPECT_EQ(audio->calls().size(), 3u);
}

} // namespace
