/*
 * Sets up the scene around a battle. Creating it builds the battle layer, entering it makes that
 * layer known to the level manager, and the back key becomes a tap on the pause button. Without a
 * battle layer init fails, and createScene adds only a layer that create really returned.
 */
#include "battle/GameScene.h"

#include "battle/GameLayer.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"

#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

using namespace engine;

Scene* GameScene::createScene() {
    Scene* scene = Scene::create();
    if (GameScene* layer = GameScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

GameScene* GameScene::create() {
    return createAutoreleased<GameScene>();
}

bool GameScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("GameScene");
    _gameLayer = GameLayer::create();
    if (!_gameLayer) {
        return false;
    }
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    _gameLayer->setTag(kBattleLayerTag);
    // Puts the battle layer's origin in mid-screen, which its coordinates rely on: x runs from
    // -540 to 540 there.
    _gameLayer->setPosition(director->getVisibleOrigin() +
                            Vec2(visible.width / 2, visible.height / 2));
    addChild(_gameLayer);
    return true;
}

void GameScene::onEnter() {
    Layer::onEnter();
    LevelManager::sharedLevelManager()->setGamelayer(_gameLayer);
}

void GameScene::onBackKey() {
    ui::Widget* controls = _gameLayer ? _gameLayer->getControlLayout() : nullptr;
    if (controls) {
        tapWidget(ui::Helper::seekWidgetByName(controls, "Button_pause"));
    }
}

void GameScene::menuCloseCallback() {
    SoundManager::sharedSoundManager()->effect_click_play();
    navigateTo(scenes::kHangar);
}
