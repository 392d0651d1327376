/*
 * Drives both item bays from one Kind record, which holds the layout, the prices and member
 * pointers to the profile's getters and setters. init loads the layout, binds the buttons and sets
 * the opacities from the profile. A tap is traced by its button's tag to an item, buyAndSelect
 * puts it through purchase, and the opacities are then read from the profile again, so the screen
 * follows what is stored and not what was tapped. Once the screen is leaving, taps no longer buy.
 */
#include "hangar/ItemBayScene.h"

#include "effects/BulletExplosion.h"
#include "shell/LayerZR.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "shell/WindowsLayer.h"
#include "shop/Purchase.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/LevelManager.h"
#include "vocabulary/TextKeys.h"

#include "base/Log.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace engine;

namespace {
constexpr const char* kScrollView = "ScrollView_view";
constexpr uint8_t kShown = 255;
constexpr uint8_t kHidden = 0;

// Accepts null, so a widget missing from the layout needs no check in the refresh loop.
void fade(ui::Widget* widget, uint8_t opacity) {
    if (widget) {
        widget->setOpacity(opacity);
    }
}

void onTouchEnded(ui::Widget* widget, std::function<void(Ref*)> handler) {
    // The cast gives null both for a missing widget and for one that is not a button, and either
    // is left unbound.
    auto* button = dynamic_cast<ui::Button*>(widget);
    if (!button) {
        return;
    }
    button->addTouchEventListener([handler](Ref* sender, ui::Widget::TouchEventType type) {
        // Only a finished touch counts; the other touch events are ignored.
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler(sender);
        }
    });
}
} // namespace

bool ItemBayScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName(_kind.name);
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(_kind.layoutFile);
    if (_root) {
        addChild(_root);
        ui::Widget* back = ui::Helper::seekWidgetByName(_root, "Button_back");
        if (!dynamic_cast<ui::Button*>(back)) {
            log("%s: %s has no Button_back", _kind.name, _kind.layoutFile);
        }
        onTouchEnded(back, [this](Ref*) { Button_back_Callback(); });
        bindItems();
    }
    addTopBar(this);
    // Comes after bindItems, which fills the widget arrays. Without a layout they stay null and
    // the refresh changes nothing.
    updateUIbuttons_with_storage();
    addChild(LayerZR::create(), 9999);
    return true;
}

void ItemBayScene::bindItems() {
    ui::Widget* view = ui::Helper::seekWidgetByName(_root, kScrollView);
    if (!view) {
        log("%s: %s has no %s", _kind.name, _kind.layoutFile, kScrollView);
        return;
    }
    for (int k = 0; k < kItemCount; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "Button_%02d", k + 1);
        auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(view, name));
        if (!button) {
            log("%s: %s has no %s", _kind.name, kScrollView, name);
            continue;
        }
        // Item 0 is "Button_01" with tag 1001, item 2 is "Button_03" with tag 1003.
        // Button_temp_Callback reverses this sum.
        button->setTag(kItemTagBase + k + 1);
        onTouchEnded(button, [this](Ref* sender) { Button_temp_Callback(sender); });
        // The search starts at the item's own button because the child names are the same for each
        // item; from the scroll view it could not tell them apart.
        _crystal[k] = ui::Helper::seekWidgetByName(button, "Image_zuanshi");
        _price[k] = ui::Helper::seekWidgetByName(button, "Label_state_01");
        _selected[k] = ui::Helper::seekWidgetByName(button, "Label_state_02");
        // The price shown is the one charged; a free item keeps its layout's word for it.
        auto* price = dynamic_cast<ui::Text*>(_price[k]);
        if (price && _kind.prices[k] > 0) {
            price->setString(std::to_string(_kind.prices[k]));
        }
    }
}

int ItemBayScene::shownSelection() const {
    const int stored = (LevelManager::sharedLevelManager()->*_kind.selected)();
    // With three items a stored 5 is shown as 2. A stored -1 becomes 0 in the barrage bay but
    // stays -1 in the armour bay, where it matches no item.
    const int shown = std::clamp(stored, _kind.noSelection, kItemCount - 1);
    if (shown != stored) {
        log("%s: stored selection %d is out of range, shown as %d", _kind.name, stored, shown);
    }
    return shown;
}

void ItemBayScene::updateUIbuttons_with_storage() {
    LevelManager* profile = LevelManager::sharedLevelManager();
    const int selected = shownSelection();
    for (int k = 0; k < kItemCount; ++k) {
        const bool unlocked = (profile->*_kind.unlocked)(k) != 0;
        fade(_crystal[k], unlocked ? kHidden : kShown);
        fade(_price[k], unlocked ? kHidden : kShown);
        // A locked item shows its price and never the marker, even if the profile names it as
        // selected.
        fade(_selected[k], unlocked && k == selected ? kShown : kHidden);
    }
}

// purchase gets two callables: the first says whether the item may be had, the second writes the
// unlock and the selection. Its result then picks the sound and the message.
bool ItemBayScene::buyAndSelect(int k) {
    LevelManager* profile = LevelManager::sharedLevelManager();
    SoundManager* sound = SoundManager::sharedSoundManager();
    const bool owned = (profile->*_kind.unlocked)(k) != 0;
    const bool free = _kind.prices[k] <= 0;
    const int price = _kind.prices[k];
    // Plain copies: the compiler's uninitialised-use check misreads members reached through
    // `this` inside the lambda.
    const auto setUnlocked = _kind.setUnlocked;
    const auto setSelected = _kind.setSelected;
    const PurchaseResult result =
        purchase([&] { return owned || free || profile->gConfig_minCrystal(price); },
                 [&] {
                     // A free item that is still locked is unlocked here the first time it is
                     // selected.
                     if (!owned) {
                         (profile->*setUnlocked)(k, 1);
                     }
                     (profile->*setSelected)(k);
                 },
                 _kind.name);
    if (result == PurchaseResult::kRefused) {
        sound->effect_click_play();
        showMessageWindow(text_key::kNotCrystal);
    }
    // Any other result but a purchase ends here without sound or message.
    if (result != PurchaseResult::kBought) {
        return false;
    }
    // The upgrade sound and the burst are kept for items paid for just now.
    if (owned || free) {
        sound->effect_ui_change();
    } else {
        sound->effect_upgrade();
        BulletExplosion::create()->showExplosion(Vec2(540, 960), BulletExplosion::kUnlock);
    }
    showMessageWindow(_kind.selectedKey);
    return true;
}

void ItemBayScene::Button_temp_Callback(Ref* sender) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    // Tag 1002 gives k = 1. A sender that is not a widget gives -1, which the range test below
    // turns away.
    const int k = button ? button->getTag() - kItemTagBase - 1 : -1;
    if (!_leaving && k >= 0 && k < kItemCount) {
        buyAndSelect(k);
    }
    // Runs even when nothing was bought, so the display matches the profile after every tap.
    updateUIbuttons_with_storage();
}

void ItemBayScene::onBackKey() {
    // Goes through the button itself rather than calling the callback. Without a layout it passes
    // null.
    tapWidget(_root ? ui::Helper::seekWidgetByName(_root, "Button_back") : nullptr);
}

void ItemBayScene::Button_back_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // Takes navigateTo's answer, so when that is false the bay still accepts taps.
    _leaving = navigateTo(scenes::kHangar);
}

// --- The two bays ---------------------------------------------------------------------------

const ItemBayScene::Kind PlaneConfigDanMuScene::kKind = {
    "PlaneConfigDanMuScene",
    "PlaneConfigDanMuUIXLayer/PlaneConfigDanMuUIXLayer.json",
    {0, 150, 250},
    0,
    text_key::kDanMuChuZhan,
    &LevelManager::gConfig_getDanmu_Lock,
    &LevelManager::gConfig_setDanmu_Lock,
    &LevelManager::gConfig_getDanmu_curr,
    &LevelManager::gConfig_setDanmu_curr,
};

// If the layer cannot be made, the caller still gets a scene, only an empty one.
Scene* PlaneConfigDanMuScene::createScene() {
    Scene* scene = Scene::create();
    if (PlaneConfigDanMuScene* layer = PlaneConfigDanMuScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

PlaneConfigDanMuScene* PlaneConfigDanMuScene::create() {
    return createAutoreleased<PlaneConfigDanMuScene>();
}

// The lowest selection of -1 lets "none selected" pass the clamp in shownSelection. All prices are
// above zero, so a locked armour has to be paid for before it can be selected.
const ItemBayScene::Kind PlaneConfigHuJiaScene::kKind = {
    "PlaneConfigHuJiaScene",
    "PlaneConfigHuJiaUIXLayer/PlaneConfigHuJiaUIXLayer.json",
    {400, 600, 1000},
    -1,
    text_key::kHuJiaChuZhan,
    &LevelManager::gConfig_getHujia_Lock,
    &LevelManager::gConfig_setHujia_Lock,
    &LevelManager::gConfig_getHujia_curr,
    &LevelManager::gConfig_setHujia_curr,
};

Scene* PlaneConfigHuJiaScene::createScene() {
    Scene* scene = Scene::create();
    if (PlaneConfigHuJiaScene* layer = PlaneConfigHuJiaScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

PlaneConfigHuJiaScene* PlaneConfigHuJiaScene::create() {
    return createAutoreleased<PlaneConfigHuJiaScene>();
}
