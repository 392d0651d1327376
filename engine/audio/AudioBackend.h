#pragma once

#include <string>

namespace engine {

/// What actually makes sound behind `AudioEngine`. The facade keeps the bookkeeping (which
/// track is current, whether it is paused, effect ids) and calls a backend only to act, so a
/// backend stays a thin layer over its library.
///
/// Paths arrive as the game gave them: asset names such as "music/effect_click.mp3" (or
/// absolute paths). A backend that opens files resolves them with
/// `FileUtils::fullPathForFilename` and logs a file it cannot find or decode; a failed load is
/// never fatal. All calls come from the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts `path` as the background track, replacing nothing: the facade stops the previous
    /// track first.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    /// True once a track started without looping has played to its end; lets the facade report
    /// it as no longer playing. Backends that cannot tell keep the default.
    virtual bool hasBackgroundMusicEnded() const { return false; }

    /// Plays `path` as effect `id` (chosen by the facade, never 0, never reused in a run).
    /// `pitch` is a speed factor (> 0, 1 = as recorded), `pan` runs from -1 (left) to 1
    /// (right), `gain` from 0 (silent) to 1 (as recorded). Returns false when it cannot play.
    virtual bool playEffect(unsigned int id, const std::string& path, bool loop, float pitch,
                            float pan, float gain) = 0;
    /// Stops effect `id`; an id that has finished or never played is ignored.
    virtual void stopEffect(unsigned int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

} // namespace engine
