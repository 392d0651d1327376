/*
 * Wraps the victory layer in a new scene; if the layer cannot be made, the scene stays empty.
 */
#include "battle/GameWinScene.h"

#include "scene/Scene.h"

using namespace engine;

Scene* GameWinScene::createScene() {
    Scene* scene = Scene::create();
    if (GameWinScene* layer = GameWinScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

GameWinScene* GameWinScene::create() {
    return createAutoreleased<GameWinScene>();
}
