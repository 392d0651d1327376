#pragma once

#include "actions/Action.h"
#include "base/RefPtr.h"
#include "scene/Animation3D.h"

#include <vector>

namespace engine {

/// Plays a segment of an Animation3D on a Sprite3D: clip time runs from `fromTime` to
/// `fromTime + segment` while the action lasts `segment / speed` seconds. On any other target
/// it does nothing. When it ends (or is stopped) the sprite keeps the last pose.
class Animate3D : public ActionInterval {
public:
    /// The whole clip at its own speed.
    static Animate3D* create(Animation3D* animation);
    /// `segment` seconds of the clip from `fromTime` (seconds; clamped to the clip), at
    /// speed 1. Null (logged) without an animation.
    static Animate3D* create(Animation3D* animation, float fromTime, float segment);

    /// Clip seconds per second of game time (> 0; others are refused with a log line). The
    /// action's duration becomes segment / speed. Set it before running the action.
    void setSpeed(float speed);
    float getSpeed() const { return _speed; }
    float getFromTime() const { return _from; }
    float getSegment() const { return _segment; }
    /// The clip time last applied to the target (seconds from the clip's start).
    float getClipTime() const { return _clipTime; }

    Animate3D* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    bool init() { return _animation; }

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    Animate3D(Animation3D* animation, float fromTime, float segment);

private:
    RefPtr<Animation3D> _animation;
    float _from = 0;
    float _segment = 0;
    float _speed = 1;
    float _clipTime = 0;
    /// Sprite node index per track of the clip (-1: the sprite has no such node).
    std::vector<int> _nodes;
};

} // namespace engine
