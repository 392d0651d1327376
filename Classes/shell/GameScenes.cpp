// Every screen by its name: the one place that knows their classes, so screens change scene by
// name (navigateTo) without including each other. Add a line when a screen lands.
#include "battle/GameScene.h"
#include "hangar/ItemBayScene.h"
#include "hangar/PlaneConfigHuanFuScene.h"
#include "hangar/PlaneConfigLiaoJiScene.h"
#include "hangar/PlaneConfigScene.h"
#include "hangar/PlaneConfigShengXingScene.h"
#include "hangar/PlaneConfigZhanjiScene.h"
#include "map/MapSelectScene.h"
#include "outcome/GameLoseScene.h"
#include "outcome/GameWinScene.h"
#include "shell/MainScene.h"
#include "shell/Navigation.h"
#include "shell/SceneRegistry.h"
#include "shell/ShanPingLayer.h"

void registerGameScenes() {
    SceneRegistry& registry = SceneRegistry::getInstance();
    registry.registerScene(scenes::kLoading, &ShanPingLayer::createScene);
    registry.registerScene(scenes::kTitle, &MainScene::createScene);
    registry.registerScene(scenes::kHangar, &PlaneConfigScene::createScene);
    registry.registerScene(scenes::kColours, &PlaneConfigHuanFuScene::createScene);
    registry.registerScene(scenes::kMap, &MapSelectScene::createScene);
    registry.registerScene(scenes::kWingmanBay, &PlaneConfigLiaoJiScene::createScene);
    registry.registerScene(scenes::kFighterBay, &PlaneConfigZhanjiScene::createScene);
    registry.registerScene(scenes::kStarUp, &PlaneConfigShengXingScene::createScene);
    registry.registerScene(scenes::kBarrageBay, &PlaneConfigDanMuScene::createScene);
    registry.registerScene(scenes::kArmourBay, &PlaneConfigHuJiaScene::createScene);
    registry.registerScene(scenes::kBattle, &GameScene::createScene);
    // Short name for the developer entry `--scene battle --level N`.
    registry.registerScene("battle", &GameScene::createScene);
    registry.registerScene(scenes::kVictory, &GameWinScene::createScene);
    registry.registerScene(scenes::kDefeat, &GameLoseScene::createScene);
}
