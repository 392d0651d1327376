#pragma once

#include "scene/TransitionScene.h"

namespace engine {

class LayerColor;

/// Fades the running scene out to a colour (black by default) over the first half of the
/// duration, swaps the scenes when the screen is fully covered, and fades the new scene in over
/// the second half. The old scene's onExit and cleanup and the new scene's onEnter run at the
/// middle, in the same frame; the new scene is the running scene from the end.
class TransitionFade : public TransitionScene {
public:
    /// `duration` in seconds (the game uses 0.5); null when `scene` is null.
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

    /// Opacity of the cover drawn over the scene on stage: 0 at the ends, 255 at the middle.
    uint8_t getCoverOpacity() const;

protected:
    TransitionFade() = default;
    bool initWithColor(float duration, Scene* scene, const Color3B& color);
    void onProgress(float progress) override;

private:
    LayerColor* _cover = nullptr; // a child; the transition's children hold it
};

} // namespace engine
