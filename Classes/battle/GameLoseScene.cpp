/*
 * Builds the defeat scene; if its layer cannot be made, the scene is handed back without one.
 */
#include "battle/GameLoseScene.h"

#include "scene/Scene.h"

using namespace engine;

Scene* GameLoseScene::createScene() {
    Scene* scene = Scene::create();
    if (GameLoseScene* layer = GameLoseScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

GameLoseScene* GameLoseScene::create() {
    return createAutoreleased<GameLoseScene>();
}
