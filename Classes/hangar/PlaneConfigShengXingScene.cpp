/*
 * Runs the star-up screen for the plane that is current when the layer is made: it fills the
 * labels from saved data, checks the cost, spends and stores, then redraws. init looks the widgets
 * up once and keeps the pointers; a missing label stays null and is skipped by later updates. The
 * steps share _plane: the checks, the payment and storeStarUp read it as the old plane, and
 * effect_shengxing moves it on, so that call must come after the purchase has succeeded. _leaving
 * blocks both buttons once a scene change has started.
 */
#include "hangar/PlaneConfigShengXingScene.h"

#include "battle/Player.h"
#include "effects/BulletExplosion.h"
#include "hangar/PlaneUpgrade.h"
#include "shell/LayerZR.h"
#include "shell/Navigation.h"
#include "shell/WindowsLayer.h"
#include "shop/Purchase.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/StockKinds.h"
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
#include <vector>

using namespace engine;

namespace {
constexpr const char* kLayoutFile =
    "PlaneConfigShengXingUIXLayer/PlaneConfigShengXingUIXLayer.json";
const Vec2 kPreviewAt(540, 760);
constexpr float kPreviewScale = 2.0f;
/// Planes 1 … 4 unlock the next plane of the line; 5 … 9 gain a star.
constexpr int kLastLinePlane = 4;

// Gives null for a null parent, an unknown name or a widget that is not a Text, so lookups can be
// chained without checks in between.
ui::Text* textIn(ui::Widget* parent, const char* name) {
    return parent ? dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(parent, name)) : nullptr;
}

void setText(ui::Text* label, int value) {
    if (label) {
        label->setString(std::to_string(value));
    }
}

// Wraps a plain number in a fresh cell, the form in which storeStarUp hands values to the
// LevelManager setters.
EncryptValueInt* cellOf(int value) {
    EncryptValueInt* cell = EncryptValueInt::create();
    cell->setValue(value);
    return cell;
}

// The list is built on the first call and lives until the program ends, so returning a reference
// is sound.
const std::vector<std::string>& starNames() {
    static const std::vector<std::string> names = {"Image_s01", "Image_s02", "Image_s03",
                                                   "Image_s04", "Image_s05"};
    return names;
}
} // namespace

Scene* PlaneConfigShengXingScene::createScene() {
    Scene* scene = Scene::create();
    if (PlaneConfigShengXingScene* layer = PlaneConfigShengXingScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

PlaneConfigShengXingScene* PlaneConfigShengXingScene::create() {
    return createAutoreleased<PlaneConfigShengXingScene>();
}

bool PlaneConfigShengXingScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("PlaneConfigShengXingScene");
    // The high z-order keeps this layer above the layout, which is added later with the default
    // order.
    addChild(LayerZR::create(), 9999);
    _plane = plane_upgrade::currentPlane();
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (_root) {
        addChild(_root);
        bindButton("Button_shengxing", [this] { Button_shengxing_Callback(); });
        bindButton("Button_back", [this] { Button_back_Callback(); });
        _button = ui::Helper::seekWidgetByName(_root, "Button_shengxing");
        // Boxes are numbered from 1, so k = 0 looks up "Image_cailiao01". The label names repeat
        // in each box, hence the search inside the box and not from the root. A missing box leaves
        // its three labels null.
        for (int k = 0; k < kMaterials; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "Image_cailiao%02d", k + 1);
            ui::Widget* box = ui::Helper::seekWidgetByName(_root, name);
            if (!box) {
                log("PlaneConfigShengXingScene: %s has no %s", kLayoutFile, name);
            }
            _required[k] = textIn(box, "Label_num");
            _owned[k] = textIn(box, "Label_num_cailiao");
            _notices[k] = textIn(box, "Label_notice");
            if (_notices[k]) {
                // Hidden through opacity, so that costHelp can show the notice by setting it to
                // 255.
                _notices[k]->setOpacity(0);
            }
        }
        _starFrame = ui::Helper::seekWidgetByName(_root, "Image_xingjikuang");
        if (auto* price = textIn(_button, "Label_cost")) {
            price->setString(std::to_string(plane_upgrade::kStarUpCrystals));
        }
    } else {
        log("PlaneConfigShengXingScene: cannot read %s", kLayoutFile);
    }
    addTopBar(this);
    updateHeroConfig_Star(plane_upgrade::starGrade(_plane));
    updateItems_CaiLiao();
    updateItems_CaiLiao_own();
    return true;
}

void PlaneConfigShengXingScene::onEnter() {
    Layer::onEnter();
    // onEnter can run more than once for the same layer; a preview that already exists is kept.
    if (!_preview) {
        addPreviewOf(_plane);
    }
}

void PlaneConfigShengXingScene::addPreviewOf(int plane) {
    // The old model goes first, otherwise two planes would stand on the same spot after a star-up.
    if (_preview) {
        _preview->removeFromParent();
        _preview = nullptr;
    }
    _preview = plane_upgrade::addPreview(this, plane, kPreviewAt, kPreviewScale);
}

void PlaneConfigShengXingScene::updateHeroConfig_Star(int count) {
    plane_upgrade::showStars(_starFrame, starNames(), count);
}

void PlaneConfigShengXingScene::updateItems_CaiLiao() {
    const int grade = plane_upgrade::starGrade(_plane);
    for (ui::Text* label : _required) {
        setText(label, grade);
    }
}

void PlaneConfigShengXingScene::updateItems_CaiLiao_own() {
    for (int k = 0; k < kMaterials; ++k) {
        setText(_owned[k], plane_upgrade::materialsOwned(k + 1));
    }
}

bool PlaneConfigShengXingScene::costHelp() {
    const int grade = plane_upgrade::starGrade(_plane);
    for (int k = 0; k < kMaterials; ++k) {
        // Stops at the first shortage. With grade 3 and stocks of 5, 3, 2 and 0, the third
        // material fails (2 < 3), its number 3 goes into the message key, and the fourth is not
        // looked at.
        if (plane_upgrade::materialsOwned(k + 1) < grade) {
            char key[32];
            std::snprintf(key, sizeof key, text_key::kNotCaiLiaoFormat, k + 1);
            showMessageWindow(key);
            if (_notices[k]) {
                _notices[k]->setOpacity(255);
            }
            return false;
        }
    }
    return true;
}

void PlaneConfigShengXingScene::Button_shengxing_Callback() {
    if (_leaving) {
        return;
    }
    LevelManager* manager = LevelManager::sharedLevelManager();
    if (manager->gConfig_returnCrystal()->getValue() < plane_upgrade::kStarUpCrystals) {
        showMessageWindow(text_key::kNotCrystal);
        return;
    }
    if (!costHelp()) {
        return;
    }
    // Read before anything is stored, because storeStarUp can raise the grade and the payment must
    // use the old one.
    const int grade = plane_upgrade::starGrade(_plane);
    const PurchaseResult result = purchase(
        [&] {
            // Crystals are taken first: if that fails, the payment ends before any material is
            // touched.
            if (!manager->gConfig_minCrystal(plane_upgrade::kStarUpCrystals)) {
                return false; // checked above
            }
            for (int k = 0; k < kMaterials; ++k) {
                // Takes the grade from each of the four consecutive material kinds; at grade 3
                // that is 3 of each, 12 in all.
                manager->gConfig_minWuPinItems(grade, stock_kind::kFirstMaterial + k);
            }
            return true;
        },
        [&] { storeStarUp(); }, "PlaneConfigShengXingScene: the star-up");
    // Any other result leaves _plane, the stars and the button as they were.
    if (result != PurchaseResult::kBought) {
        return;
    }
    effect_shengxing();
    SoundManager::sharedSoundManager()->effect_upgrade();
    BulletExplosion::create()->showExplosion(Vec2(540, 960), BulletExplosion::kStarUp);
    // Must follow effect_shengxing: the required amounts come from the grade of _plane, which may
    // now be the next plane.
    updateItems_CaiLiao();
    updateItems_CaiLiao_own();
}

// Reads grade and level before the first write and leaves _plane alone, since effect_shengxing
// still needs the old number. Plane 4 unlocks plane 5 and makes it current; plane 7 at grade 3
// goes to 4, and at 5 it stays at 5. The level gain goes to the old plane in both cases and is
// capped as well.
void PlaneConfigShengXingScene::storeStarUp() {
    LevelManager* manager = LevelManager::sharedLevelManager();
    const int old = _plane;
    const int grade = plane_upgrade::starGrade(old);
    const int level = plane_upgrade::planeLevel(old);
    if (old <= kLastLinePlane) {
        manager->gConfig_setHeroLocked(cellOf(1), old + 1);
        manager->gConfig_setCurrHero(old + 1);
    } else {
        // Five stars is the top; a save already there keeps it.
        manager->gConfig_setHeroXingji(cellOf(std::min(grade + 1, plane_upgrade::kMaxStars)), old);
    }
    manager->gConfig_setHeroDengji(cellOf(std::min(level + 1, plane_upgrade::kMaxLevel)), old);
}

void PlaneConfigShengXingScene::effect_shengxing() {
    // What storeStarUp stored, on screen: the next plane, or one more star.
    const int old = _plane;
    if (old <= kLastLinePlane) {
        _plane = old + 1;
        // The + 1 is needed here because storeStarUp writes no new star count for planes 1 to 4.
        // In the other branch the stored grade is already the raised one, and adding 1 would show
        // a star too many.
        updateHeroConfig_Star(plane_upgrade::starGrade(old) + 1);
        addPreviewOf(_plane);
    } else {
        updateHeroConfig_Star(plane_upgrade::starGrade(old));
    }
    if (_button) {
        // Nothing in this class moves the button back, so one visit allows one star-up.
        _button->setPositionY(kUsedY);
    }
}

void PlaneConfigShengXingScene::Button_back_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // Keeps the result of the scene change: if it did not start, _leaving stays false and the
    // buttons go on working.
    _leaving = navigateTo(scenes::kHangar);
}

void PlaneConfigShengXingScene::onBackKey() {
    // _root is null when the layout could not be read, so the lookup is skipped then.
    tapWidget(_root ? ui::Helper::seekWidgetByName(_root, "Button_back") : nullptr);
}

void PlaneConfigShengXingScene::bindButton(const char* name, std::function<void()> handler) {
    auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, name));
    if (!button) {
        log("PlaneConfigShengXingScene: %s has no %s", kLayoutFile, name);
        return;
    }
    // The handler is captured by value because the parameter is gone when bindButton returns. It
    // runs on ENDED alone, so a press that is cancelled does nothing.
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
}
