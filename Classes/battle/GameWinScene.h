#pragma once

#include "battle/BattleOutcomeLayer.h"

namespace engine {
class Scene;
}

/// The victory screen, for now a plain "Victory" title and the way back to the title screen; the
/// rewards come later.
class GameWinScene : public BattleOutcomeLayer {
public:
    static engine::Scene* createScene();
    static GameWinScene* create();
    bool init() override { return initWithTitle("GameWinScene", "Victory", "ui/bg_menu.png"); }

protected:
    GameWinScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
