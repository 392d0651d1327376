/*
 * Plays an Animation on a sprite by turning progress into a loop number and a frame index. The
 * base class keeps the time and calls update, which changes the sprite only when the frame or loop
 * differs from the last one shown. The sprite's frame is remembered at the start, so that stop can
 * put it back if the animation asks for that.
 */
#include "actions/Animate.h"

#include "base/Log.h"
#include "scene/Sprite.h"

#include <cmath>

namespace engine {

namespace {
// Delay units of tolerance: float progress must not show a frame one step late when its start
// falls exactly on a game frame (0.1 s frames at 1/60 s).
constexpr double kUnitEpsilon = 1e-4;
} // namespace

Animate::Animate(Animation* animation) : _animation(animation) {
    if (animation) {
        initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    }
}

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

// Refusing an empty frame list here is what lets update take frames.size() - 1 without wrapping
// around.
bool Animate::init() {
    if (!_animation || _animation->getFrames().empty()) {
        log("Animate: no frames to play");
        return false;
    }
    return true;
}

Animate* Animate::clone() const {
    return create(_animation.get());
}

Animate* Animate::reverse() const {
    Animation* reversed = Animation::create();
    const auto& frames = _animation->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        reversed->addSpriteFrame(it->spriteFrame.get(), it->delayUnits);
    }
    reversed->setDelayPerUnit(_animation->getDelayPerUnit());
    reversed->setLoops(_animation->getLoops());
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update sets a frame even when that is frame 0 of loop 0.
    _currentFrame = -1;
    _currentLoop = 0;
    auto* sprite = dynamic_cast<Sprite*>(target);
    _originalFrame = sprite ? sprite->getSpriteFrame() : nullptr;
}

void Animate::stop() {
    // The restore comes before the base stop, which clears _target.
    if (_animation->getRestoreOriginalFrame() && _originalFrame) {
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) {
            sprite->setSpriteFrame(_originalFrame.get());
        }
    }
    _originalFrame.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite) {
        return;
    }
    const auto& frames = _animation->getFrames();
    const double total = _animation->getTotalDelayUnits();
    const unsigned int loops = _animation->getLoops();
    // These defaults, the last frame of the last loop, stand when progress has reached 1.
    std::size_t index = frames.size() - 1;
    unsigned int loop = loops - 1;
    if (t < 1.0f) {
        // Progress in delay units over all loops, then within the current loop.
        const double units = static_cast<double>(t) * total * loops + kUnitEpsilon;
        // With four frames of one unit and two loops, t = 0.625 gives 5.0001 units: loop 1, local
        // 1.0001, so frame 1.
        loop = static_cast<unsigned int>(std::floor(units / total));
        // Just below t = 1 the tolerance can push units up to the full total; the clamp keeps the
        // last loop, and the search below then ends on its last frame.
        if (loop >= loops) {
            loop = loops - 1;
        }
        const double local = units - loop * total;
        double start = 0;
        index = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (local < start) {
                break;
            }
            index = i;
            start += frames[i].delayUnits;
        }
    }
    const int frame = static_cast<int>(index);
    // Comparing the loop too means that a single-frame animation sets its frame again on each new
    // loop.
    if (frame != _currentFrame || loop != _currentLoop) {
        _currentFrame = frame;
        _currentLoop = loop;
        sprite->setSpriteFrame(frames[index].spriteFrame.get());
    }
}

} // namespace engine
