/*
 * Plays the movements of an armature by turning elapsed time into movement frames, posing the
 * bones and calling back. Starting a movement maps its tracks to bones and resets the clock; each
 * update then blends from the old pose or advances _position, and only after that reports start,
 * frame events, loops and completion. Starting a movement or calling stop raises _generation, so
 * code that has called out compares it and gives up the old run when it differs. _track,
 * _activeKey and _blendFrom share the index of the data's bone list.
 */
#include "armature/ArmatureAnimation.h"

#include "armature/Armature.h"
#include "armature/ArmatureData.h"
#include "base/Log.h"
#include "base/RefPtr.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Frames are reached within this much of a frame, so float frame times that add up to a
// whole frame count land on it.
constexpr double kFrameEpsilon = 1e-4;
// Rounds of a looping movement played out in one update; earlier ones are skipped.
constexpr double kMaxRoundsPerUpdate = 1024;

float lerp(float a, float b, double t) {
    return static_cast<float>(a + (b - a) * t);
}

// Index of the key frame in force at `frame`: the last one at or before it (the first one
// before the track starts).
std::size_t activeKey(const MovementBoneData& track, double frame) {
    // With keys at 0, 5 and 10, frame 7 gives index 1. The search ends at the first later key, so
    // the keys must be in ascending order.
    std::size_t key = 0;
    for (std::size_t i = 1; i < track.frames.size(); ++i) {
        if (track.frames[i].frame <= frame + kFrameEpsilon) {
            key = i;
        } else {
            break;
        }
    }
    return key;
}

const std::string& emptyText() {
    // getCurrentMovementID returns a reference, so the empty text has to outlive the call.
    static const std::string empty;
    return empty;
}

} // namespace

void ArmatureAnimation::setData(std::shared_ptr<const ArmatureData> data) {
    _data = std::move(data);
    // An index into the old movements means nothing in the new data, so playback has to begin anew
    // with play.
    _movement = -1;
    _playing = false;
    _complete = false;
}

int ArmatureAnimation::getMovementCount() const {
    return _data ? static_cast<int>(_data->movements.size()) : 0;
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    return _movement >= 0 ? _data->movements[static_cast<std::size_t>(_movement)].name
                          : emptyText();
}

int ArmatureAnimation::getCurrentFrameIndex() const {
    if (_movement < 0 || _blended < _durationTo) {
        return 0;
    }
    return static_cast<int>(std::floor(_position + kFrameEpsilon));
}

void ArmatureAnimation::setSpeedScale(float scale) {
    // A negative or NaN scale becomes 0, which holds the animation still; movements cannot run
    // backwards.
    _speedScale = scale > 0 ? scale : 0;
}

void ArmatureAnimation::play(const std::string& name, int durationTo, int loop) {
    int index = _data ? _data->findMovement(name) : -1;
    if (index < 0) {
        log("Armature %s: no movement %s", _data ? _data->name.c_str() : "", name.c_str());
        return;
    }
    playWithIndex(index, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    if (!_armature || index < 0 || index >= getMovementCount()) {
        log("Armature %s: no movement %d (it has %d)", _data ? _data->name.c_str() : "", index,
            getMovementCount());
        return;
    }
    const MovementData& movement = _data->movements[static_cast<std::size_t>(index)];
    // Makes an update that is waiting for a callback drop the movement it was playing.
    ++_generation;
    _movement = index;
    // A movement of no length does not loop, which also keeps update from dividing by zero.
    // Otherwise a negative loop takes the data's setting, 0 plays once and a positive value
    // repeats.
    _loop = movement.duration > 0 && (loop < 0 ? movement.loop : loop > 0);
    _durationTo = durationTo < 0 ? movement.durationTo : durationTo;
    _blended = 0;
    _position = 0;
    _atStart = true;
    _startPending = true;
    _playing = true;
    _paused = false;
    _complete = false;

    std::size_t boneCount = _data->bones.size();
    // For each bone of the data, the index of its track in this movement, or -1. Tracks for
    // unknown bones are dropped, and of two tracks for one bone the last counts.
    _track.assign(boneCount, -1);
    for (std::size_t t = 0; t < movement.bones.size(); ++t) {
        int bone = _data->findBone(movement.bones[t].bone);
        if (bone >= 0) {
            _track[static_cast<std::size_t>(bone)] = static_cast<int>(t);
        }
    }
    _activeKey.assign(boneCount, -1);
    if (_durationTo > 0) {
        _blendFrom.resize(boneCount);
        const RefVector<Bone>& bones = _armature->getBones();
        for (std::size_t i = 0; i < boneCount && i < bones.size(); ++i) {
            const Bone* bone = bones[i];
            // Taken before anything is posed: the blend starts from where the bones are now, even
            // in the middle of another movement.
            _blendFrom[i] =
                Pose{bone->getPositionX(), bone->getPositionY(), bone->getRotation(),
                     bone->getScaleX(),    bone->getScaleY(),    float(bone->getFrameOpacity())};
        }
    }
    // Displays are not blended, so they switch at once; the pose does so only without a blend.
    applyDisplays(0);
    if (_durationTo == 0) {
        applyPose(0);
    }
}

void ArmatureAnimation::stop() {
    ++_generation;
    _playing = false;
    _paused = false;
    _startPending = false;
}

void ArmatureAnimation::pause() {
    _paused = true;
}

void ArmatureAnimation::resume() {
    _paused = false;
}

void ArmatureAnimation::update(float dt) {
    // `!(dt > 0)` also turns away NaN, which `dt <= 0` would let through.
    if (!_armature || _movement < 0 || !_playing || _paused || !(dt > 0)) {
        return;
    }
    // Callbacks may drop the last outside references to either.
    RefPtr<Armature> keepArmature(_armature);
    RefPtr<ArmatureAnimation> keepSelf(this);
    const MovementData& movement = _data->movements[static_cast<std::size_t>(_movement)];
    // Frames, not seconds: 0.5 s at a frame rate of 24 and a speed of 2 advances 24 frames.
    double advance = static_cast<double>(dt) * _data->frameRate * _speedScale;

    bool blending = false;
    if (_blended < _durationTo) {
        _blended += advance;
        if (_blended + kFrameEpsilon < _durationTo) {
            blending = true;
            applyBlend(_blended / _durationTo);
        } else {
            // Time past the end of the blend belongs to the movement.
            advance = std::max(0.0, _blended - _durationTo);
            _blended = _durationTo;
        }
    }

    const double duration = movement.duration;
    double from = 0, to = 0, current = 0;
    bool finished = false;
    if (!blending) {
        // Events count when they lie after `from`; -1 lets those on frame 0 fire in the first
        // update.
        from = _atStart ? -1.0 : _position;
        to = _position + advance;
        _atStart = false;
        if (!_loop) {
            if (to + kFrameEpsilon >= duration) {
                to = duration;
                finished = true;
            }
            current = to;
        } else {
            // With 10 frames, 9.5 + 1 gives a `to` of 10.5 and a position of 0.5; `to` stays
            // unwrapped for the rounds below. The tolerance can take off a round slightly early,
            // hence the clamp to 0 that follows.
            current = to - std::floor((to + kFrameEpsilon) / duration) * duration;
            current = std::max(0.0, current);
        }
        _position = current;
        applyDisplays(current);
        applyPose(current);
    }

    const uint64_t generation = _generation;
    if (_startPending) {
        _startPending = false;
        if (!emitMovement(MovementEventType::START) || generation != _generation) {
            return;
        }
    }
    if (blending) {
        return;
    }
    if (!_loop) {
        if (!fireEvents(from, to, current)) {
            return;
        }
        if (finished) {
            // Set before the callback, so the state of a movement started there is not
            // overwritten.
            _playing = false;
            _complete = true;
            emitMovement(MovementEventType::COMPLETE);
        }
        return;
    }
    // Round r of this update covers movement frames (from - r*duration, to - r*duration]. A
    // movement of no length, a huge frame rate or a long frame would make that millions of
    // rounds and hang the frame: only the last few are played out.
    double lastRound = duration > 0 ? std::floor((to + kFrameEpsilon) / duration) : 0.0;
    if (!std::isfinite(lastRound)) {
        lastRound = 0.0;
    }
    const double firstRound = std::max(0.0, lastRound - (kMaxRoundsPerUpdate - 1));
    const int rounds = static_cast<int>(lastRound - firstRound) + 1;
    for (int pass = 0; pass < rounds; ++pass) {
        const double round = firstRound + pass;
        // For a step from 9.5 to 10.5 with 10 frames, round 0 covers 9.5 to 10.5 and round 1
        // covers -0.5 to 0.5, which brings in the events of frame 0 after the wrap.
        double roundFrom = from - round * duration;
        double roundTo = to - round * duration;
        if (!fireEvents(roundFrom, roundTo, current)) {
            return;
        }
        // True only in the round that crosses the end, so one pass of the movement is not reported
        // twice.
        if (duration <= roundTo + kFrameEpsilon && duration > roundFrom + kFrameEpsilon) {
            if (!emitMovement(MovementEventType::LOOP_COMPLETE)) {
                return;
            }
        }
    }
}

bool ArmatureAnimation::fireEvents(double from, double to, double current) {
    const MovementData& movement = _data->movements[static_cast<std::size_t>(_movement)];
    if (movement.events.empty() || !_frameCallback) {
        return true;
    }
    const uint64_t generation = _generation;
    int currentFrame = static_cast<int>(std::floor(current + kFrameEpsilon));
    for (const FrameEventData& event : movement.events) {
        // An event exactly on `from` belongs to the previous update.
        if (event.frame <= from + kFrameEpsilon) {
            continue;
        }
        if (event.frame > to + kFrameEpsilon) {
            // Relies on the events being sorted by frame.
            break;
        }
        Bone* bone = event.bone.empty()
                         ? (_armature->getBones().empty() ? nullptr : _armature->getBones().front())
                         : _armature->getBone(event.bone);
        FrameEventCallback callback = _frameCallback; // it may replace itself
        callback(bone, event.name, event.frame, currentFrame);
        if (generation != _generation || !_armature) {
            return false;
        }
    }
    return true;
}

bool ArmatureAnimation::emitMovement(MovementEventType type) {
    if (!_movementCallback) {
        return true;
    }
    const uint64_t generation = _generation;
    MovementEventCallback callback = _movementCallback;
    // Copied: the callback may play another movement, which changes the current name.
    std::string name = getCurrentMovementID();
    callback(_armature, type, name);
    return generation == _generation && _armature;
}

ArmatureAnimation::Pose ArmatureAnimation::sample(std::size_t bone, double frame) const {
    int trackIndex = _track[bone];
    // Bones without a track return to their setup pose at full opacity, so nothing stays from the
    // previous movement.
    if (trackIndex < 0) {
        const BoneData& data = _data->bones[bone];
        return Pose{data.x, data.y, data.rotation, data.scaleX, data.scaleY, 255};
    }
    const MovementData& movement = _data->movements[static_cast<std::size_t>(_movement)];
    const MovementBoneData& track = movement.bones[static_cast<std::size_t>(trackIndex)];
    std::size_t key = activeKey(track, frame);
    const FrameData& a = track.frames[key];
    Pose pose{a.x, a.y, a.rotation, a.scaleX, a.scaleY, a.opacity};
    if (!a.tween || key + 1 >= track.frames.size() || frame <= a.frame) {
        return pose;
    }
    const FrameData& b = track.frames[key + 1];
    // The next key lies after `frame`, so the divisor is positive. Keys at 4 and 8 give 0.25 at
    // frame 5.
    double t = std::min(1.0, (frame - a.frame) / (b.frame - a.frame));
    return Pose{
        lerp(a.x, b.x, t),           lerp(a.y, b.y, t),           lerp(a.rotation, b.rotation, t),
        lerp(a.scaleX, b.scaleX, t), lerp(a.scaleY, b.scaleY, t), lerp(a.opacity, b.opacity, t)};
}

void ArmatureAnimation::applyPose(double frame) {
    for (std::size_t i = 0; i < _track.size(); ++i) {
        setBonePose(i, sample(i, frame));
    }
}

void ArmatureAnimation::applyBlend(double progress) {
    for (std::size_t i = 0; i < _track.size() && i < _blendFrom.size(); ++i) {
        Pose target = sample(i, 0);
        const Pose& start = _blendFrom[i];
        setBonePose(i, Pose{lerp(start.x, target.x, progress), lerp(start.y, target.y, progress),
                            lerp(start.rotation, target.rotation, progress),
                            lerp(start.scaleX, target.scaleX, progress),
                            lerp(start.scaleY, target.scaleY, progress),
                            lerp(start.opacity, target.opacity, progress)});
    }
}

void ArmatureAnimation::setBonePose(std::size_t index, const Pose& pose) {
    const RefVector<Bone>& bones = _armature->getBones();
    if (index >= bones.size()) {
        return;
    }
    Bone* bone = bones[index];
    bone->setPosition(Vec2(pose.x, pose.y));
    bone->setRotation(pose.rotation);
    bone->setScaleX(pose.scaleX);
    bone->setScaleY(pose.scaleY);
    // Rounded and limited to 0 .. 255 first, as the cast to uint8_t needs a value in range.
    float opacity = std::round(std::min(255.0f, std::max(0.0f, pose.opacity)));
    bone->setFrameOpacity(static_cast<uint8_t>(opacity));
}

void ArmatureAnimation::applyDisplays(double frame) {
    const MovementData& movement = _data->movements[static_cast<std::size_t>(_movement)];
    const RefVector<Bone>& bones = _armature->getBones();
    for (std::size_t i = 0; i < _track.size() && i < bones.size(); ++i) {
        if (_track[i] < 0) {
            continue;
        }
        const MovementBoneData& track = movement.bones[static_cast<std::size_t>(_track[i])];
        int key = static_cast<int>(activeKey(track, frame));
        // Only a change of key sets the display, so one set from outside can last until the next
        // key. Keys skipped within one update are not shown.
        if (key == _activeKey[i]) {
            continue;
        }
        _activeKey[i] = key;
        const FrameData& data = track.frames[static_cast<std::size_t>(key)];
        if (data.hasDisplay) {
            bones[i]->changeDisplayFromFrame(data.display);
        }
    }
}

} // namespace engine
