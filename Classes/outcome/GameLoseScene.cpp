/*
 * Builds the defeat screen, helps new players with stamina and leads on to two other scenes. init
 * loads the layout, binds the buttons and adds the top bar; onEnter then runs the guide step,
 * which needs that bar. Both buttons store navigateTo's result in _leaving, which blocks later
 * taps once a change of scene is under way.
 */
#include "outcome/GameLoseScene.h"

#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "story/Guide.h"

#include "base/Log.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "GameLayerLoseUIXLayer/GameLayerLoseUIXLayer.json";
constexpr int kLastGuideStage = 4;
constexpr int kGuideStep = 7;
constexpr int kGuideStamina = 20;
} // namespace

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

bool GameLoseScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("GameLoseScene");
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (_root) {
        addChild(_root);
        bindButton("Button_qianghua", [this] { Button_qianghua_Callback(); });
        bindButton("Button_back", [this] { Button_back_Callback(); });
    }
    // Outside the layout check, so the bar is there even when the layout could not be read.
    addTopBar(this);
    return true;
}

void GameLoseScene::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
    newUserlevel_Guidy_lose();
}

void GameLoseScene::newUserlevel_Guidy_lose() {
    LevelManager* lm = LevelManager::sharedLevelManager();
    if (_guided || lm->gConfig_getNewuserguideType() > kLastGuideStage) {
        return;
    }
    // Set before the stamina is given, so entering the stage again neither pays twice nor reopens
    // the step.
    _guided = true;
    lm->gConfig_addTiLi(kGuideStamina);
    // The bar was filled in init, before the stamina was added, so its figure has to be refreshed.
    update_TiLi(getTopBar());
    // Over the upgrade button.
    guide::openStep(this, kGuideStep, Rect(770, 110, 260, 100));
}

void GameLoseScene::bindButton(const char* name, std::function<void()> handler) {
    auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, name));
    if (!button) {
        log("GameLoseScene: %s has no %s", kLayoutFile, name);
        return;
    }
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
}

void GameLoseScene::Button_qianghua_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // When navigateTo returns false, _leaving stays false and the buttons remain usable.
    _leaving = navigateTo(scenes::kFighterBay);
}

void GameLoseScene::Button_back_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    _leaving = navigateTo(scenes::kMap);
}

void GameLoseScene::onBackKey() {
    tapWidget(_root ? ui::Helper::seekWidgetByName(_root, "Button_back") : nullptr);
}
