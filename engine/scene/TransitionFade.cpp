/*
 * Fades by laying a full-colour layer over whichever scene the base class shows and driving its
 * opacity from the progress. The swap point of 0.5 matches the peak of that opacity, so the two
 * must change together.
 */
#include "scene/TransitionFade.h"

#include "scene/LayerColor.h"

#include <cmath>

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (transition->initWithColor(duration, scene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionFade::initWithColor(float duration, Scene* scene, const Color3B& color) {
    if (!initWithDuration(duration, scene, 0.5f)) {
        return false;
    }
    _cover = LayerColor::create(Color4B(color, 0));
    addChild(_cover);
    return true;
}

void TransitionFade::onProgress(float progress) {
    // Up to full cover at the middle, then back down.
    const float cover = progress < 0.5f ? progress * 2 : (1 - progress) * 2;
    // Progress 0.25 and 0.75 both give a cover of 0.5, and 127.5 rounds to 128. The fmax keeps a
    // progress above 1 from turning negative.
    _cover->setOpacity(static_cast<uint8_t>(std::lround(std::fmax(0.0f, cover) * 255)));
}

uint8_t TransitionFade::getCoverOpacity() const {
    return _cover->getOpacity();
}

} // namespace engine
