// The screens `--scene NAME` can start. Add a line when a screen lands.
#include "app/MainScene.h"
#include "app/SceneRegistry.h"
#include "app/ShanPingLayer.h"
#include "battle/GameLoseScene.h"
#include "battle/GameScene.h"
#include "battle/GameWinScene.h"
#include "hangar/PlaneConfigScene.h"

void registerGameScenes() {
    SceneRegistry& registry = SceneRegistry::getInstance();
    registry.registerScene("ShanPingLayer", &ShanPingLayer::createScene);
    registry.registerScene("MainScene", &MainScene::createScene);
    registry.registerScene("PlaneConfigScene", &PlaneConfigScene::createScene);
    registry.registerScene("GameScene", &GameScene::createScene);
    // Short name for the developer entry `--scene battle --level N`.
    registry.registerScene("battle", &GameScene::createScene);
    registry.registerScene("GameWinScene", &GameWinScene::createScene);
    registry.registerScene("GameLoseScene", &GameLoseScene::createScene);
}
