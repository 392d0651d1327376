#pragma once

#include "audio/AudioBackend.h"

#include <string>
#include <vector>

namespace engine {

/// A backend that plays nothing and writes down every call it receives, in order. Tests
/// install it with `AudioEngine::setBackend` and read `calls()` or `lines()`.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Call {
        enum class Kind {
            PlayMusic,
            StopMusic,
            PauseMusic,
            ResumeMusic,
            PlayEffect,
            StopEffect,
            StopAllEffects,
            PauseAllEffects,
            ResumeAllEffects,
        };
        Kind kind = Kind::PlayMusic;
        std::string path;    ///< PlayMusic, PlayEffect
        bool loop = false;   ///< PlayMusic, PlayEffect
        unsigned int id = 0; ///< PlayEffect, StopEffect
        float pitch = 1.0f;  ///< PlayEffect
        float pan = 0.0f;    ///< PlayEffect
        float gain = 1.0f;   ///< PlayEffect

        bool operator==(const Call& other) const;
        /// One readable line, e.g. "playMusic music/bg.mp3 loop" or
        /// "playEffect#2 music/effect_click.mp3 once pitch=1 pan=0 gain=1".
        std::string toString() const;
    };

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool hasBackgroundMusicEnded() const override { return _musicEnded; }
    bool playEffect(unsigned int id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    const std::vector<Call>& calls() const { return _calls; }
    /// `calls()` as `Call::toString` lines; gives readable test failures.
    std::vector<std::string> lines() const;
    /// The paths of every PlayEffect call, in order.
    std::vector<std::string> playedEffects() const;
    void clear() { _calls.clear(); }

    /// Lets the current track run to its end, as a real device would; a looping track never
    /// ends, so this only affects one started without looping.
    void finishBackgroundMusic();
    /// While set, playEffect refuses (returns false) but is still recorded.
    void setRefuseEffects(bool refuse) { _refuseEffects = refuse; }

private:
    void record(Call::Kind kind);

    std::vector<Call> _calls;
    bool _musicLooping = false;
    bool _musicEnded = false;
    bool _refuseEffects = false;
};

} // namespace engine
