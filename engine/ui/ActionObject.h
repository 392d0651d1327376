#pragma once

#include "base/Math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace ui {

class Widget;

/// One key of a timeline track: the value a property takes at frame `frame`. With `tween`
/// the property moves linearly to the next key's value; without it, it holds until the next key.
template <class T> struct TimelineKey {
    int frame = 0;
    T value{};
    bool tween = true;
};

/// The animated properties of one widget of a layout. Keys are sorted by frame.
struct Timeline {
    std::string widgetName;
    /// The animated widget; cleared when it is destroyed (the timeline then does nothing).
    Widget* target = nullptr;
    std::vector<TimelineKey<Vec2>> position;
    std::vector<TimelineKey<Vec2>> scale;
    std::vector<TimelineKey<float>> rotation; // degrees, clockwise
    std::vector<TimelineKey<float>> opacity;  // 0..255
    std::vector<TimelineKey<bool>> visible;   // never tweened
    /// The last key frame of any track.
    int lastFrame() const;
};

/// A named timeline animation of a layout file, played by ActionManagerEx.
///
/// Time runs in frames of 1/`fps` s of scheduler time. `play` sets every track to its value at
/// frame 0 at once; after t seconds of play the widgets show frame t x fps (between keys of
/// a tweened track, the linear mix of the two). When the last key frame is reached the
/// animation shows it, stops and calls the completion callback, unless it loops, in which case
/// it starts again from frame 0 and never completes. Before its first key a track holds its
/// first value; a track with no keys leaves its property alone.
class ActionObject {
public:
    using Completion = std::function<void()>;

    ActionObject(std::string name, float fps, bool loop, std::vector<Timeline> timelines);

    const std::string& getName() const { return _name; }
    /// Frames per second of the key frame numbers (> 0).
    float getFps() const { return _fps; }
    void setLoop(bool loop) { _loop = loop; }
    bool getLoop() const { return _loop; }
    /// Length in seconds: the last key frame over the fps.
    float getDuration() const;
    bool isPlaying() const { return _playing; }
    /// The frame shown now (fractional between frames).
    float getCurrentFrame() const;

    /// Starts from frame 0 (again, when already playing); `completion` (may be empty) replaces
    /// the previous one. Call through ActionManagerEx, which steps playing animations.
    void play(Completion completion);
    /// Stops where it is; no completion.
    void stop();
    /// Advances by `dt` seconds; returns false once the animation is no longer playing.
    /// Called by ActionManagerEx every frame.
    bool step(float dt);

    /// Forgets `widget` as a target (it is being destroyed).
    void forgetWidget(const Widget* widget);
    const std::vector<Timeline>& getTimelines() const { return _timelines; }

private:
    void apply(float frame);

    std::string _name;
    float _fps = 60;
    bool _loop = false;
    std::vector<Timeline> _timelines;
    int _lastFrame = 0;
    bool _playing = false;
    double _elapsed = 0; // seconds since play
    Completion _completion;
};

} // namespace ui
} // namespace engine
