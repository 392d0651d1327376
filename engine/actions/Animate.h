#pragma once

#include "actions/Action.h"
#include "base/RefPtr.h"
#include "scene/Animation.h"

namespace engine {

class Sprite;
class SpriteFrame;

/// Plays a frame Animation on a Sprite: frame i is shown from the moment its delay units
/// start (frame 0 from the first step) until the next one's; the action lasts the
/// animation's duration times its loops and ends on the last frame, or on the sprite's
/// picture from before the action when the animation restores it. Frames too short for a
/// frame of the game are skipped, never drawn late. On a target that is not a Sprite it only
/// waits.
class Animate : public ActionInterval {
public:
    /// Null (with a log line) for a null or empty animation.
    static Animate* create(Animation* animation);

    Animation* getAnimation() const { return _animation.get(); }
    /// Index of the frame last shown (-1 before the first step).
    int getCurrentFrameIndex() const { return _currentFrame; }

    Animate* clone() const override;
    /// The frames in reverse order, same delays.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    explicit Animate(Animation* animation);
    bool init();

private:
    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _originalFrame;
    int _currentFrame = -1;
    unsigned int _currentLoop = 0;
};

} // namespace engine
