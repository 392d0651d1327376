// Plays a music file through the game's SDL_mixer backend, looping as the game does, and
// writes what the mixer puts out: the loop seam as a player hears it, decoder and all.
//
// usage: vantor_music_capture MUSIC.mp3 SECONDS OUT.raw
// OUT.raw: interleaved signed 16-bit stereo at 44.1 kHz, the track's first sample first.
#include "audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<Uint8> captured;
std::atomic<std::size_t> wanted{0};
std::atomic<bool> done{false};

void keep(void*, Uint8* stream, int length) {
    if (done) {
        return;
    }
    captured.insert(captured.end(), stream, stream + length);
    if (captured.size() >= wanted) {
        done = true;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atof(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: vantor_music_capture MUSIC.mp3 SECONDS OUT.raw\n");
        return 2;
    }
    // The disk driver mixes as fast as it can, into nowhere: no sound card, no real time.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // The driver's warning that it writes to a file says nothing here.
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    char* track = realpath(argv[1], nullptr);
    if (!track) {
        std::fprintf(stderr, "vantor_music_capture: no file %s\n", argv[1]);
        return 1;
    }
    auto backend = engine::SdlMixerAudioBackend::open(false);
    if (!backend) {
        std::fprintf(stderr, "vantor_music_capture: no mixer\n");
        return 1;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (rate != 44100 || channels != 2 || format != AUDIO_S16SYS) {
        std::fprintf(stderr, "vantor_music_capture: the mixer runs %d Hz, %d channels\n", rate,
                     channels);
        return 1;
    }
    wanted = static_cast<std::size_t>(std::atof(argv[2]) * rate) * 4;
    // Held still while the track starts, so the capture begins at its first sample.
    SDL_PauseAudio(1);
    Mix_SetPostMix(keep, nullptr);
    backend->playBackgroundMusic(track, true);
    std::free(track);
    if (!backend->isMusicStreamPlaying()) {
        std::fprintf(stderr, "vantor_music_capture: %s does not play\n", argv[1]);
        return 1;
    }
    SDL_PauseAudio(0);
    while (!done) {
        SDL_Delay(2);
    }
    SDL_PauseAudio(1);
    Mix_SetPostMix(nullptr, nullptr);
    captured.resize(wanted);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(captured.data(), 1, captured.size(), out) != captured.size()) {
        std::fprintf(stderr, "vantor_music_capture: cannot write %s\n", argv[3]);
        return 1;
    }
    std::fclose(out);
    return 0;
}
