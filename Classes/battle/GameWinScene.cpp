#include "battle/GameWinScene.h"

#include "app/MainScene.h"
#include "sound/SoundManager.h"

#include "core/Director.h"
#include "scene/Scene.h"
#include "scene/TransitionFade.h"
#include "ui/Button.h"
#include "ui/Text.h"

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

bool GameWinScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("GameWinScene");
    ui::Text* title = ui::Text::create("Victory", "", 96);
    title->setName("Label_title");
    title->setPosition(Vec2(540, 1200));
    addChild(title);

    ui::Button* back = ui::Button::create();
    back->setName("Button_back");
    back->setTitleText("Back");
    back->setTitleFontSize(64);
    back->setContentSize(Size(400, 140));
    back->setPosition(Vec2(540, 700));
    back->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            Button_back_Callback();
        }
    });
    addChild(back);
    return true;
}

void GameWinScene::Button_back_Callback() {
    SoundManager::sharedSoundManager()->effect_click_play();
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, MainScene::createScene()));
}
