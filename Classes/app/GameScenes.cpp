// The screens `--scene NAME` can start. Add a line when a screen lands.
#include "app/MainScene.h"
#include "app/SceneRegistry.h"
#include "app/ShanPingLayer.h"
#include "hangar/PlaneConfigScene.h"

void registerGameScenes() {
    SceneRegistry& registry = SceneRegistry::getInstance();
    registry.registerScene("ShanPingLayer", &ShanPingLayer::createScene);
    registry.registerScene("MainScene", &MainScene::createScene);
    registry.registerScene("PlaneConfigScene", &PlaneConfigScene::createScene);
}
