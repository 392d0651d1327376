/*
 * Shows the planes on a carousel with the panel of the current one, and leads on to the map, the
 * bays, the colours and the title. init() builds the widgets and listeners, onEnter() makes the
 * models and shows the stored plane, and step() moves to a neighbour. Ownership and stars are read
 * from _snapshot, a copy of the profile's heroUIconfig that must be taken anew after a change.
 * _index counts planes from 0, the profile from 1. _buttonsEnabled is false while a step runs;
 * _leaving stays true once another scene has been started.
 */
#include "hangar/PlaneConfigScene.h"

#include "battle/Plane.h"
#include "effects/BulletExplosion.h"
#include "hangar/HelpLayers.h"
#include "hangar/Turntable.h"
#include "shell/LayerZR.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "shop/Purchase.h"
#include "shop/onLineTimer.h"
#include "sound/SoundManager.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "story/Guide.h"
#include "vocabulary/TextKeys.h"

#include "actions/ActionEase.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace engine;

namespace {
constexpr const char* kItemUseLabels[] = {"Label_p1", "Label_p2", "Label_p3", "Label_p4"};
constexpr const char* kHeartFile = "effect/Tiliheart/Tiliheart.ExportJson";
constexpr const char* kHeart = "Tiliheart";
constexpr int kMaxStars = 5;
constexpr int kColourCount = 6;
// Planes from this number on have a price. The price table starts with it, so plane 8 finds its
// price at index 8 - 6 = 2.
constexpr int kFirstBoughtPlane = 6;
constexpr const char* kStepKey = "PlaneConfigScene_step";
// Hangars built and not yet gone: the lock animations belong to the layout file, so a hangar
// leaving for a new one must leave them to it.
int g_liveHangars = 0;

/// Head pictures of the lock panel: planes 1 … 5 share Robin's.
constexpr const char* kHeads[PlaneConfigScene::kPlaneCount] = {
    "PlaneConfigUIXLayer/image_head/robin_normal.png",
    "PlaneConfigUIXLayer/image_head/robin_normal.png",
    "PlaneConfigUIXLayer/image_head/robin_normal.png",
    "PlaneConfigUIXLayer/image_head/robin_normal.png",
    "PlaneConfigUIXLayer/image_head/robin_normal.png",
    "PlaneConfigUIXLayer/image_head/jones_normal.png",
    "PlaneConfigUIXLayer/image_head/blues_normal.png",
    "PlaneConfigUIXLayer/image_head/jack_normal.png",
    "PlaneConfigUIXLayer/image_head/xxxcaptain_normal.png",
};

// The format must take exactly one int. A result over 63 characters is cut short.
std::string numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

int wrap(int i) {
    // In C++ -1 % n is -1, so the count is added and the remainder taken again: wrap(-1) gives the
    // last plane and wrap(kPlaneCount) the first.
    return (i % PlaneConfigScene::kPlaneCount + PlaneConfigScene::kPlaneCount) %
           PlaneConfigScene::kPlaneCount;
}

/// `value` held within [low, high]; a value outside is logged as `what`.
int nearestValid(int value, int low, int high, const char* what) {
    // Corrects the value in hand, not the stored one: a stored colour of 9 is logged and used as
    // 6.
    if (value < low || value > high) {
        log("PlaneConfigScene: stored %s %d is out of %d … %d", what, value, low, high);
        return std::clamp(value, low, high);
    }
    return value;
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

// The snapshot is taken before the guide's hooks at the end, because these ask whether the current
// plane is owned. The models are left to onEnter().
bool PlaneConfigScene::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("PlaneConfigScene");
    ++g_liveHangars;
    // Remembers that this hangar is in the count, so that onExit() and the destructor take it out
    // once between them.
    _counted = true;
    LevelManager* profile = LevelManager::sharedLevelManager();
    profile->memBinding_hero_UIconfig();
    // A copy, so the panel and the lock state stay consistent until the code chooses to refresh
    // them.
    _snapshot = profile->heroUIconfig;
    addChild(LayerZR::create(), 9999);

    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (_root) {
        addChild(_root);
    }
    addTopBar(this);
    if (_root) {
        bindButton("Button_back", [this] { Button_back_Callback(); });
        bindButton("Button_zhuangbei", [this] { Button_zhuangbei_Callback(); });
        // The arrows alone are kept, since they are disabled and enabled again around each step.
        _left = bindButton("Button_left", [this] { Button_left_Callback(); });
        _right = bindButton("Button_right", [this] { Button_right_Callback(); });
        bindButton("Button_jieshao", [this] { Button_jieshao_Callback(); });
        bindButton("Button_unlock", [this] { Button_unlock_Callback(); });
        bindButton("Button_start", [this] { Button_start_Callback(); });
        bindButton("Button_zhanji", [this] { Button_zhanji_Callback(); });
        bindButton("Button_liaoji", [this] { Button_liaoji_Callback(); });
        bindButton("Button_danmu", [this] { Button_danmu_Callback(); });
        bindButton("Button_hujia", [this] { Button_hujia_Callback(); });

        ArmatureDataManager* data = ArmatureDataManager::getInstance();
        // Both must hold: the file can be read, and it contains an armature of this name.
        // Otherwise the hangar goes on without the heart.
        if (data->addArmatureFileInfo(kHeartFile) && data->getArmatureData(kHeart)) {
            if (Armature* heart = Armature::create(kHeart)) {
                heart->setName(kHeart);
                heart->setScale(2.0f);
                heart->getAnimation()->playWithIndex(0);
                heart->setPosition(Vec2(182, 1190));
                _root->addChild(heart, 2);
            }
        } else {
            log("PlaneConfigScene: no animation %s in %s", kHeart, kHeartFile);
        }
    }

    // Called once by hand because the schedule first fires after a full second, during which the
    // label would show the layout's own text.
    update_TiLi_huifu(0);
    schedule([this](float dt) { update_TiLi_huifu(dt); }, 1.0f, "PlaneConfigScene_tili");

    _touch = EventListenerTouchOneByOne::create();
    _touch->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    _touch->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    _touch->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    // Bound to the layer as its target, which is how removeLis() finds it again.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touch, this);

    userGuide();
    newUserlevel_04_Guidy_02();
    return true;
}

void PlaneConfigScene::onEnter() {
    Layer::onEnter();
    // Each entry starts with working arrows, even if the last visit ended during a step.
    set_button_flag_true();
    if (!_root) {
        return;
    }
    LevelManager* profile = LevelManager::sharedLevelManager();
    const int colour = nearestValid(profile->gConfig_getColorType(), 1, kColourCount, "colour");
    for (int i = 0; i < kPlaneCount; ++i) {
        if (_models[i]) {
            continue; // entered again after a pop-up scene: the carousel stays as it was
        }
        // Plane numbers start at 1, so slot 0 of the array holds plane 1.
        Plane* plane = Plane::create(i + 1, colour);
        if (!plane) {
            continue; // logged by the model; the rest of the hangar goes on
        }
        plane->setName(numbered("Plane_%d", i + 1));
        // All models begin in the centre; changeCurr_planeIndex() below spreads them out.
        plane->setPosition3D(Vec3(kCentreX, kModelY, 0));
        _root->addChild(plane);
        _models[i] = plane;
    }
    // Clamped as a plane number first and then turned into an index: a stored 3 gives 2, a stored
    // 0 is read as 1 and gives 0. _index can therefore be used on _models without a check.
    _index = nearestValid(profile->gConfig_getCurrHero(), 1, kPlaneCount, "plane") - 1;
    // Played on every entry, whereas step() plays it only on a change of state, so this call sets
    // the state from which the steps go on.
    playLockAnimation(unlockedInSnapshot(_index));
    changeCurr_planeIndex(_index);
    changeCurrUIContent_planeIndex(_index);
    changeCurrUIContent_planeIndex_locked(_index);
}

void PlaneConfigScene::onExit() {
    Layer::onExit();
    if (_counted) {
        _counted = false;
        --g_liveHangars;
    }
    // When one hangar replaces another, the new one is counted before the old one exits, so the
    // count is still 1 here and the animations stay loaded for it.
    if (g_liveHangars == 0) {
        ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
    }
}

PlaneConfigScene::~PlaneConfigScene() {
    if (_counted) {
        --g_liveHangars; // built but never on stage
    }
}

Plane* PlaneConfigScene::model(int index) const {
    return index >= 0 && index < kPlaneCount ? _models[index] : nullptr;
}

// Counts only animations that really started; any name other than the two lock animations gives 0.
int PlaneConfigScene::lockAnimationsPlayed(const std::string& name) const {
    if (name == kToUnlocked) {
        return _toUnlockedPlayed;
    }
    return name == kToLocked ? _toLockedPlayed : 0;
}

ui::Widget* PlaneConfigScene::find(const char* name) const {
    return _root ? ui::Helper::seekWidgetByName(_root, name) : nullptr;
}

// Returns null, after a log line, for a button the layout lacks; the arrows kept from here are
// therefore checked before use. Handlers run when the touch ends.
ui::Button* PlaneConfigScene::bindButton(const char* name, std::function<void()> handler) {
    auto* button = dynamic_cast<ui::Button*>(find(name));
    if (!button) {
        log("PlaneConfigScene: %s has no %s", kLayoutFile, name);
        return nullptr;
    }
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
    return button;
}

// The snapshot may have fewer entries than there are planes; a plane without an entry counts as
// locked, as does any owned value but 1.
bool PlaneConfigScene::unlockedInSnapshot(int index) const {
    return index >= 0 && static_cast<size_t>(index) < _snapshot.size() &&
           _snapshot[index].owned == 1;
}

// The layout has one animation into each state, and the last one played decides which panel is in
// view. The sound is heard even when the animation could not start.
void PlaneConfigScene::playLockAnimation(bool unlocked) {
    ui::ActionManagerEx* animations = ui::ActionManagerEx::getInstance();
    // The other one may still run after a quick step: it must not finish over this one.
    animations->stopActionByName(kAnimationFile, unlocked ? kToLocked : kToUnlocked);
    if (animations->playActionByName(kAnimationFile, unlocked ? kToUnlocked : kToLocked)) {
        ++(unlocked ? _toUnlockedPlayed : _toLockedPlayed);
    } else {
        log("PlaneConfigScene: %s has no animation %s", kAnimationFile,
            unlocked ? kToUnlocked : kToLocked);
    }
    SoundManager::sharedSoundManager()->effect_ui_change();
}

// Puts the models where they belong when plane i stands still. All go to the left first, then the
// two neighbours and plane i get their own places. For i = 0 the last plane is on the left, plane
// 0 in the centre and plane 1 on the right.
void PlaneConfigScene::changeCurr_planeIndex(int i) {
    for (Plane* plane : _models) {
        if (plane) {
            plane->setPosition3D(Vec3(kLeftX, kModelY, 0));
        }
    }
    const struct {
        int index;
        float x;
    } places[] = {{wrap(i - 1), kLeftX}, {wrap(i), kCentreX}, {wrap(i + 1), kRightX}};
    for (const auto& place : places) {
        if (Plane* plane = _models[place.index]) {
            plane->setPosition3D(Vec3(place.x, kModelY, 0));
        }
    }
}

// Fills the main panel, and also stores plane i as the profile's current one: whatever is shown
// here is what the guide and the next visit will take as chosen.
void PlaneConfigScene::changeCurrUIContent_planeIndex(int i) {
    i = wrap(i);
    LevelManager* profile = LevelManager::sharedLevelManager();
    int quotient[4] = {};
    for (int k = 1; k <= 4; ++k) {
        const int used = profile->gConfig_returnItemsUsed(k)->getValue();
        const int base = profile->gConfig_returnItemsBased(k)->getValue();
        // A divisor that is not positive has earned nothing (and must not divide).
        quotient[k - 1] = base > 0 ? used / base : 0;
    }
    updateHeroConfig_Label_p(quotient[0], quotient[1], quotient[2], quotient[3]);
    updateHeroConfig_PlaneName(numbered(text_key::kPlaneNameFormat, i + 1));
    profile->gConfig_setCurrHero(i + 1);
    // A plane without an entry in the snapshot shows no stars.
    const int stars = static_cast<size_t>(i) < _snapshot.size() ? _snapshot[i].starGrade : 0;
    updateHeroConfig_Star(nearestValid(stars, 0, kMaxStars, "star grade"));
}

// Fills the lock panel whether or not plane i is owned; playLockAnimation() decides if it is in
// view. Planes 1 … 5 have no price, so their button and crystal picture are put away.
void PlaneConfigScene::changeCurrUIContent_planeIndex_locked(int i) {
    i = wrap(i);
    const bool bought = i + 1 >= kFirstBoughtPlane;
    if (auto* unlock = dynamic_cast<ui::Button*>(find("Button_unlock"))) {
        unlock->setEnabled(bought);
        unlock->setVisible(bought);
    }
    if (ui::Widget* crystal = find("Image_zuanshi")) {
        crystal->setVisible(bought);
    }
    if (auto* price = dynamic_cast<ui::Text*>(find("Label_crystalcost"))) {
        price->setOpacity(bought ? 255 : 0);
        // The price is looked up only for a plane that has one. For plane 5 the index would be 5 -
        // 6 = -1, so the choice has to come before the lookup.
        price->setString(bought ? std::to_string(kUnlockPrice[i + 1 - kFirstBoughtPlane]) : "");
    }
    if (auto* head = dynamic_cast<ui::ImageView*>(find("Image_icon"))) {
        head->loadTexture(kHeads[i]);
    }
    if (auto* info = dynamic_cast<ui::Text*>(find("Label_planeInfo"))) {
        info->setString(
            StringHelper::getInstance()->getString(numbered(text_key::kPlaneInfoFormat, i + 1)));
    }
}

void PlaneConfigScene::updateHeroConfig_Star(int count) {
    count = std::clamp(count, 0, kMaxStars);
    for (int s = 1; s <= kMaxStars; ++s) {
        if (ui::Widget* star = find(numbered("Image_s%d", s).c_str())) {
            // A count of 3 shows stars 1 … 3 and makes 4 and 5 fully transparent.
            star->setOpacity(s <= count ? 255 : 0);
        }
    }
}

void PlaneConfigScene::updateHeroConfig_Label_p(int p1, int p2, int p3, int p4) {
    const int values[] = {p1, p2, p3, p4};
    for (int k = 0; k < 4; ++k) {
        if (auto* label = dynamic_cast<ui::Text*>(find(kItemUseLabels[k]))) {
            label->setString(std::to_string(values[k]));
        }
    }
}

// Takes a text key and not the text; the name is looked up here.
void PlaneConfigScene::updateHeroConfig_PlaneName(const std::string& key) {
    if (auto* name = dynamic_cast<ui::Text*>(find("Label_planeName"))) {
        name->setString(StringHelper::getInstance()->getString(key));
    }
}

// The flag is tested by step(), the start button and the unlock button; the arrows are also
// disabled as widgets.
void PlaneConfigScene::set_button_flag_true() {
    _buttonsEnabled = true;
    for (ui::Button* arrow : {_left, _right}) {
        if (arrow) {
            arrow->setEnabled(true);
        }
    }
}

void PlaneConfigScene::set_button_flag_false() {
    _buttonsEnabled = false;
    for (ui::Button* arrow : {_left, _right}) {
        if (arrow) {
            arrow->setEnabled(false);
        }
    }
}

void PlaneConfigScene::update_TiLi_huifu(float) {
    auto* line = dynamic_cast<ui::Text*>(find("Label_tili_info"));
    if (!line) {
        return;
    }
    const onLineTimer* timer = onLineTimer::getExistingInstance();
    // Only the seconds within the minute are shown: a timer at 125 gives 5. Without a timer the
    // line shows 0.
    const unsigned int seconds = timer ? timer->get_online_timer() % 60 : 0;
    line->setString("+" + std::to_string(onLineTimer::kStaminaGain) + " / " +
                    std::to_string(seconds) + " s ");
}

void PlaneConfigScene::removeLis() {
    // Only the hangar's own: the engine's and the next screen's listeners must go on working.
    getEventDispatcher()->removeEventListenersForTarget(this, true);
    // The dispatcher has let go of the listener, so the pointer must not be used any more.
    _touch = nullptr;
}

bool PlaneConfigScene::onTouchBegan(Touch*) {
    return true;
}

void PlaneConfigScene::onTouchMoved(Touch* touch) {
    Plane* current = _models[_index];
    // A plane in the middle of a move has another x, so a drag turns the model only once it stands
    // exactly in the centre.
    if (!current || !touch || current->getPositionX() != kCentreX) {
        return;
    }
    turntable::turn(current, touch->getDelta());
}

void PlaneConfigScene::onTouchEnded(Touch*) {}

// One carousel step. The models slide while the panels, _index and the stored plane change at
// once, so anything asked during the slide already gets the incoming plane. A tap during the pause
// or after leaving is dropped without a sound.
void PlaneConfigScene::step(bool towardsNext) {
    if (!_buttonsEnabled || _leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    set_button_flag_false();
    // The pause ends by itself after kStepSeconds; until then the arrows, the start and the unlock
    // buttons are refused.
    scheduleOnce([this](float) { set_button_flag_true(); }, kStepSeconds, kStepKey);

    const int old = _index;
    // Sets the neighbours on their proper sides first. The incoming plane is only given an end
    // point below, so it must already stand on the side it is to come from.
    changeCurr_planeIndex(old);
    // Towards the next plane, the old one leaves to the left and the newcomer arrives from the
    // right; backwards it is the other way round. From the last plane the next one is plane 0.
    const int incoming = towardsNext ? wrap(old + 1) : wrap(old - 1);
    const float outgoingX = towardsNext ? kLeftX : kRightX;
    if (Plane* leaving = _models[old]) {
        // Ends a move that may still be running, which would otherwise pull the model against the
        // new one.
        leaving->stopAllActions();
        leaving->runAction(
            EaseSineOut::create(MoveTo::create(kMoveSeconds, Vec3(outgoingX, kModelY, 0))));
    }
    if (Plane* arriving = _models[incoming]) {
        arriving->stopAllActions();
        arriving->runAction(
            EaseSineOut::create(MoveTo::create(kMoveSeconds, Vec3(kCentreX, kModelY, 0))));
    }
    _index = incoming;

    LevelManager* profile = LevelManager::sharedLevelManager();
    profile->memBinding_hero_UIconfig();
    _snapshot = profile->heroUIconfig;
    // The layout's deck and lock panel only switch when the two planes differ.
    const bool wasUnlocked = unlockedInSnapshot(old);
    const bool isUnlocked = unlockedInSnapshot(incoming);
    if (wasUnlocked != isUnlocked) {
        playLockAnimation(isUnlocked);
    }
    changeCurrUIContent_planeIndex_locked(_index);
    changeCurrUIContent_planeIndex(_index);
}

void PlaneConfigScene::Button_left_Callback() {
    // The left arrow pushes the carousel to the left, which brings in the next plane.
    step(true);
}

void PlaneConfigScene::Button_right_Callback() {
    step(false);
}

// Not open to taps during a step: _index already names the incoming plane then, while the old one
// is still sliding out.
void PlaneConfigScene::Button_unlock_Callback() {
    if (!_buttonsEnabled || _leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    const int plane = _index + 1;
    // Guards the index into the price table: planes 1 … 5 have no entry there.
    if (plane >= kFirstBoughtPlane && plane <= kPlaneCount) {
        effect_Button_unlock(plane, kUnlockPrice[plane - kFirstBoughtPlane]);
    }
}

void PlaneConfigScene::effect_Button_unlock(int plane, int price) {
    if (plane < kFirstBoughtPlane || plane > kPlaneCount) {
        return;
    }
    LevelManager* profile = LevelManager::sharedLevelManager();
    // An owned plane is not sold a second time. The profile is asked here and not the snapshot,
    // which may be older.
    if (profile->gConfig_returnHeroLocked(plane)->getValue() == 1) {
        return;
    }
    // The bought planes are numbered from 1 in this call: plane 6 asks for 1, plane 7 for 2. A 0
    // refuses the sale before any crystals are touched.
    if (profile->gConfig_getZhiXian(plane - kFirstBoughtPlane + 1) == 0) {
        showMessageWindow(text_key::kNeedPassLevel);
        return;
    }
    const PurchaseResult result = purchase([&] { return profile->gConfig_minCrystal(price); },
                                           [&] {
                                               EncryptValueInt* owned = EncryptValueInt::create();
                                               owned->setValue(1);
                                               profile->gConfig_setHeroLocked(owned, plane);
                                           },
                                           "PlaneConfigScene: the unlock of a plane");
    // Only a refusal is explained with a window. Any other result short of kBought ends here
    // silently, with the panel still locked.
    if (result == PurchaseResult::kRefused) {
        showMessageWindow(text_key::kNotCrystal);
    }
    if (result != PurchaseResult::kBought) {
        return;
    }
    // Taken again because the copy still says the plane is locked; the next step() and the guide
    // would go by that.
    profile->memBinding_hero_UIconfig();
    _snapshot = profile->heroUIconfig;
    playLockAnimation(true);
    SoundManager::sharedSoundManager()->effect_upgrade();
    BulletExplosion::create()->showExplosion(Vec2(540, 960), BulletExplosion::kUnlock);
}

// The common way out of the hangar. True means the change has started and the hangar no longer
// listens; after a false return from navigateTo() it stays fully usable, since the flag and the
// listeners are left alone.
bool PlaneConfigScene::leaveFor(const std::string& scene) {
    if (_leaving) {
        return false;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    const bool started = navigateTo(scene);
    if (started) {
        _leaving = true;
        removeLis();
    }
    return started;
}

void PlaneConfigScene::Button_start_Callback() {
    // Refused during a step, so the player does not start in the middle of changing planes.
    if (!_buttonsEnabled) {
        return;
    }
    leaveFor(scenes::kMap);
}

void PlaneConfigScene::Button_back_Callback() {
    leaveFor(scenes::kTitle);
}

void PlaneConfigScene::Button_zhanji_Callback() {
    if (_leaving) {
        return;
    }
    // With 1 level completed this bay is still refused, with 2 it opens. The refusal plays its own
    // click, because leaveFor() is not reached.
    if (LevelManager::sharedLevelManager()->gConfig_getComplateLevel() <= 1) {
        SoundManager::sharedSoundManager()->effect_click_play();
        showMessageWindow(text_key::kNeedPass2);
        return;
    }
    leaveFor(scenes::kFighterBay);
}

void PlaneConfigScene::Button_liaoji_Callback() {
    if (_leaving) {
        return;
    }
    // One level stricter than the fighter bay: a player with 2 completed levels is let in there
    // but not here.
    if (LevelManager::sharedLevelManager()->gConfig_getComplateLevel() <= 2) {
        SoundManager::sharedSoundManager()->effect_click_play();
        showMessageWindow(text_key::kNeedPass3);
        return;
    }
    leaveFor(scenes::kWingmanBay);
}

void PlaneConfigScene::Button_danmu_Callback() {
    leaveFor(scenes::kBarrageBay);
}

void PlaneConfigScene::Button_hujia_Callback() {
    leaveFor(scenes::kArmourBay);
}

void PlaneConfigScene::Button_zhuangbei_Callback() {
    leaveFor(scenes::kColours);
}

void PlaneConfigScene::Button_jieshao_Callback() {
    if (_leaving) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // A pop-up leaves the hangar in place, so _leaving is not set and its buttons work again
    // afterwards.
    openPopup<JieShaoHelpLayer>();
}

void PlaneConfigScene::onBackKey() {
    tapWidget(find("Button_back"));
}

// The start and bay buttons are on the main panel, out of reach while the current plane is
// not owned: the guide then waits for the player to come back to one that is.
bool PlaneConfigScene::currentPlaneOwned() const {
    // Asks the profile and not _index, because init() runs the guide's hooks before onEnter() has
    // set _index from the stored plane.
    const int current = LevelManager::sharedLevelManager()->gConfig_getCurrHero();
    return unlockedInSnapshot(nearestValid(current, 1, kPlaneCount, "plane") - 1);
}

void PlaneConfigScene::userGuide() {
    guide::hook(this, 1, 8, Rect(330, 90, 420, 140), currentPlaneOwned());
}

void PlaneConfigScene::newUserlevel_04_Guidy_02() {
    // The first of three steps at stage 4: 22 is shown here, and the wingman bay goes on with 23
    // and 24. firstWingmanReady() is also part of the bay's own condition, so the player is not
    // sent there before its lesson can open.
    guide::hook(this, 4, 22, Rect(340, 280, 180, 180),
                currentPlaneOwned() && guide::firstWingmanReady());
}
