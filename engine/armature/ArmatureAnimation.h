#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Armature;
class Bone;
struct ArmatureData;
struct MovementBoneData;

enum class MovementEventType {
    /// The movement's first step after `play`.
    START,
    /// A movement that does not loop reached its last frame (once; it then holds that pose).
    COMPLETE,
    /// A looping movement passed its last frame and starts again from frame 0.
    LOOP_COMPLETE,
};

/// The movement player of one `Armature`.
///
/// Time: the animation advances by dt x frame rate of the data x speed scale frames in each
/// `update` (the armature's per-frame update), kept in double precision. Frames are reached
/// within 1e-4 of a frame, so a movement of 30 frames at 60 frames per second played at 1/60 s
/// completes in the 30th update after `play`. `play` shows frame 0 at once (unless blending).
///
/// Order within one update: the new pose is applied, then START (first update only), then the
/// frame events passed, in frame order, each loop's LOOP_COMPLETE after that loop's events, and
/// COMPLETE last. A callback may play another movement or stop (the rest of that update is
/// then dropped), and may remove the armature (kept alive until the update returns).
class ArmatureAnimation : public Ref {
public:
    /// armature, event, movement name.
    using MovementEventCallback = std::function<void(Armature* armature, MovementEventType type,
                                                     const std::string& movement)>;
    /// bone of the event, event name, frame the event sits on, frame the animation is at (they
    /// differ when an update passes more than one frame, e.g. at speed scale 2).
    using FrameEventCallback = std::function<void(Bone* bone, const std::string& event,
                                                  int originFrameIndex, int currentFrameIndex)>;

    /// Plays the movement `name` from frame 0. `durationTo`: frames of blending from the current
    /// pose to frame 0 (-1: the movement's own setting). `loop`: -1 as the data says, 0 once,
    /// 1 for ever. An unknown name changes nothing (logged).
    void play(const std::string& name, int durationTo = -1, int loop = -1);
    /// The same by the movement's position in the file (0 = first).
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    /// Stops where it is (the pose stays; no event).
    void stop();
    /// Holds the animation (no time counts) until `resume`.
    void pause();
    void resume();

    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _playing && _paused; }
    /// A movement played once reached its end.
    bool isComplete() const { return _complete; }

    /// Factor on the data's frame rate, 0 or more (1: as authored, 2: twice as fast).
    void setSpeedScale(float scale);
    float getSpeedScale() const { return _speedScale; }

    int getMovementCount() const;
    /// Name of the movement played last; empty before the first `play`.
    const std::string& getCurrentMovementID() const;
    /// Frame the movement is at, 0..duration.
    int getCurrentFrameIndex() const;

    void setMovementEventCallFunc(MovementEventCallback callback) {
        _movementCallback = std::move(callback);
    }
    void setFrameEventCallFunc(FrameEventCallback callback) {
        _frameCallback = std::move(callback);
    }

    /// Advances by `dt` seconds (the armature calls it every frame).
    void update(float dt);

private:
    friend class Armature;
    struct Pose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
    };

    explicit ArmatureAnimation(Armature* armature) : _armature(armature) {}
    void setData(std::shared_ptr<const ArmatureData> data);
    /// The owner is going away.
    void detach() { _armature = nullptr; }

    /// Pose of bone `bone` at `frame` of the current movement (the setup pose without a track).
    Pose sample(std::size_t bone, double frame) const;
    void applyPose(double frame);
    void applyBlend(double progress);
    void setBonePose(std::size_t bone, const Pose& pose);
    /// Each bone's display of the key frame active at `frame`, when that key frame changed.
    void applyDisplays(double frame);
    /// Fires the frame events at movement frames in (from, to] (from < 0: frame 0 included);
    /// `current` is the frame reached. False when a callback ended the update.
    bool fireEvents(double from, double to, double current);
    bool emitMovement(MovementEventType type);

    Armature* _armature;
    std::shared_ptr<const ArmatureData> _data;
    int _movement = -1;
    bool _loop = false;
    int _durationTo = 0;
    double _blended = 0;  // frames of the blend done
    double _position = 0; // frame of the current round, 0..duration
    bool _atStart = false;
    bool _startPending = false;
    bool _playing = false;
    bool _paused = false;
    bool _complete = false;
    float _speedScale = 1;
    uint64_t _generation = 0;    // changes on every play and stop
    std::vector<int> _track;     // per bone: its track in the movement, -1 none
    std::vector<int> _activeKey; // per bone: key frame whose display was applied, -1 none
    std::vector<Pose> _blendFrom;

    MovementEventCallback _movementCallback;
    FrameEventCallback _frameCallback;
};

} // namespace engine
