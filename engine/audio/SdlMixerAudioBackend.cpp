/*
 * Plays music and effects through SDL_mixer. open starts the audio subsystem, then the decoder,
 * then the mixer, and the destructor shuts them down in reverse after freeing what was loaded.
 * Music is one stream held in _music, while _musicRequested and _musicLoop remember what was asked
 * for, so that a failed load can be told from silence. An effect goes from path to cached chunk to
 * mixing channel, and _channelOwner leads from the caller's id back to that channel for later
 * stops and queries.
 */
#include "audio/SdlMixerAudioBackend.h"

#include "base/Log.h"
#include "core/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kChunkSize = 1024;
constexpr int kInitialChannels = 16;
// Doubling in playEffect takes the channels from 16 to 32 to 64; at 64 no growth is tried and a
// busy mixer refuses the effect.
constexpr int kMaxChannels = 64;

} // namespace

std::shared_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(bool headless) {
    if (headless) {
        // Must be set before the audio subsystem starts; the dummy driver needs no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("SdlMixerAudioBackend: no audio device (%s); playing silently", SDL_GetError());
        return nullptr;
    }
    // Failure here is not fatal: the mixer is still opened and other formats can play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        log("SdlMixerAudioBackend: no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
    }
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        log("SdlMixerAudioBackend: cannot open the mixer (%s); playing silently", Mix_GetError());
        // The earlier steps are undone by hand, since no backend object exists yet whose
        // destructor would do it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::shared_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    // Sized from the count SDL_mixer reports, so that its channel numbers index into the vector.
    // Owner 0 marks a channel not assigned to an effect.
    backend->_channelOwner.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)),
                                  0);
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Channels stop before their chunks are freed, and chunks and music are freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& entry : _effects) {
        if (entry.second) {
            Mix_FreeChunk(entry.second);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::freeMusic() {
    if (_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(_music);
        _music = nullptr;
    }
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    freeMusic();
    // Set before loading, so that a track which fails below still counts as requested:
    // hasBackgroundMusicEnded then finds no _music and answers true, and a caller waiting for the
    // end is not stuck.
    _musicRequested = true;
    _musicLoop = loop;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("SdlMixerAudioBackend: music file %s not found", path.c_str());
        return;
    }
    _music = Mix_LoadMUS(fullPath.c_str());
    if (!_music) {
        log("SdlMixerAudioBackend: cannot decode music %s (%s)", path.c_str(), Mix_GetError());
        return;
    }
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel counts repeats, so in
    // playEffect 0 means once.
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
        log("SdlMixerAudioBackend: cannot play music %s (%s)", path.c_str(), Mix_GetError());
        freeMusic();
    }
}

void SdlMixerAudioBackend::stopBackgroundMusic() {
    freeMusic();
    _musicRequested = false;
}

void SdlMixerAudioBackend::pauseBackgroundMusic() {
    if (_music) {
        Mix_PauseMusic();
    }
}

void SdlMixerAudioBackend::resumeBackgroundMusic() {
    if (_music) {
        Mix_ResumeMusic();
    }
}

bool SdlMixerAudioBackend::hasBackgroundMusicEnded() const {
    if (!_musicRequested) {
        return false;
    }
    if (!_music) {
        return true;
    }
    // SDL_mixer reports a paused track as playing, so a pause is not taken for the end.
    return !_musicLoop && !Mix_PlayingMusic();
}

bool SdlMixerAudioBackend::isMusicStreamPlaying() const {
    return _music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

Mix_Chunk* SdlMixerAudioBackend::loadEffect(const std::string& path) {
    auto cached = _effects.find(path);
    if (cached != _effects.end()) {
        return cached->second;
    }
    Mix_Chunk* chunk = nullptr;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("SdlMixerAudioBackend: effect file %s not found", path.c_str());
    } else {
        chunk = Mix_LoadWAV(fullPath.c_str());
        if (!chunk) {
            log("SdlMixerAudioBackend: cannot decode effect %s (%s)", path.c_str(), Mix_GetError());
        }
    }
    // The map keeps ownership of the chunk until the destructor; callers must not free it.
    _effects[path] = chunk;
    return chunk;
}

bool SdlMixerAudioBackend::playEffect(unsigned int id, const std::string& path, bool loop,
                                      float /*pitch*/, float pan, float gain) {
    Mix_Chunk* chunk = loadEffect(path);
    if (!chunk) {
        return false;
    }
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(_channelOwner.size()) < kMaxChannels) {
        // Every channel busy: a burst of explosions. Grow once and retry.
        int count = Mix_AllocateChannels(static_cast<int>(_channelOwner.size()) * 2);
        _channelOwner.resize(static_cast<std::size_t>(count), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        log("SdlMixerAudioBackend: no free channel for %s", path.c_str());
        return false;
    }
    _channelOwner[static_cast<std::size_t>(channel)] = id;
    // Volume belongs to the channel, which may have played another effect before, so it is set on
    // each play. A gain of 0.5 gives 64 of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    // Equal-power pan: the centre plays both sides at about 71 %, each end one side only.
    const float angle = (pan + 1.0f) * 0.25f * static_cast<float>(M_PI);
    // At pan 0 the angle is a quarter of pi and both sides get 180 of 255; pan -1 gives 255 and 0,
    // pan 1 gives 0 and 255.
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(std::cos(angle) * 255.0f)),
                   static_cast<Uint8>(std::lround(std::sin(angle) * 255.0f)));
    return true;
}

int SdlMixerAudioBackend::channelOf(unsigned int id) const {
    for (std::size_t channel = 0; channel < _channelOwner.size(); ++channel) {
        if (_channelOwner[channel] == id) {
            return static_cast<int>(channel);
        }
    }
    return -1;
}

bool SdlMixerAudioBackend::isEffectPlaying(unsigned int id) const {
    int channel = channelOf(id);
    // The owner entry remains after an effect plays out, so the channel itself must also be asked.
    return channel >= 0 && Mix_Playing(channel);
}

void SdlMixerAudioBackend::stopEffect(unsigned int id) {
    int channel = channelOf(id);
    if (channel >= 0) {
        // A channel is given a new owner when reused, so this never cuts another effect.
        Mix_HaltChannel(channel);
        _channelOwner[static_cast<std::size_t>(channel)] = 0;
    }
}

void SdlMixerAudioBackend::stopAllEffects() {
    // Owner entries stay as they are; isEffectPlaying still answers false because the channels are
    // halted.
    Mix_HaltChannel(-1);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    // -1 addresses all effect channels; the music stream is separate and keeps playing.
    Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

} // namespace engine
