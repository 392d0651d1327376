/*
 * Builds the plane's level-up screen from a layout file and keeps its labels and buttons in step
 * with the stored profile. init looks up the widgets once, binds the tables and calls update_pro,
 * which reads _plane and _level, fills the labels and lets shengjiORshengxing pick the button in
 * view. onEnter relies on that _plane to add the preview plane. A bought level is written to the
 * profile first and then shown by running update_pro again. The tap handlers share _leaving, so
 * once a change of screen has been accepted they do nothing more.
 */
#include "hangar/PlaneConfigZhanjiScene.h"

#include "battle/Player.h"
#include "effects/BulletExplosion.h"
#include "hangar/HelpLayers.h"
#include "hangar/PlaneUpgrade.h"
#include "shell/LayerZR.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "shell/WindowsLayer.h"
#include "shop/CoinBuyLayer.h"
#include "shop/Purchase.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/LevelRecords.h"
#include "story/Guide.h"
#include "vocabulary/TextKeys.h"

#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "PlaneConfigZhanjiUIXLayer/PlaneConfigZhanjiUIXLayer.json";
constexpr const char* kAnimationFile = "PlaneConfigZhanjiUIXLayer.json";
constexpr const char* kSkeletons[] = {
    "effect/effect_daodanCome/effect_daodanCome.ExportJson",
    "effect/wenziEffect_shengjichenggong/wenziEffect_shengjichenggong.ExportJson",
};
/// Planes 6, 7 and 8 are taller models and stand higher on the platform.
constexpr float kPreviewY = 520;
constexpr float kTallPreviewY = 640;
constexpr float kPreviewScale = 2.8f;

// Gives null for a null parent, a missing widget and a widget that is no Text alike, so lookups
// can be chained and setText simply skips what was not found.
ui::Text* textIn(ui::Widget* parent, const char* name) {
    return parent ? dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(parent, name)) : nullptr;
}

void setText(ui::Text* label, const std::string& text) {
    if (label) {
        label->setString(text);
    }
}

/// A table text, "0" when the table has none.
std::string orZero(const std::string& text) {
    return text.empty() ? "0" : text;
}

// A button is hidden by its height alone; its visibility and its touch listener stay as they are.
void placeButton(ui::Widget* button, float y) {
    if (button) {
        button->setPositionY(y);
    }
}

int stored(EncryptValueInt* cell) {
    return cell ? cell->getValue() : 0;
}
} // namespace

void openPropertyHelp() {
    openPopup<ShuXingHelpLayer>();
}

Scene* PlaneConfigZhanjiScene::createScene() {
    Scene* scene = Scene::create();
    if (PlaneConfigZhanjiScene* layer = PlaneConfigZhanjiScene::create()) {
        scene->addChild(layer);
    }
    // When the layer cannot be made the caller still gets a scene, just an empty one.
    return scene;
}

PlaneConfigZhanjiScene* PlaneConfigZhanjiScene::create() {
    return createAutoreleased<PlaneConfigZhanjiScene>();
}

bool PlaneConfigZhanjiScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("PlaneConfigZhanjiScene");
    for (const char* file : kSkeletons) {
        // With a null callback nothing here waits for the load or is told when it ends.
        ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(file, nullptr);
    }
    // The high z-order keeps this child above the layout, which is added without one.
    addChild(LayerZR::create(), 9999);
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (_root) {
        addChild(_root);
        bindButton("Button_shengji", [this] { Button_shengji_Callback(); });
        bindButton("Button_back", [this] { Button_back_Callback(); });
        bindButton("Button_shengxing", [this] { Button_shengxing_Callback(); });
        bindButton("Button_help", [this] { Button_help_Callback(); });
        _levelUp = ui::Helper::seekWidgetByName(_root, "Button_shengji");
        _starUp = ui::Helper::seekWidgetByName(_root, "Button_shengxing");
        _levelLabel = textIn(_root, "Label_level");
        // The search starts at the level-up button, not at the root, so a missing button also
        // leaves this label null.
        _costLabel = textIn(_levelUp, "Label_info_cost");
        ui::Widget* panel = ui::Helper::seekWidgetByName(_root, "Image_property");
        for (int k = 0; k < kProperties; ++k) {
            char name[32];
            // Rows are numbered from 1 with two digits: k = 0 gives "Button_pro_01" and k = 3
            // gives "Button_pro_04".
            std::snprintf(name, sizeof name, "Button_pro_%02d", k + 1);
            ui::Widget* row = panel ? ui::Helper::seekWidgetByName(panel, name) : nullptr;
            // A missing row is only logged: textIn turns the null row into three null labels, and
            // the other rows still work.
            if (!row) {
                log("PlaneConfigZhanjiScene: %s has no Image_property/%s", kLayoutFile, name);
            }
            _values[k] = textIn(row, "Label_des_01");
            _quotients[k] = textIn(row, "Label_des_02");
            _progress[k] = textIn(row, "Label_des_03");
        }
    } else {
        log("PlaneConfigZhanjiScene: cannot read %s", kLayoutFile);
    }
    addTopBar(this);
    LevelManager* manager = LevelManager::sharedLevelManager();
    // update_pro looks up rows of the property and medal tables, so these bindings have to run
    // before it.
    manager->jsonBinding_hero_properties();
    manager->jsonBinding_hero_xunzhang_a();
    manager->jsonBinding_hero_xunzhang_b();
    manager->jsonBinding_hero_xunzhang_c();
    manager->jsonBinding_hero_xunzhang_d();
    update_pro();
    return true;
}

void PlaneConfigZhanjiScene::onEnter() {
    Layer::onEnter();
    // The layer can be entered more than once; the check on _preview keeps a second plane from
    // being added. If the model did not load, the next entry tries again.
    if (!_preview && _root) {
        // Plane 9 is outside this range and stands at 520, like planes 1 to 5.
        const bool tall = _plane >= 6 && _plane <= 8;
        _preview = plane_upgrade::addPreview(
            _root, _plane, Vec2(540, tall ? kTallPreviewY : kPreviewY), kPreviewScale);
    }
    if (_root) {
        ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation0");
    }
    newUserlevel_02_Guidy_02();
}

// The actions are released under the same file name that onEnter plays them by, so the two must
// keep using one constant.
void PlaneConfigZhanjiScene::onExit() {
    Layer::onExit();
    ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
}

// Worked out from the level on show, before the step up: level 12 costs 12 x 100 = 1200 coins.
int PlaneConfigZhanjiScene::price() const {
    return _level * plane_upgrade::kCoinsPerLevel;
}

void PlaneConfigZhanjiScene::update_pro() {
    LevelManager* manager = LevelManager::sharedLevelManager();
    // Plane and level are read before anything else because the rows below, price and
    // shengjiORshengxing all work from these two fields.
    _plane = plane_upgrade::currentPlane();
    _level = plane_upgrade::planeLevel(_plane);

    // The row is null only when the table is empty; all four base values then read "0".
    const hero_properties* row = plane_upgrade::propertyRow(_level);
    const std::string base[kProperties] = {
        row ? orZero(row->Attack) : "0",
        row ? orZero(row->HP) : "0",
        row ? orZero(row->ShanBi) : "0",
        row ? orZero(row->JianShang) : "0",
    };
    for (int k = 0; k < kProperties; ++k) {
        // The arrays count from 0 but the medal and item tracks from 1, so _values[0] belongs to
        // track 1.
        const int track = k + 1;
        const hero_xunzhang* medal = plane_upgrade::medalRow(
            track, stored(manager->gConfig_returnHeroXunZhang(_plane, track)));
        // The two parts are joined as text and not summed: a base of "120" and a medal bonus of
        // "15" show "120 + 15".
        setText(_values[k], base[k] + " + " + (medal ? orZero(medal->Property) : "0"));

        // The whole-number quotient and the raw pair are shown side by side: 25 used with a
        // divisor of 10 gives 2 and "25 / 10".
        const int used = stored(manager->gConfig_returnItemsUsed(track));
        const int divisor = stored(manager->gConfig_returnItemsBased(track));
        // A divisor that is not positive (a broken save) has earned nothing.
        setText(_quotients[k], std::to_string(divisor > 0 ? used / divisor : 0));
        setText(_progress[k], std::to_string(used) + " / " + std::to_string(divisor));
    }
    setText(_levelLabel, "Level: " + std::to_string(_level));
    shengjiORshengxing();
}

// The last digit of the level decides, and at most one button is in view. Level 18 offers the
// level-up and level 19 the star-up; level 20 offers the level-up to plane 6 but nothing to plane
// 5.
void PlaneConfigZhanjiScene::shengjiORshengxing() {
    bool levelUp = false;
    bool starUp = false;
    // planeLevel holds the level to 50 at most, so this shuts out level 50 alone, where neither
    // button is shown and no level 51 can be bought.
    if (_level <= 49) {
        const int step = _level % 10;
        if (step == 9) {
            starUp = true;
        } else if (step != 0) {
            levelUp = true;
        } else {
            // Planes 6 … 9 climb on from the top of a band; planes 1 … 5 end there.
            levelUp = _plane >= 6;
        }
    }
    // Kept for the guide step, which may point at the button only while it is in its place.
    _levelUpShown = levelUp;
    placeButton(_levelUp, levelUp ? kShownY : kHiddenY);
    placeButton(_starUp, starUp ? kShownY : kHiddenY);
    // Its price is shown whenever it can be used; a hidden button keeps a real number too.
    setText(_costLabel, std::to_string(price()));
}

void PlaneConfigZhanjiScene::Button_shengji_Callback() {
    // A screen change is already under way, so a late tap must not spend coins.
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    LevelManager* manager = LevelManager::sharedLevelManager();
    // The first function pays and the second stores the new level. Both read _level, which does
    // not change until update_pro runs below, so price and level belong together: at level 12 the
    // price is 1200 and 13 is stored.
    const PurchaseResult result = purchase([&] { return manager->gConfig_minCoin(price()); },
                                           [&] {
                                               EncryptValueInt* next = EncryptValueInt::create();
                                               next->setValue(_level + 1);
                                               manager->gConfig_setHeroDengji(next, _plane);
                                           },
                                           "PlaneConfigZhanjiScene: the level-up");
    if (result == PurchaseResult::kRefused) {
        showMessageWindow(text_key::kNotCoin, [] { openPopup<CoinBuyLayer>(); });
    }
    // A refusal ends here too, after its window, so the upgrade sound, the explosion and the new
    // labels follow a completed purchase only.
    if (result != PurchaseResult::kBought) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_upgrade();
    BulletExplosion::create()->showExplosion(Vec2(540, 960), BulletExplosion::kLevelUp);
    // Reads the level back from the profile instead of counting _level up, and may swap the
    // buttons: going from 18 to 19 replaces the level-up with the star-up.
    update_pro();
}

void PlaneConfigZhanjiScene::Button_shengxing_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    leaveTo(scenes::kStarUp);
}

// The help page opens over this screen, so _leaving is not set and the buttons keep working
// afterwards.
void PlaneConfigZhanjiScene::Button_help_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    openPropertyHelp();
}

void PlaneConfigZhanjiScene::Button_back_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    leaveTo(scenes::kHangar);
}

void PlaneConfigZhanjiScene::leaveTo(const char* screen) {
    // Takes the result of the navigation instead of a plain true: if the change of screen is
    // turned down, the buttons stay usable.
    _leaving = navigateTo(screen);
}

void PlaneConfigZhanjiScene::onBackKey() {
    // Hands over the button's widget instead of calling the handler directly; without a layout it
    // hands over null.
    tapWidget(_root ? ui::Helper::seekWidgetByName(_root, "Button_back") : nullptr);
}

void PlaneConfigZhanjiScene::newUserlevel_02_Guidy_02() {
    // Runs at every entry, but the stage moves to 3 below, so the lesson is given once.
    if (guide::stage() != 2) {
        return;
    }
    // Seeing the bay is the lesson: the stage moves on even when the plane has no level-up
    // to press now (it waits for a star-up).
    LevelManager::sharedLevelManager()->gConfig_setNewuserguideType(3);
    // Both checks are needed: _levelUpShown follows from the level alone and can be true when the
    // layout has no such button.
    if (_levelUpShown && _levelUp) {
        // The rectangle surrounds the button in its shown place: x 340 + 400 / 2 = 540 and y 92 +
        // 160 / 2 = 172, which is kShownY. Moving the button means moving this too.
        guide::openStep(this, 19, Rect(340, 92, 400, 160));
    }
}

// Needs a loaded _root. A name that is missing or belongs to something other than a Button is
// logged and left without a handler.
void PlaneConfigZhanjiScene::bindButton(const char* name, std::function<void()> handler) {
    auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, name));
    if (!button) {
        log("PlaneConfigZhanjiScene: %s has no %s", kLayoutFile, name);
        return;
    }
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        // Only a finished tap counts; the listener also receives the press, move and cancel
        // events, which would otherwise run the handler several times per tap.
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
}
