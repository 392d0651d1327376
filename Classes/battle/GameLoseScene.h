#pragma once

#include "battle/BattleOutcomeLayer.h"

namespace engine {
class Scene;
}

/// The defeat screen, for now a plain "Defeat" title and the way back to the title screen; the
/// retry offer comes later.
class GameLoseScene : public BattleOutcomeLayer {
public:
    static engine::Scene* createScene();
    static GameLoseScene* create();
    bool init() override {
        return initWithTitle("GameLoseScene", "Defeat", "ui/bg_menu_crimson.png");
    }

protected:
    GameLoseScene() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
};
