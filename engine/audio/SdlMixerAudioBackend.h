#pragma once

#include "audio/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

/// The desktop's sound: SDL_mixer's one music stream for the background track and its mixing
/// channels for effects.
///
/// Files are resolved with `FileUtils::fullPathForFilename` when first played. Effects are
/// decoded on first use and kept for the rest of the run (a file that cannot be found or
/// decoded is logged once and then refused silently); music is decoded at every
/// `playBackgroundMusic`, since a track plays for minutes. A missing file logs and plays
/// nothing; the game never stops for sound.
///
/// SDL_mixer has no speed control: `pitch` is ignored. `pan` and `gain` are applied per
/// channel. The audio device is process-wide, so only one backend may be open at a time.
class SdlMixerAudioBackend : public AudioBackend {
public:
    /// Opens the audio device; with `headless` the "dummy" driver (SDL_AUDIODRIVER=dummy), which
    /// mixes in real time without a sound card. Null (with a log line) when no device opens.
    static std::shared_ptr<SdlMixerAudioBackend> open(bool headless);
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    /// True after a track without loop has played out, and after a track that could not be
    /// loaded (it plays nothing, so it has ended at once).
    bool hasBackgroundMusicEnded() const override;

    bool playEffect(unsigned int id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    /// Whether the music stream is sounding (loaded, started and not paused).
    bool isMusicStreamPlaying() const;
    /// Whether effect `id` is still sounding on its channel.
    bool isEffectPlaying(unsigned int id) const;
    /// Effects decoded so far (failed ones included); tests check the cache with it.
    std::size_t cachedEffectCount() const { return _effects.size(); }

private:
    SdlMixerAudioBackend() = default;
    void freeMusic();
    Mix_Chunk* loadEffect(const std::string& path);
    int channelOf(unsigned int id) const;

    _Mix_Music* _music = nullptr;
    bool _musicRequested = false;
    bool _musicLoop = false;
    std::map<std::string, Mix_Chunk*> _effects; // null: could not be loaded
    std::vector<unsigned int> _channelOwner;    // effect id last started on each channel
};

} // namespace engine
