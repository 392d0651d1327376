/*
 * Builds a list of sprite frames together with a running sum of their delay units, so the length
 * of one pass is a single product instead of a loop over the frames. Frames are appended through
 * addSpriteFrame, which keeps list and sum in step; clone copies both together.
 */
#include "scene/Animation.h"

#include "scene/TextureCache.h"

namespace engine {

Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned int loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) {
        if (frame) {
            animation->addSpriteFrame(frame);
        }
    }
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) {
        return;
    }
    // The negated test also catches NaN, which would otherwise stay in the sum for good: units of
    // 2, 0 and NaN add up to 2 + 1 + 1 = 4.
    if (!(delayUnits > 0.0f)) {
        delayUnits = 1.0f;
    }
    _frames.push_back(Frame{frame, delayUnits});
    _totalDelayUnits += delayUnits;
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        return false;
    }
    const Size size = texture->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)));
    return true;
}

void Animation::setDelayPerUnit(float seconds) {
    _delayPerUnit = seconds > 0.0f ? seconds : 0.0f;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    // Copies the RefPtrs, not the SpriteFrame objects; frames added to either animation later do
    // not show up in the other.
    copy->_frames = _frames;
    copy->_delayPerUnit = _delayPerUnit;
    copy->_totalDelayUnits = _totalDelayUnits;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

} // namespace engine
