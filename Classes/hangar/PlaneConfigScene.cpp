#include "hangar/PlaneConfigScene.h"

#include "shell/LayerZR.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "sound/SoundManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"

#include "base/Log.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <string>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "PlaneConfigUIXLayer/PlaneConfigUIXLayer.json";
constexpr const char* kAnimationFile = "PlaneConfigUIXLayer.json";
constexpr const char* kItemUseLabels[] = {"Label_p1", "Label_p2", "Label_p3", "Label_p4"};

/// "Label_p1" ... "Label_p4": how many bonus steps each battle item's uses have earned (uses
/// divided by the uses per step). A step size that is not positive has earned nothing.
void fillItemUses(ui::Widget* root) {
    LevelManager* profile = LevelManager::sharedLevelManager();
    int n = 0;
    for (const char* name : kItemUseLabels) {
        ++n;
        auto* label = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(root, name));
        if (!label) {
            continue;
        }
        const int used = profile->gConfig_returnItemsUsed(n)->getValue();
        const int base = profile->gConfig_returnItemsBased(n)->getValue();
        label->setString(std::to_string(base > 0 ? used / base : 0));
    }
}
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
        fillItemUses(_root);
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
