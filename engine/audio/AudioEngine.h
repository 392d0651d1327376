#pragma once

#include "audio/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

/// The one audio facade of the engine: one background track at a time and any number of
/// short effects. It keeps the state (current track, paused or not, effect ids) and hands the
/// playing to a backend chosen at run time: silent until a host installs another (a recorder
/// in tests, a mixer on the desktop). Main thread only.
///
/// Paths are asset names ("music/bg_battle_play.mp3") passed to the backend as given;
/// nothing is loaded before its first use.
class AudioEngine {
public:
    /// Makes `backend` receive every later call; null restores the silent backend. The facade
    /// forgets the current track and effects: the old backend is dropped without further
    /// calls, so it must fall silent when destroyed.
    static void setBackend(std::shared_ptr<AudioBackend> backend);
    static AudioBackend& getBackend();
    /// Stops the track and every effect and goes back to the silent backend. Hosts call it
    /// when they shut down, before the next run installs its own backend.
    static void end();

    /// Replaces the current background track (stopping it first) with `path`.
    static void playBackgroundMusic(const std::string& path, bool loop);
    static void stopBackgroundMusic();
    /// Pauses the current track where it is; nothing happens without a playing track.
    /// Called when the application goes to the background.
    static void pauseBackgroundMusic();
    /// Continues a paused track from where it stopped; nothing happens unless one is paused.
    static void resumeBackgroundMusic();
    /// True while a track is current, not paused and (when started without looping) not yet
    /// at its end.
    static bool isBackgroundMusicPlaying();
    /// The path of the current track (kept while it is paused); empty when none.
    static const std::string& getBackgroundMusicPath();

    /// Plays `path` as an effect and returns its id (1 and up, never reused in a run), or 0
    /// when the backend cannot play it. `pitch` is a speed factor in (0, 4] (1 = as
    /// recorded); `pan` is clamped to -1 (left) … 1 (right) and `gain` to 0 … 1. A pitch
    /// outside its range and NaN values fall back to 1, 0 and 1.
    static unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                                   float pan = 0.0f, float gain = 1.0f);
    /// Stops one effect; 0, unknown and finished ids are ignored.
    static void stopEffect(unsigned int id);
    static void stopAllEffects();
    static void pauseAllEffects();
    static void resumeAllEffects();
};

} // namespace engine
