/*
 * Shows one wingman at a time on a sliding carousel and sells, levels up and deploys the one
 * shown. Which one that is lives in the profile, not in a member: callbacks ask
 * returnWhichLiaoJi(), act on the profile, then call update_ui_with_state() to redraw from it. So
 * a change must be stored before the redraw. init() builds the widgets, onEnter() makes the models
 * and places the current pair, and step() slides pairs in and out. _arrowsEnabled holds back a
 * second step while one is moving, and _leaving stops the buttons once the way back to the hangar
 * has begun.
 */
#include "hangar/PlaneConfigLiaoJiScene.h"

#include "battle/LiaoJiModel.h"
#include "effects/BulletExplosion.h"
#include "hangar/Turntable.h"
#include "shell/LayerZR.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "shell/WindowsLayer.h"
#include "shop/Purchase.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/LevelManager.h"
#include "storage/ProfileKeys.h"
#include "story/Guide.h"
#include "vocabulary/TextKeys.h"

#include "actions/ActionEase.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <string>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "PlaneConfigLiaoJiUIXLayer/PlaneConfigLiaoJiUIXLayer.json";
// The action manager is given the bare file name, without the folder that the layout is read from.
constexpr const char* kAnimationFile = "PlaneConfigLiaoJiUIXLayer.json";
constexpr int kModelZ = 5;
constexpr int kArrowPauseTag = 0x11a0;
const Vec2 kBanner(540, 960);

// Does nothing when the parent is null, the name is not found or the widget is no Text, so callers
// can pass a panel or button the layout lacks.
void setText(ui::Widget* parent, const char* name, const std::string& text) {
    auto* label =
        dynamic_cast<ui::Text*>(parent ? ui::Helper::seekWidgetByName(parent, name) : nullptr);
    if (label) {
        label->setString(text);
    }
}
} // namespace

// The three places are 1080 apart, with the centre at x 540, so a carousel step carries a model or
// a panel exactly 1080 sideways. Panels use the same x values at another height.
const Vec2 PlaneConfigLiaoJiScene::kModelLeft(-540, 640);
const Vec2 PlaneConfigLiaoJiScene::kModelCentre(540, 640);
const Vec2 PlaneConfigLiaoJiScene::kModelRight(1620, 640);
const Vec2 PlaneConfigLiaoJiScene::kPanelLeft(-540, 1301);
const Vec2 PlaneConfigLiaoJiScene::kPanelCentre(540, 1301);
const Vec2 PlaneConfigLiaoJiScene::kPanelRight(1620, 1301);
// Buttons are hidden by moving them to y -150, below the lower edge, and not by switching their
// visibility. The unlock and level-up buttons share the main slot, the deploy and withdraw buttons
// the deploy slot, so only one of each pair may stand there at a time.
const Vec2 PlaneConfigLiaoJiScene::kMainSlot(540, 150);
const Vec2 PlaneConfigLiaoJiScene::kDeploySlot(160, 152);
const Vec2 PlaneConfigLiaoJiScene::kHiddenSlot(540, -150);

// The index is the wingman's number in the profile calls. Wingman 1, for example, needs 30 levels,
// costs 200 crystals to unlock and 60 for each level-up, and does 11 damage per level: at level 4
// its panel shows 44. Wingman 0 has the price 0 and is free to unlock.
const PlaneConfigLiaoJiScene::Wingman PlaneConfigLiaoJiScene::kWingmen[kWingmanCount] = {
    {3, text_key::kNeedPass3, 0, 50, 10},
    {30, text_key::kNeedPass30, 200, 60, 11},
    {40, text_key::kNeedPass40, 300, 70, 12},
};

Scene* PlaneConfigLiaoJiScene::createScene() {
    Scene* scene = Scene::create();
    if (PlaneConfigLiaoJiScene* layer = PlaneConfigLiaoJiScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

PlaneConfigLiaoJiScene* PlaneConfigLiaoJiScene::create() {
    return createAutoreleased<PlaneConfigLiaoJiScene>();
}

// Builds only what comes from the layout; the models, the touch listener and the guide wait for
// onEnter(). The top bar is added even when the layout is missing.
bool PlaneConfigLiaoJiScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("PlaneConfigLiaoJiScene");
    addChild(LayerZR::create(), 9999);
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (!_root) {
        log("PlaneConfigLiaoJiScene: cannot read %s", kLayoutFile);
    } else {
        addChild(_root);
        for (int i = 0; i < kWingmanCount; ++i) {
            char name[32];
            // The layout counts from 01 and the array from 0, so _panels[0] is
            // "Image_shuxingkuang_01". A name that is not found leaves a null, which the later
            // code checks for.
            std::snprintf(name, sizeof name, "Image_shuxingkuang_%02d", i + 1);
            _panels[i] = find(name);
        }
        bindButton("Button_chuzhan", [this] { Button_chuzhan_Callback(); });
        bindButton("Button_chuzhan_no", [this] { Button_chuzhan_no_Callback(); });
        bindButton("Button_unlock", [this] { Button_unlock_Callback(); });
        bindButton("Button_shengji", [this] { Button_shengji_Callback(); });
        bindButton("Button_back", [this] { Button_back_Callback(); });
        bindButton("Button_left", [this] { Button_left_Callback(); });
        bindButton("Button_right", [this] { Button_right_Callback(); });
    }
    addTopBar(this);
    return true;
}

// The order matters here: the guide may change the stored wingman, the stored wingman decides what
// goes to the centre, and the guide's hook at the end looks at the result.
void PlaneConfigLiaoJiScene::onEnter() {
    Layer::onEnter();
    // Each entry starts with working arrows, whatever state the last visit ended in.
    set_button_flag_true();
    // The first model stands for all three: once it exists, a later entry makes none again.
    if (_root && !_models[0]) {
        LiaoJiModel* made[kWingmanCount] = {createAutoreleased<LiaoJi01>(),
                                            createAutoreleased<LiaoJi02>(),
                                            createAutoreleased<LiaoJi03>()};
        for (int i = 0; i < kWingmanCount; ++i) {
            _models[i] = made[i];
            if (made[i]) {
                // Models start off screen on the left; the current one is moved to the centre
                // below.
                made[i]->setPosition(kModelLeft);
                _root->addChild(made[i], kModelZ);
            } else {
                log("PlaneConfigLiaoJiScene: wingman %d cannot be shown", i);
            }
        }
    }
    for (ui::Widget* panel : _panels) {
        if (panel) {
            panel->setPosition(kPanelRight);
        }
    }
    // Must come before the stored wingman is read below, or the bay would open on the old one and
    // the guide's hook would find its condition false.
    if (firstWingmanGuided()) {
        // The guide's last lesson is the free first wingman: the bay opens on it.
        DataConfigManager::sharedDataConfigManager()->savedataToSql(profile_key::kWingmanCurrent,
                                                                    "0");
    }
    const int c = returnWhichLiaoJi();
    if (_models[c]) {
        _models[c]->setPosition(kModelCentre);
    }
    if (_panels[c]) {
        _panels[c]->setPosition(kPanelCentre);
    }
    playVoice(c);
    update_ui_with_state();

    // Drops a listener left from an earlier entry, so that two never turn the model at once.
    removeLis();
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);

    if (_root) {
        ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation0");
    }
    newUserlevel_04_Guidy_03();
}

void PlaneConfigLiaoJiScene::onExit() {
    removeLis();
    Layer::onExit();
    // Gives back the layout's animations, which the manager keeps under the file name.
    ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
}

void PlaneConfigLiaoJiScene::removeLis() {
    // Only the bay's own listener: the tap feedback, the pop-ups and the back key keep theirs.
    if (_touchListener) {
        getEventDispatcher()->removeEventListener(_touchListener);
        // Cleared so that a second call does nothing: the back button, onExit() and onEnter() all
        // come through here.
        _touchListener = nullptr;
    }
}

// Reads the text strictly, so the result can index the arrays unchecked. "2" gives 2, "7" gives 2,
// "-4" gives 0, and "1x" gives 0 because characters are left over after the number. The profile
// itself is not corrected.
int PlaneConfigLiaoJiScene::returnWhichLiaoJi() {
    const std::string text =
        DataConfigManager::sharedDataConfigManager()->loadDataFromSql(profile_key::kWingmanCurrent);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        // On overflow from_chars leaves value as it was, so the sign decides instead: a text of
        // twenty nines gives 2, the same with a minus in front gives 0. Such a text has at least
        // one character, so text[0] can be read.
        if (error == std::errc::result_out_of_range) {
            value = text[0] == '-' ? 0 : kWingmanCount - 1;
        } else {
            log("PlaneConfigLiaoJiScene: shown wingman \"%s\" is no number; showing 0",
                text.c_str());
            return 0;
        }
    }
    if (value < 0 || value >= kWingmanCount) {
        const int nearest = value < 0 ? 0 : kWingmanCount - 1;
        log("PlaneConfigLiaoJiScene: no wingman \"%s\"; showing %d", text.c_str(), nearest);
        return nearest;
    }
    return static_cast<int>(value);
}

// Corrects the level for display only; a stored level below 1 stays in the profile until a
// level-up is bought.
int PlaneConfigLiaoJiScene::levelOf(int wingman) {
    const int level = LevelManager::sharedLevelManager()->gConfig_getLiaoji_level(wingman);
    if (level < 1) {
        log("PlaneConfigLiaoJiScene: wingman %d has level %d; showing 1", wingman, level);
        return 1;
    }
    return level;
}

// Redraws from the profile alone and takes no argument, so it can follow any change, but only
// after that change has been stored. After a step it already shows the incoming wingman while the
// models are still moving.
void PlaneConfigLiaoJiScene::update_ui_with_state() {
    if (!_root) {
        return;
    }
    LevelManager* profile = LevelManager::sharedLevelManager();
    const int c = returnWhichLiaoJi();
    const bool unlocked = profile->gConfig_getLiaoji_Lock(c) == 1;
    const bool deployed = profile->gConfig_getLiaoji_ShangChang(c) == 1;
    auto place = [this](const char* name, const Vec2& slot) {
        if (ui::Widget* button = find(name)) {
            button->setPosition(slot);
        }
    };
    // Together these four lines leave one button per slot. Locked: only the unlock button is in
    // sight. Unlocked: level-up takes the main slot, and either deploy or withdraw takes the
    // other, depending on the stored flag.
    place("Button_unlock", unlocked ? kHiddenSlot : kMainSlot);
    place("Button_chuzhan", unlocked && !deployed ? kDeploySlot : kHiddenSlot);
    place("Button_chuzhan_no", unlocked && deployed ? kDeploySlot : kHiddenSlot);
    place("Button_shengji", unlocked ? kMainSlot : kHiddenSlot);

    const int level = levelOf(c);
    setText(_panels[c], "Label_level", "Lv. " + std::to_string(level));
    // 64 bits: a level near the int limit times the factor still shows right.
    setText(_panels[c], "Label_shuxing02",
            std::to_string(static_cast<long long>(level) * kWingmen[c].damageFactor));
    // Both price labels have the same name, so the search has to start from each button; from
    // _root it would find the same label twice.
    setText(find("Button_unlock"), "Label_info_0", std::to_string(kWingmen[c].unlockPrice));
    setText(find("Button_shengji"), "Label_info_0", std::to_string(kWingmen[c].levelUpPrice));
    // The panels off screen still carry their layout's sample numbers; give them theirs.
    for (int i = 0; i < kWingmanCount; ++i) {
        if (i != c) {
            const int other = levelOf(i);
            setText(_panels[i], "Label_level", "Lv. " + std::to_string(other));
            setText(_panels[i], "Label_shuxing02",
                    std::to_string(static_cast<long long>(other) * kWingmen[i].damageFactor));
        }
    }
}

// The flag and the look of the arrows change together. The flag is what beginStep() tests, so a
// step is refused even if an arrow is missing from the layout.
void PlaneConfigLiaoJiScene::set_button_flag_true() {
    _arrowsEnabled = true;
    for (const char* name : {"Button_left", "Button_right"}) {
        if (auto* arrow = dynamic_cast<ui::Button*>(find(name))) {
            arrow->setEnabled(true);
        }
    }
}

void PlaneConfigLiaoJiScene::set_button_flag_false() {
    _arrowsEnabled = false;
    for (const char* name : {"Button_left", "Button_right"}) {
        if (auto* arrow = dynamic_cast<ui::Button*>(find(name))) {
            arrow->setEnabled(false);
        }
    }
}

// The gate for both arrows. The pause of 1.1 s outlasts the 1.0 s move, so a new step finds the
// models standing in their places. When it returns false, nothing has been played or changed.
bool PlaneConfigLiaoJiScene::beginStep() {
    if (!_arrowsEnabled || _leaving) {
        return false;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    set_button_flag_false();
    Action* pause =
        runAction(Sequence::create(DelayTime::create(kArrowPauseSeconds),
                                   CallFunc::create([this] { set_button_flag_true(); })));
    pause->setTag(kArrowPauseTag);
    return true;
}

void PlaneConfigLiaoJiScene::Button_left_Callback() {
    if (beginStep()) {
        // The step stores the new wingman first; the redraw then reads it back.
        chooseLiaoJi_Left();
        update_ui_with_state();
    }
}

void PlaneConfigLiaoJiScene::Button_right_Callback() {
    if (beginStep()) {
        chooseLiaoJi_Right();
        update_ui_with_state();
    }
}

void PlaneConfigLiaoJiScene::chooseLiaoJi_Left() {
    const int c = returnWhichLiaoJi();
    // The left arrow goes forward, 0, 1, 2 and then 0 again: the current pair leaves to the left
    // and the next one comes in from the right.
    step((c + 1) % kWingmanCount, kModelRight, kPanelRight, kModelLeft, kPanelLeft);
}

void PlaneConfigLiaoJiScene::chooseLiaoJi_Right() {
    const int c = returnWhichLiaoJi();
    // The count is added before 1 is taken off because % keeps a minus sign: from wingman 0 this
    // gives (0 + 3 - 1) % 3 = 2, where -1 % 3 would be no index.
    step((c + kWingmanCount - 1) % kWingmanCount, kModelLeft, kPanelLeft, kModelRight, kPanelRight);
}

void PlaneConfigLiaoJiScene::step(int next, const Vec2& modelFrom, const Vec2& panelFrom,
                                  const Vec2& modelTo, const Vec2& panelTo) {
    // Read before the save further down, which overwrites it with next.
    const int c = returnWhichLiaoJi();
    auto move = [](Node* node, const Vec2& start, const Vec2& end) {
        if (!node) {
            return;
        }
        // An unfinished move would go on pulling the node towards its old end, so it is stopped
        // before the new start is set.
        node->stopAllActions();
        node->setPosition(start);
        node->runAction(EaseSineOut::create(MoveTo::create(kMoveSeconds, end)));
    };
    // Clears the stage: whatever an earlier step left half way or on the other side is gathered at
    // the side the newcomer starts from, out of sight.
    for (int i = 0; i < kWingmanCount; ++i) {
        if (_models[i]) {
            _models[i]->stopAllActions();
            _models[i]->setPosition(modelFrom);
        }
        if (_panels[i]) {
            _panels[i]->stopAllActions();
            _panels[i]->setPosition(panelFrom);
        }
    }
    // With three wingmen, next is never the current one, so the two pairs of moves do not work on
    // the same node.
    move(_models[c], kModelCentre, modelTo);
    move(_panels[c], kPanelCentre, panelTo);
    move(_models[next], modelFrom, kModelCentre);
    move(_panels[next], panelFrom, kPanelCentre);
    // Stored when the move begins and not when it ends, so leaving the bay in mid-slide keeps the
    // new choice.
    DataConfigManager::sharedDataConfigManager()->savedataToSql(profile_key::kWingmanCurrent,
                                                                std::to_string(next));
    playVoice(next);
}

void PlaneConfigLiaoJiScene::playVoice(int wingman) {
    SoundManager* sound = SoundManager::sharedSoundManager();
    switch (wingman) {
    case 0:
        sound->voice_liaoji_01();
        break;
    case 1:
        sound->voice_liaoji_02();
        break;
    default:
        sound->voice_liaoji_03();
        break;
    }
}

// Checks the lock first, then the levels completed, then the crystals, so a player short of both
// is told about the levels. Nothing is taken before the first two have passed.
void PlaneConfigLiaoJiScene::Button_unlock_Callback() {
    if (_leaving) {
        return;
    }
    LevelManager* profile = LevelManager::sharedLevelManager();
    SoundManager* sound = SoundManager::sharedSoundManager();
    const int c = returnWhichLiaoJi();
    if (profile->gConfig_getLiaoji_Lock(c) == 1) {
        return; // its button is out of sight then
    }
    const Wingman& wingman = kWingmen[c];
    if (profile->gConfig_getComplateLevel() < wingman.levelsNeeded) {
        sound->effect_click_play();
        showMessageWindow(wingman.refusalKey);
        return;
    }
    // Asked before the purchase, because the delivery below may move the stage on, and the
    // question would then come too late for the guide's next step.
    const bool guided = guide::stage() == 4;
    if (!payCrystals(
            wingman.unlockPrice,
            [&] {
                // Ending the guide belongs to the same delivery as the unlock, so the one is not
                // stored without the other.
                profile->gConfig_setLiaoji_Lock(c, 1);
                if (guided) {
                    profile->gConfig_setNewuserguideType(guide::kStageOver);
                }
            },
            "PlaneConfigLiaoJiScene: the unlock of a wingman")) {
        return;
    }
    sound->effect_upgrade();
    update_ui_with_state();
    BulletExplosion::create()->showExplosion(kBanner, BulletExplosion::kUnlock);
    if (guided) {
        newUserlevel_04_Guidy_04();
    }
}

// Returns true only for kBought, and the callers celebrate on that alone. A refusal is answered
// here with the click and the window; any other result gives false without a message.
bool PlaneConfigLiaoJiScene::payCrystals(int price, const std::function<void()>& deliver,
                                         const char* what) {
    LevelManager* profile = LevelManager::sharedLevelManager();
    // A price of 0 short-circuits the test, so the crystal balance is not touched for a free
    // unlock such as that of wingman 0.
    const PurchaseResult result =
        purchase([&] { return price == 0 || profile->gConfig_minCrystal(price); }, deliver, what);
    if (result == PurchaseResult::kRefused) {
        SoundManager::sharedSoundManager()->effect_click_play();
        showMessageWindow(text_key::kNotCrystal);
    }
    return result == PurchaseResult::kBought;
}

void PlaneConfigLiaoJiScene::Button_shengji_Callback() {
    if (_leaving) {
        return;
    }
    LevelManager* profile = LevelManager::sharedLevelManager();
    SoundManager* sound = SoundManager::sharedSoundManager();
    const int c = returnWhichLiaoJi();
    if (profile->gConfig_getLiaoji_Lock(c) != 1) {
        return; // its button is out of sight then
    }
    // Tested before the payment: one more level would overflow an int.
    if (profile->gConfig_getLiaoji_level(c) == INT_MAX) {
        // No level above; crystals spent here would buy nothing.
        log("PlaneConfigLiaoJiScene: wingman %d is at the highest level", c);
        return;
    }
    if (!payCrystals(
            kWingmen[c].levelUpPrice,
            [&] {
                // A stored level of 0 is shown as 1. It is therefore raised to 1 first, so that
                // the paid level counts from what the player saw.
                if (profile->gConfig_getLiaoji_level(c) < 1) {
                    profile->gConfig_setLiaoji_level(c, levelOf(c)); // from the level shown
                }
                profile->gConfig_Liaoji_levelup(c);
            },
            "PlaneConfigLiaoJiScene: the level-up of a wingman")) {
        return;
    }
    sound->effect_upgrade();
    update_ui_with_state();
    BulletExplosion::create()->showExplosion(kBanner, BulletExplosion::kLevelUp);
}

// Needs an unlocked wingman. Only the flag of the one shown is written; the others keep theirs.
void PlaneConfigLiaoJiScene::Button_chuzhan_Callback() {
    LevelManager* profile = LevelManager::sharedLevelManager();
    const int c = returnWhichLiaoJi();
    if (_leaving || profile->gConfig_getLiaoji_Lock(c) != 1) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    profile->gConfig_setLiaoji_ShangChang(c, 1);
    update_ui_with_state();
    showMessageWindow(text_key::kLiaoJiChuZhan);
}

void PlaneConfigLiaoJiScene::Button_chuzhan_no_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    LevelManager::sharedLevelManager()->gConfig_setLiaoji_ShangChang(returnWhichLiaoJi(), 0);
    // Swaps the withdraw button for the deploy button in the shared slot.
    update_ui_with_state();
}

void PlaneConfigLiaoJiScene::Button_back_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    removeLis();
    // Takes the result of the navigation: if the change does not start, the buttons of the bay
    // still answer.
    _leaving = navigateTo(scenes::kHangar);
}

void PlaneConfigLiaoJiScene::onBackKey() {
    tapWidget(find("Button_back"));
}

bool PlaneConfigLiaoJiScene::onTouchBegan(Touch*, Event*) {
    // Claims the touch; a one-by-one listener that answers false here gets no move or end events
    // for it.
    return true;
}

void PlaneConfigLiaoJiScene::onTouchMoved(Touch* touch, Event*) {
    for (LiaoJiModel* model : _models) {
        // The exact comparison works because setPosition() and a finished move put the model on
        // that very value. A model on its way between two places has another x, so a drag in
        // mid-slide does not turn it.
        if (model && model->getPositionX() == kModelCentre.x) {
            turntable::turn(model, touch->getDelta());
            return;
        }
    }
}

void PlaneConfigLiaoJiScene::onTouchEnded(Touch*, Event*) {}

// Used by onEnter() to choose the wingman and by the guide's hook as its condition, so the two
// agree on when the lesson applies.
bool PlaneConfigLiaoJiScene::firstWingmanGuided() {
    return guide::stage() == 4 && guide::firstWingmanReady() &&
           LevelManager::sharedLevelManager()->gConfig_getLiaoji_Lock(0) != 1;
}

void PlaneConfigLiaoJiScene::newUserlevel_04_Guidy_03() {
    if (guide::stage() != 4) {
        return;
    }
    if (LevelManager::sharedLevelManager()->gConfig_getLiaoji_Lock(0) == 1) {
        // Unlocked already (a save from before the guide knew this bay): what the last lesson
        // teaches is done.
        LevelManager::sharedLevelManager()->gConfig_setNewuserguideType(guide::kStageOver);
        return;
    }
    // The rectangle's middle is (340 + 200, 80 + 70) = (540, 150), which is kMainSlot, where the
    // unlock button stands. Its condition also asks for wingman 0 to be the one shown, since the
    // button sells whichever one is in the centre.
    guide::hook(this, 4, 23, Rect(340, 80, 400, 140),
                firstWingmanGuided() && returnWhichLiaoJi() == 0);
}

void PlaneConfigLiaoJiScene::newUserlevel_04_Guidy_04() {
    // The stage moves on inside the unlock's transaction; the step opens once it is stored.
    guide::openStep(this, 24, Rect(40, 107, 240, 90));
}

LiaoJiModel* PlaneConfigLiaoJiScene::getModel(int i) const {
    return i >= 0 && i < kWingmanCount ? _models[i] : nullptr;
}

ui::Widget* PlaneConfigLiaoJiScene::getPanel(int i) const {
    return i >= 0 && i < kWingmanCount ? _panels[i] : nullptr;
}

// Gives null when there is no layout, which lets the rest of the bay run on an empty screen.
ui::Widget* PlaneConfigLiaoJiScene::find(const char* name) const {
    return _root ? ui::Helper::seekWidgetByName(_root, name) : nullptr;
}

// A button the layout lacks is logged and skipped, and the other buttons still work. The listener
// holds its own copy of the handler, and acts only when the touch ends on the button, not when it
// begins.
void PlaneConfigLiaoJiScene::bindButton(const char* name, std::function<void()> handler) {
    auto* button = dynamic_cast<ui::Button*>(find(name));
    if (!button) {
        log("PlaneConfigLiaoJiScene: %s has no %s", kLayoutFile, name);
        return;
    }
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
}
