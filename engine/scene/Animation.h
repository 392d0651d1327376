#pragma once

#include "base/Ref.h"
#include "base/RefPtr.h"
#include "scene/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine {

/// A frame animation: sprite frames shown one after another, each for a number of delay units
/// (1 by default) of `delayPerUnit` seconds. The Animate action plays it on a Sprite.
class Animation : public Ref {
public:
    struct Frame {
        RefPtr<SpriteFrame> spriteFrame;
        /// How long the frame stays, in units of the animation's delay (> 0).
        float delayUnits = 1;
    };

    /// An empty animation: add frames, then set the delay.
    static Animation* create();
    /// `frames` (null entries are skipped), each shown for `delayPerUnit` seconds, played
    /// `loops` times (at least 1).
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0, unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    /// The whole picture `file` as a frame; false (logged by the texture cache) when it cannot
    /// be loaded.
    bool addSpriteFrameWithFile(const std::string& file);

    const std::vector<Frame>& getFrames() const { return _frames; }
    /// Seconds per delay unit (negative and NaN count as 0).
    void setDelayPerUnit(float seconds);
    float getDelayPerUnit() const { return _delayPerUnit; }
    /// Times the frames are played by one Animate (at least 1).
    void setLoops(unsigned int loops) { _loops = loops > 0 ? loops : 1; }
    unsigned int getLoops() const { return _loops; }
    /// Whether the sprite gets its picture from before the animation back when it ends.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

    float getTotalDelayUnits() const { return _totalDelayUnits; }
    /// Seconds of one pass through the frames.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }

    /// A copy sharing the frames (auto-released).
    Animation* clone() const;

    bool init() { return true; }

protected:
    Animation() = default;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);

private:
    std::vector<Frame> _frames;
    float _delayPerUnit = 0;
    float _totalDelayUnits = 0;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

} // namespace engine
