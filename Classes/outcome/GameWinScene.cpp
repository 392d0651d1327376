/*
 * Turns the counters of the battle just won into stars, coins and chests, shows them and stores
 * them once. init works out the figures and fills the labels; the first onEnter plays the rating
 * and runs storeResult, whose single transaction covers stars, rewards, progress and guide stage.
 * _stored keeps a later onEnter from paying again and holds back the chest count until the
 * materials are converted. The guide hooks only choose a step during the transaction, and it opens
 * after the commit. _leaving is shared by the ways out, so one change of scene blocks the next.
 */
#include "outcome/GameWinScene.h"

#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "shell/StringHelper.h"
#include "shell/WindowsEffectLayer.h"
#include "shell/WindowsLayer.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "story/Guide.h"
#include "vocabulary/TextKeys.h"

#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "GameLayerWinUIXLayer/GameLayerWinUIXLayer.json";
constexpr const char* kAnimationFile = "GameLayerWinUIXLayer.json";
constexpr const char* kSideLevelPicture = "GameLayerWinUIXLayer/bg_task_task%d.png";
constexpr int kMainLevelCount = 60;
constexpr int kSideLevelCount = 4;
/// Side level x unlocks plane x + 5.
constexpr int kSidePlaneOffset = 5;
constexpr int kMaxStars = 3;

// Takes a 64-bit value so that a product of two ints can be formed without overflow and then held
// to 0 … INT_MAX; a negative result becomes 0.
int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

/// Stars of a stored record: its text as a number, held to 0 … 3 (a broken record reads 0).
int storedStars(const std::string& text) {
    // A text of "7" gives 3, "-1" gives 0 and "2" stays 2.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, 0, kMaxStars));
}

// A battle that counted no enemies earns full stars, which also avoids dividing by zero. Otherwise
// both bounds belong to the lower rating: 12 of 30 (0.4) is one star, 13 of 30 (about 0.43) is
// two, 24 of 30 (0.8) is still two and 25 of 30 (about 0.83) is three.
int starsFor(int destroyed, int total) {
    if (total <= 0) {
        return kMaxStars;
    }
    // Rounded to float as the rating has always been, so 12 of 30 is exactly the 0.4 bound.
    float ratio = static_cast<float>(static_cast<double>(destroyed) / static_cast<double>(total));
    if (ratio <= 0.4f) {
        return 1;
    }
    return ratio <= 0.8f ? 2 : 3;
}
} // namespace

int random_low_high(int low, int high) {
    if (high <= low) {
        return low;
    }
    // The span counts both ends, and 64 bits keep it from overflowing when the bounds lie far
    // apart. For 1 to 3 it is 3, so the remainders 0, 1 and 2 give 1, 2 and 3.
    long long span = static_cast<long long>(high) - low + 1;
    return static_cast<int>(low + engine::random::next31() % span);
}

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
    LevelManager* lm = LevelManager::sharedLevelManager();
    _levelType = lm->gConfig_getLevelType();
    _stars = starsFor(lm->killedCount, lm->enemyTotal);
    // One star leaves only factor 1, while three stars allow 1, 2 or 3: 40 crystals then pay 40,
    // 80 or 120 coins. It is drawn once and kept, so that the label and the stored amount agree.
    _bonusFactor = random_low_high(1, _stars);
    _coinsEarned = clampToInt(static_cast<long long>(lm->crystalsCollected) * _bonusFactor);

    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (_root) {
        addChild(_root);
        bindButton("Button_xuanyao", [this] { Button_xuanyao_Callback(); });
        bindButton("Button_jixu", [this] { Button_jixu_Callback(); });
        bindButton("Button_kaixiang", [this] { Button_kaixiang_Callback(); });
        bindButton("Button_qianghua", [this] { Button_qianghua_Callback(); });
        // In the order of the statistics: four item uses, coins, kills, chests.
        static const char* const rows[kStatCount] = {"Image_p1", "Image_p2", "Image_p3", "Image_p4",
                                                     "Image_p5", "Image_p6", "Image_p7"};
        for (int i = 0; i < kStatCount; ++i) {
            ui::Widget* row = ui::Helper::seekWidgetByName(_root, rows[i]);
            // The label has the same name in each row, so it is searched for inside its row; a
            // search from the root could not tell the seven apart.
            _statLabels[i] =
                row ? dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(row, "Label_shuxing"))
                    : nullptr;
            if (!_statLabels[i]) {
                log("GameWinScene: %s has no %s/Label_shuxing", kLayoutFile, rows[i]);
            }
        }
    }
    // The top bar and the figures do not depend on the layout: a label that was not found is null
    // and is skipped when the texts are set.
    addTopBar(this);
    upate_alllabels();
    return true;
}

void GameWinScene::showRating() {
    if (!_root) {
        return;
    }
    ui::ActionManagerEx* animations = ui::ActionManagerEx::getInstance();
    if (!isSideLevel()) {
        // The animations count from 0, so one star plays "Animation0" and three play "Animation2".
        // The name is kept because onExit needs it to stop the animation.
        _rating = "Animation" + std::to_string(_stars - 1);
        animations->playActionByName(kAnimationFile, _rating);
        return;
    }
    int side = LevelManager::sharedLevelManager()->gConfig_getCurrentZhiXianLevel();
    if (auto* picture =
            dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByName(_root, "Image_zhixian"))) {
        char path[64];
        std::snprintf(path, sizeof path, kSideLevelPicture, side);
        // The range is tested first, so a number outside 1 to 4 never reaches loadTexture. In
        // either failure the picture already in the layout is shown.
        if (side < 1 || side > kSideLevelCount || !picture->loadTexture(path)) {
            log("GameWinScene: no picture for side level %d; the layout's stays", side);
        }
        picture->setVisible(true);
    }
    _rating = "Animationzhixian";
    animations->playActionByName(kAnimationFile, _rating);
}

void GameWinScene::upate_alllabels() {
    const int* uses = LevelManager::sharedLevelManager()->itemUses;
    // The battle counts bombs too (slot 1); the screen shows fire power, shield, dash, medicine.
    const int values[kStatCount - 1] = {
        uses[0], uses[2],      uses[3],
        uses[4], _coinsEarned, LevelManager::sharedLevelManager()->killedCount,
    };
    for (int i = 0; i < kStatCount - 1; ++i) {
        if (_statLabels[i]) {
            _statLabels[i]->setString(std::to_string(values[i]));
        }
    }
    if (_statLabels[kStatCount - 1]) {
        // init calls this before storeResult has run, so a number here would lack the chests of
        // this win.
        _statLabels[kStatCount - 1]->setString("...");
    }
}

void GameWinScene::update_BaoXiang() {
    if (_statLabels[kStatCount - 1]) {
        _statLabels[kStatCount - 1]->setString(std::to_string(
            LevelManager::sharedLevelManager()->gConfig_returnBaoXiang()->getValue()));
    }
}

void GameWinScene::onTopBarRefresh() {
    // The chests count only once the materials have become chests.
    if (_stored) {
        update_BaoXiang();
    }
}

void GameWinScene::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
    if (!_stored) {
        // Played here, not in init: the screen it replaces releases the layout's animations
        // when it leaves, which comes first.
        showRating();
        storeResult();
        // Follows storeResult, so that the bar shows the coins just added.
        update_Coin(getTopBar());
    }
}

void GameWinScene::storeResult() {
    DataConfigManager::Transaction saving; // a kill mid-way must not pay half a win
    LevelManager* lm = LevelManager::sharedLevelManager();
    if (!isSideLevel()) {
        // Side levels keep no stars: their one record is the cleared flag.
        int level = lm->gConfig_getCurrentLevel();
        std::vector<level_UIconfig> list = lm->getLevel_renwuList_info();
        if (level >= 1 && level <= static_cast<int>(list.size())) {
            // Levels count from 1 and the list from 0: level 1 is entry 0, which is why the range
            // is tested before the subtraction.
            _previousStars = storedStars(list[static_cast<std::size_t>(level - 1)].Star);
            // Only a better rating is written. With 2 stars stored, a win with 1 or 2 changes
            // nothing and one with 3 replaces the record; with 0 stored, any win writes, since a
            // win has at least one star.
            if (_previousStars < _stars) {
                lm->setLevel_renwuList_info(level, std::to_string(_stars), "1");
            }
        } else {
            log("GameWinScene: level %d has no record in the level list; no stars stored", level);
        }
    }
    lm->gConfig_addCoin(_coinsEarned);
    // One chest for each material; a negative count adds none instead of taking chests away.
    lm->gConfig_addBaoXiang(std::max(lm->materialsCollected, 0));
    // The hooks must come before level_add_1, which moves the guide from stage 1 to 2. Run after
    // it, they would see stage 2 and choose the upgrade step where the way back to the map is due.
    // Stage 3 is tested last because its hook moves the stage on itself.
    newUserlevel_01_ui_backtomap_01();
    newUserlevel_02_Guidy_01();
    newUserlevel_03_Guidy_01();
    level_add_1();
    _stored = true;
    if (!saving.commit()) {
        log("GameWinScene: the win could not be stored");
    }
    // Opened once the win is stored: the talk must not start inside the transaction.
    if (_guideStep != 0) {
        guide::openStep(this, _guideStep, _guideRect);
    }
}

// Continue ("Button_jixu") and upgrade ("Button_qianghua") as they lie on the screen.
const Rect GameWinScene::kGuideContinue(700, 310, 260, 100);
const Rect GameWinScene::kGuideUpgrade(120, 310, 260, 100);

void GameWinScene::newUserlevel_01_ui_backtomap_01() {
    if (guide::stage() == 1) {
        _guideStep = 15;
        _guideRect = kGuideContinue;
    }
}

void GameWinScene::newUserlevel_02_Guidy_01() {
    // The step's talk and the next step (in the upgrade bay) lead to the upgrade button.
    if (guide::stage() == 2) {
        _guideStep = 18;
        _guideRect = kGuideUpgrade;
    }
}

void GameWinScene::newUserlevel_03_Guidy_01() {
    if (guide::stage() == 3) {
        _guideStep = 20;
        _guideRect = kGuideContinue;
        // Set while the transaction is open, so the new stage is stored together with the win.
        LevelManager::sharedLevelManager()->gConfig_setNewuserguideType(4);
    }
}

void GameWinScene::level_add_1() {
    LevelManager* lm = LevelManager::sharedLevelManager();
    if (!isSideLevel()) {
        int level = lm->gConfig_getCurrentLevel();
        // Progress moves one level at a time, and only on the level right after the last completed
        // one. With 7 completed, winning level 8 stores 8, while replaying level 5 leaves 7;
        // completing level 60 is the last advance.
        if (level == lm->gConfig_getComplateLevel() + 1 && level <= kMainLevelCount) {
            lm->gConfig_setComplateLevel(level);
        }
        // Independent of the progress test above: a main level won in stage 1 ends that stage even
        // when it was a replay.
        if (lm->gConfig_getNewuserguideType() == 1) {
            lm->gConfig_setNewuserguideType(2);
        }
        return;
    }
    int side = lm->gConfig_getCurrentZhiXianLevel();
    if (side < 1 || side > kSideLevelCount) {
        log("GameWinScene: no side level %d (1 to %d); nothing cleared", side, kSideLevelCount);
        return;
    }
    // The flag is still 0 only on the first clear, so a repeated win neither writes it again nor
    // repeats the plane offer.
    if (lm->gConfig_getZhiXian(side) != 0) {
        return;
    }
    lm->gConfig_setZhiXian(side, 1);
    char key[32];
    // The text is chosen by plane number: side level 1 uses the key for plane 6, side level 4 the
    // one for plane 9.
    std::snprintf(key, sizeof key, text_key::kCanLockPlaneFormat, side + kSidePlaneOffset);
    // On this screen's own scene: during the fade in, the running scene is the fade's.
    Node* scene = getParent();
    Layer* holder = Layer::create();
    WindowsLayer* window = WindowsLayer::create(holder, [this] { planeCanlock_Callback(); });
    if (!scene || !window) {
        return;
    }
    window->setneirong(StringHelper::getInstance()->getString(key));
    window->DoModal();
    // Attached last, so that when the window could not be made no empty holder is left on the
    // scene. The holder is placed beside this layer, at the z-order of pop-ups.
    scene->addChild(holder, ModalLayer::kZOrder);
}

void GameWinScene::planeCanlock_Callback() {
    if (_leaving) {
        return;
    }
    int side = LevelManager::sharedLevelManager()->gConfig_getCurrentZhiXianLevel();
    // The same offset as in the offer's text, so the plane selected is the one that was offered:
    // side level 3 selects plane 8.
    LevelManager::sharedLevelManager()->gConfig_setCurrHero(side + kSidePlaneOffset);
    _leaving = navigateTo(scenes::kHangar);
}

void GameWinScene::bindButton(const char* name, std::function<void()> handler) {
    auto* button = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByName(_root, name));
    if (!button) {
        log("GameWinScene: %s has no %s", kLayoutFile, name);
        return;
    }
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
}

void GameWinScene::Button_xuanyao_Callback() {
    SoundManager::sharedSoundManager()->effect_click_play();
}

void GameWinScene::Button_jixu_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    _leaving = navigateTo(scenes::kMap);
}

void GameWinScene::Button_qianghua_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // _leaving takes the result, so the buttons go on working if navigateTo returns false.
    _leaving = navigateTo(scenes::kFighterBay);
}

void GameWinScene::Button_kaixiang_Callback() {
    if (_leaving) {
        return;
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return;
    }
    // Tested before a window is made, so that without a chest the player gets the refusal and its
    // own sound instead of the click cue.
    if (LevelManager::sharedLevelManager()->gConfig_returnBaoXiang()->getValue() < 1) {
        SoundManager::sharedSoundManager()->effect_item_cannot_use();
        showMessageWindow(text_key::kNotBaoXiang);
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    Layer* holder = Layer::create();
    // The kind is drawn evenly from 1 to kKindCount, both ends included, from the same random
    // sequence as the bonus factor.
    WindowsEffectLayer* window = WindowsEffectLayer::create(
        holder, nullptr, random_low_high(1, WindowsEffectLayer::kKindCount));
    if (!window) {
        return; // logged by the window
    }
    window->DoModal();
    scene->addChild(holder, ModalLayer::kZOrder);
    // Read again once the window has been made and started, so that the label follows the number
    // of chests now owned.
    update_BaoXiang();
}

void GameWinScene::onBackKey() {
    // Going through the button gives the back key the same sound and the same _leaving guard as a
    // tap; without a layout there is no button to pass on.
    tapWidget(_root ? ui::Helper::seekWidgetByName(_root, "Button_jixu") : nullptr);
}

void GameWinScene::onExit() {
    Layer::onExit();
    // Stopped, not released: a victory screen that follows this one has loaded the layout
    // already, and its animations are registered under the same file.
    if (!_rating.empty()) {
        ui::ActionManagerEx::getInstance()->stopActionByName(kAnimationFile, _rating);
    }
}
