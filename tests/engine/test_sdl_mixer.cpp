// The SDL_mixer backend on the "dummy" audio driver: real decoding and mixing, no sound card.
#include "audio/AudioEngine.h"
#include "audio/SdlMixerAudioBackend.h"
#include "core/FileUtils.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using engine::AudioEngine;
using engine::SdlMixerAudioBackend;

/// A mono 16-bit WAV of `seconds` of a 440 Hz tone: long enough that it is still sounding
/// whenever the test looks, however slow the machine.
std::string toneWav(float seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::string data;
    auto put16 = [&](uint16_t v) {
        // WAV fields are little-endian. Writing the low byte first by shifting makes the result
        // independent of the host's byte order.
        data += static_cast<char>(v & 0xff);
        data += static_cast<char>(v >> 8);
    };
    auto put32 = [&](uint32_t v) {
        put16(static_cast<uint16_t>(v & 0xffff));
        put16(static_cast<uint16_t>(v >> 16));
    };
    data += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of
    // data header, then two bytes per sample. Thirty seconds make 661500 samples and a size of
    // 1323036.
    put32(36 + samples * 2);
    data += "WAVEfmt ";
    // Length of the format chunk's body, the six fields that follow.
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(rate);
    // Bytes per second, then bytes per sample frame and bits per sample; all three must agree with
    // mono 16-bit.
    put32(rate * 2);
    put16(2);
    put16(16);
    data += "data";
    put32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // A peak of 8000 stays well inside the 16-bit range of 32767. The value goes through
        // int16_t first because converting a negative double straight to an unsigned type is
        // undefined.
        double s = std::sin(2 * M_PI * 440 * i / rate) * 8000;
        put16(static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return data;
}

// Tests act through AudioEngine and then ask the backend itself what is playing, so the fixture
// keeps its own shared pointer to it.
class SdlMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::writeFile(dir.file("tone.wav"), toneWav(30));
        testsupport::writeFile(dir.file("broken.wav"), "RIFF, but not really");
        engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
        mixer = SdlMixerAudioBackend::open(true);
        // A failed assertion leaves SetUp here, so a null backend is not installed and the test
        // body is skipped; TearDown still runs.
        ASSERT_NE(mixer, nullptr) << "the dummy driver needs no sound card";
        AudioEngine::setBackend(mixer);
    }
    void TearDown() override {
        // end() comes before the fixture drops its pointer, so the backend is still alive while
        // AudioEngine shuts down.
        AudioEngine::end();
        mixer.reset();
        engine::FileUtils::destroyInstance();
    }

    testsupport::TempDir dir;
    std::shared_ptr<SdlMixerAudioBackend> mixer;
};

} // namespace

TEST_F(SdlMixerTest, MusicLoopsPausesResumesAndIsReplaced) {
    AudioEngine::playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(mixer->isMusicStreamPlaying());
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::pauseBackgroundMusic();
    EXPECT_FALSE(mixer->isMusicStreamPlaying());
    AudioEngine::resumeBackgroundMusic();
    EXPECT_TRUE(mixer->isMusicStreamPlaying());

    testsupport::LogCapture log;
    // The looping tone is still sounding here, so the stream stops because of this failed request
    // and not because the track ran out.
    AudioEngine::playBackgroundMusic("music/absent.mp3", true);
    EXPECT_FALSE(mixer->isMusicStreamPlaying()) << "the old track stops, the new one is missing";
    EXPECT_TRUE(log.contains("music/absent.mp3")) << "the log names the file";
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying()) << "a track that cannot play has ended";

    AudioEngine::playBackgroundMusic("tone.wav", false);
    EXPECT_TRUE(mixer->isMusicStreamPlaying());
    AudioEngine::stopBackgroundMusic();
    EXPECT_FALSE(mixer->isMusicStreamPlaying());
}

TEST_F(SdlMixerTest, EffectsAreCachedOnFirstUseAndStoppedByIdOrAll) {
    // Both plays loop, so either effect falls silent only when a call stops it. They share one
    // file but need separate ids.
    unsigned int a = AudioEngine::playEffect("tone.wav", true, 1.0f, -1.0f, 0.5f);
    unsigned int b = AudioEngine::playEffect("tone.wav", true, 2.0f, 1.0f, 1.0f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(mixer->cachedEffectCount(), 1u) << "one decode for both plays";
    EXPECT_TRUE(mixer->isEffectPlaying(a));
    EXPECT_TRUE(mixer->isEffectPlaying(b));

    AudioEngine::stopEffect(a);
    EXPECT_FALSE(mixer->isEffectPlaying(a));
    EXPECT_TRUE(mixer->isEffectPlaying(b)) << "stopping one effect leaves the other";
    AudioEngine::stopEffect(a); // already stopped: ignored
    AudioEngine::stopEffect(9999);
    EXPECT_TRUE(mixer->isEffectPlaying(b));

    // Checks that an effect survives a pause and resume under the same id.
    AudioEngine::pauseAllEffects();
    AudioEngine::resumeAllEffects();
    EXPECT_TRUE(mixer->isEffectPlaying(b));
    AudioEngine::stopAllEffects();
    EXPECT_FALSE(mixer->isEffectPlaying(b));
}

TEST_F(SdlMixerTest, MissingOrBrokenEffectsLogOnceAndPlayNothing) {
    struct Case {
        const char* path;
        const char* logged;
    };
    for (const Case& c : {Case{"music/effect_none.mp3", "effect file music/effect_none.mp3 not "
                                                        "found"},
                          Case{"broken.wav", "cannot decode effect broken.wav"}}) {
        // A fresh capture for each case, so the count of one line below covers both plays of this
        // path and nothing earlier. The first play logs and returns 0; the second returns 0
        // silently.
        testsupport::LogCapture log;
        EXPECT_EQ(AudioEngine::playEffect(c.path), 0u) << c.path;
        EXPECT_TRUE(log.contains(c.logged)) << c.path;
        EXPECT_EQ(AudioEngine::playEffect(c.path), 0u) << c.path;
        EXPECT_EQ(log.lines.size(), 1u) << "a file that failed is not read again: " << c.path;
    }
}

TEST_F(SdlMixerTest, ManyEffectsAtOnceGetMoreChannels) {
    std::vector<unsigned int> ids;
    for (int i = 0; i < 40; ++i) {
        ids.push_back(AudioEngine::playEffect("tone.wav", true));
    }
    // Checked only after all 40 have started, so an effect that lost its channel to a later one
    // would show up. SDL_mixer's default is 8 channels.
    for (unsigned int id : ids) {
        EXPECT_TRUE(mixer->isEffectPlaying(id)) << id;
    }
}

TEST_F(SdlMixerTest, TheGamesMp3SoundsDecodeAsMusicAndAsEffects) {
    const std::string assets = VANTOR_TEST_ASSETS;
    if (!testsupport::fileExists(assets + "/music/effect_click.mp3")) {
        GTEST_SKIP() << "the sound pipeline has not built music/effect_click.mp3";
    }
    // Replaces the temporary folder set in SetUp, so names now resolve among the built assets.
    engine::FileUtils::getInstance()->setSearchPaths({assets});
    testsupport::LogCapture log;
    EXPECT_NE(AudioEngine::playEffect("music/effect_click.mp3"), 0u);
    AudioEngine::playBackgroundMusic("music/effect_click.mp3", true);
    EXPECT_TRUE(mixer->isMusicStreamPlaying());
    // The message is evaluated only when the expectation fails, which means there is a first line
    // to print.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}
