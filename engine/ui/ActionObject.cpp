/*
 * Plays keyframed timelines onto widgets. Elapsed seconds times fps give a fractional frame, and
 * applying a frame samples the tracks there and passes the values to the target widget's setters.
 * Starting resets the clock and shows frame 0, stepping advances it, and the greatest key frame of
 * all tracks decides where the animation loops or ends. Sampling relies on keys sorted by frame;
 * nothing here sorts them.
 */
#include "ui/ActionObject.h"

#include "ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace ui {

namespace {

// Frame counts within this of a whole frame are that frame (float frame times add up to
// 29.99999 after 30 frames of 1/60 s).
constexpr double kFrameSnap = 1e-3;

template <class T> int lastKey(const std::vector<TimelineKey<T>>& keys) {
    return keys.empty() ? 0 : keys.back().frame;
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}
Vec2 mix(const Vec2& a, const Vec2& b, float t) {
    return Vec2(mix(a.x, b.x, t), mix(a.y, b.y, t));
}
// Lets sample compile for bool tracks: the earlier key's value holds up to the next key, whatever
// its tween flag says.
bool mix(bool a, bool, float) {
    return a;
}

/// The track's value at `frame`; false when the track has no keys.
template <class T> bool sample(const std::vector<TimelineKey<T>>& keys, double frame, T& out) {
    if (keys.empty()) {
        return false;
    }
    if (frame <= keys.front().frame) {
        out = keys.front().value;
        return true;
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const TimelineKey<T>& a = keys[i];
        const TimelineKey<T>& b = keys[i + 1];
        // The first key beyond the frame closes the segment. With keys at 10 and 20 valued 0 and
        // 100, frame 15 gives t = 0.5 and the value 50; without tween t stays 0 and the value is
        // 0.
        if (frame < b.frame) {
            const double span = b.frame - a.frame;
            const float t =
                (a.tween && span > 0) ? static_cast<float>((frame - a.frame) / span) : 0.0f;
            out = mix(a.value, b.value, t);
            return true;
        }
    }
    out = keys.back().value;
    return true;
}

} // namespace

int Timeline::lastFrame() const {
    return std::max(
        {lastKey(position), lastKey(scale), lastKey(rotation), lastKey(opacity), lastKey(visible)});
}

// An fps of zero or less becomes 60, because the duration and the loop restart divide by it.
ActionObject::ActionObject(std::string name, float fps, bool loop, std::vector<Timeline> timelines)
    : _name(std::move(name)), _fps(fps > 0 ? fps : 60), _loop(loop),
      _timelines(std::move(timelines)) {
    for (const Timeline& timeline : _timelines) {
        _lastFrame = std::max(_lastFrame, timeline.lastFrame());
    }
}

float ActionObject::getDuration() const {
    return static_cast<float>(_lastFrame) / _fps;
}

float ActionObject::getCurrentFrame() const {
    return static_cast<float>(_elapsed * _fps);
}

void ActionObject::play(Completion completion) {
    _completion = std::move(completion);
    _playing = true;
    _elapsed = 0;
    apply(0);
}

void ActionObject::stop() {
    // The stored completion stays but cannot run, since step returns early until play replaces it.
    _playing = false;
}

bool ActionObject::step(float dt) {
    if (!_playing) {
        return false;
    }
    _elapsed += dt;
    double frame = _elapsed * _fps;
    const double nearest = std::round(frame);
    // With a last frame of 30, 29.9996 becomes 30 and ends the animation now instead of one step
    // later. Only the local value is rounded.
    if (std::fabs(frame - nearest) < kFrameSnap) {
        frame = nearest;
    }
    if (frame < _lastFrame) {
        apply(static_cast<float>(frame));
        return true;
    }
    // With a last frame of 30, frame 32.5 wraps to 2.5 and _elapsed is set back to match. A loop
    // whose last frame is 0 has nothing to wrap and ends like a one-shot.
    if (_loop && _lastFrame > 0) {
        // Start over, keeping the time past the end.
        frame = std::fmod(frame, static_cast<double>(_lastFrame));
        if (frame > _lastFrame - kFrameSnap) {
            frame = 0;
        }
        _elapsed = frame / _fps;
        apply(static_cast<float>(frame));
        return true;
    }
    apply(static_cast<float>(_lastFrame));
    _playing = false;
    if (_completion) {
        // Taken out first: the callback may play this animation again with a new one.
        Completion done = std::move(_completion);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        _completion = nullptr;
        done();
    }
    // Read afresh, because the callback may have started the animation again.
    return _playing;
}

void ActionObject::forgetWidget(const Widget* widget) {
    for (Timeline& timeline : _timelines) {
        if (timeline.target == widget) {
            timeline.target = nullptr;
        }
    }
}

void ActionObject::apply(float frame) {
    for (const Timeline& timeline : _timelines) {
        Widget* w = timeline.target;
        if (!w) {
            continue;
        }
        Vec2 v;
        if (sample(timeline.position, frame, v)) {
            w->setPosition(v);
        }
        if (sample(timeline.scale, frame, v)) {
            w->setScale(v.x, v.y);
        }
        float f = 0;
        if (sample(timeline.rotation, frame, f)) {
            w->setRotation(f);
        }
        if (sample(timeline.opacity, frame, f)) {
            // Clamped before narrowing: 300 becomes 255, where a bare cast would wrap to 44.
            w->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(f), 0L, 255L)));
        }
        bool shown = true;
        if (sample(timeline.visible, frame, shown)) {
            w->setVisible(shown);
        }
    }
}

} // namespace ui
} // namespace engine
