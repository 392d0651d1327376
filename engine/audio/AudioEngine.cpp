/*
 * Keeps the state of the background track and the effect ids in one shared AudioState and passes
 * the actual playing to the installed backend. Calls that make no sense in the current state, such
 * as resuming a track that is not paused, return before they reach the backend.
 */
#include "audio/AudioEngine.h"

#include "audio/SilentAudioBackend.h"

#include <cmath>

namespace engine {

namespace {

struct AudioState {
    std::shared_ptr<AudioBackend> backend = std::make_shared<SilentAudioBackend>();
    std::string musicPath;
    bool musicLoaded = false;
    bool musicPaused = false;
    unsigned int lastEffectId = 0;
};

// Created on first use, with the silent backend already in place, so no set-up call is needed.
AudioState& state() {
    static AudioState instance;
    return instance;
}

// NaN needs its own test because both comparisons below are false for it and would let it through.
float clampOr(float value, float low, float high, float fallback) {
    if (std::isnan(value)) {
        return fallback;
    }
    return value < low ? low : (value > high ? high : value);
}

} // namespace

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
    AudioState& s = state();
    s.backend = backend ? std::move(backend) : std::make_shared<SilentAudioBackend>();
    // lastEffectId is left alone, so an id from the old backend is not handed out again at once by
    // the new one.
    s.musicPath.clear();
    s.musicLoaded = false;
    s.musicPaused = false;
}

AudioBackend& AudioEngine::getBackend() {
    return *state().backend;
}

void AudioEngine::end() {
    // Both stops must come before setBackend, which replaces the backend they are meant for.
    stopBackgroundMusic();
    stopAllEffects();
    setBackend(nullptr);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    AudioState& s = state();
    if (s.musicLoaded) {
        // Calls the backend directly: the facade's own stop would clear musicPath, which `path`
        // may refer to when it comes from getBackgroundMusicPath.
        s.backend->stopBackgroundMusic();
    }
    s.backend->playBackgroundMusic(path, loop);
    s.musicPath = path;
    s.musicLoaded = true;
    s.musicPaused = false;
}

void AudioEngine::stopBackgroundMusic() {
    AudioState& s = state();
    if (!s.musicLoaded) {
        return;
    }
    s.backend->stopBackgroundMusic();
    s.musicPath.clear();
    s.musicLoaded = false;
    s.musicPaused = false;
}

void AudioEngine::pauseBackgroundMusic() {
    if (!isBackgroundMusicPlaying()) {
        return;
    }
    AudioState& s = state();
    s.backend->pauseBackgroundMusic();
    s.musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic() {
    AudioState& s = state();
    if (!s.musicLoaded || !s.musicPaused) {
        return;
    }
    s.backend->resumeBackgroundMusic();
    s.musicPaused = false;
}

bool AudioEngine::isBackgroundMusicPlaying() {
    const AudioState& s = state();
    return s.musicLoaded && !s.musicPaused && !s.backend->hasBackgroundMusicEnded();
}

const std::string& AudioEngine::getBackgroundMusicPath() {
    return state().musicPath;
}

unsigned int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
    AudioState& s = state();
    // Written so that NaN fails too. A pitch of 5 becomes 1, not 4.
    if (!(pitch > 0.0f && pitch <= 4.0f)) {
        pitch = 1.0f;
    }
    pan = clampOr(pan, -1.0f, 1.0f, 0.0f);
    gain = clampOr(gain, 0.0f, 1.0f, 1.0f);
    // 0 means failure to callers, so the counter skips it when it wraps.
    if (++s.lastEffectId == 0) {
        s.lastEffectId = 1;
    }
    const unsigned int id = s.lastEffectId;
    // A refused effect still uses up its number.
    return s.backend->playEffect(id, path, loop, pitch, pan, gain) ? id : 0;
}

void AudioEngine::stopEffect(unsigned int id) {
    if (id != 0) {
        state().backend->stopEffect(id);
    }
}

void AudioEngine::stopAllEffects() {
    state().backend->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    state().backend->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    state().backend->resumeAllEffects();
}

} // namespace engine
