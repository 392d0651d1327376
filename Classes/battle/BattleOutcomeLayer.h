#pragma once

#include "scene/Layer.h"

#include <string>

/// What the victory and defeat screens share for now: a title and "Button_back", which plays
/// the click cue and returns to the title screen through a 0.5 s fade. The outcome screens fill
/// in their rewards and offers later.
class BattleOutcomeLayer : public engine::Layer {
public:
    void Button_back_Callback();

protected:
    BattleOutcomeLayer() = default;
    /// Names the layer `name` and shows `title` ("Label_title") above the button, over the
    /// full-screen picture `backdrop` (a 540 x 960 picture, shown at twice its size).
    bool initWithTitle(const std::string& name, const std::string& title,
                       const std::string& backdrop);
};
