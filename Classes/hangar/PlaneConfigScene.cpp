#include "hangar/PlaneConfigScene.h"

#include "shell/LayerZR.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "sound/SoundManager.h"

#include "base/Log.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "PlaneConfigUIXLayer/PlaneConfigUIXLayer.json";
constexpr const char* kAnimationFile = "PlaneConfigUIXLayer.json";
} // namespace

Scene* PlaneConfigScene::createScene() {
    Scene* scene = Scene::create();
    if (PlaneConfigScene* layer = PlaneConfigScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

PlaneConfigScene* PlaneConfigScene::create() {
    return createAutoreleased<PlaneConfigScene>();
}

bool PlaneConfigScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("PlaneConfigScene");
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (_root) {
        addChild(_root);
        bindButton("Button_back", [this] { Button_back_Callback(); });
        bindButton("Button_start", [this] { Button_start_Callback(); });
    }
    addTopBar(this);
    addChild(LayerZR::create(), 9999);
    return true;
}

void PlaneConfigScene::onExit() {
    Layer::onExit();
    ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
}

void PlaneConfigScene::bindButton(const char* name, std::function<void()> handler) {
    auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, name));
    if (!button) {
        log("PlaneConfigScene: %s has no %s", kLayoutFile, name);
        return;
    }
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
}

void PlaneConfigScene::onBackKey() {
    tapWidget(ui::Helper::seekWidgetByName(_root, "Button_back"));
}

void PlaneConfigScene::Button_start_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    _leaving = navigateOrComingSoon(scenes::kMap);
}

void PlaneConfigScene::Button_back_Callback() {
    if (_leaving) {
        return;
    }
    _leaving = true;
    SoundManager::sharedSoundManager()->effect_click_play();
    navigateTo(scenes::kTitle);
}
