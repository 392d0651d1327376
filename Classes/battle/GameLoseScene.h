#pragma once

#include "scene/Layer.h"

namespace engine {
class Scene;
}

/// The defeat screen, for now a plain "Defeat" title and a button back to the title screen;
/// the rewards and the rest of the screen come later.
class GameLoseScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static GameLoseScene* create();
    bool init() override;

    /// "Button_back", on touch end: click cue, then the title screen through a 0.5 s fade.
    void Button_back_Callback();

protected:
    GameLoseScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
