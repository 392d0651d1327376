/*
 * Runs one battle on screen: init() loads the level and builds background, hero, wingmen, overlay
 * and banner, and update() then drives each unpaused frame through collisions, scrolling and level
 * logic. The level manager holds the shared state, such as pause, battle phase, scroll step and
 * kill counts. Bars and counters are not polled from update(); other code posts notifications,
 * which onEnter() ties to the handler methods and onExit() unties. The layer also registers itself
 * with the controllers as the parent of bullets and enemies, and gives them up when it leaves the
 * stage.
 */
#include "battle/GameLayer.h"

#include "battle/BattlePhase.h"
#include "battle/BattleZOrder.h"
#include "battle/Bosses.h"
#include "battle/GameControllers.h"
#include "battle/MovementActions.h"
#include "battle/Player.h"
#include "battle/PlayerLiaoji.h"
#include "effects/Effect.h"
#include "sound/SoundManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/StockKinds.h"
#include "vocabulary/Notifications.h"

#include "actions/ActionEase.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/MoveTo.h"
#include "actions/RotateBy.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/NotificationCenter.h"
#include "scene/Sprite.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {
constexpr const char* kOverlayFile = "GameLayerControlUIXLayer/GameLayerControlUIXLayer.json";
constexpr const char* kReadyGoFile = "effect/ReadyGo_Animation/ReadyGo_Animation.ExportJson";
constexpr float kFieldBottom = -1108.5f;
constexpr float kFieldLeft = -540.0f;

/// Calls `handler` when a touch ends on `button`.
void onTouchEnded(ui::Button* button, std::function<void()> handler) {
    // The listener outlives this call, so it keeps its own copy of the handler. Touches that
    // begin, move or are cancelled do nothing.
    button->addTouchEventListener([handler](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            handler();
        }
    });
}

// Null both when the name is not found and when the widget has another type. Callers keep the null
// and test it before use, so an incomplete overlay costs single displays, not the battle.
template <class T> T* findWidget(Node* root, const char* name) {
    auto* widget = dynamic_cast<T*>(ui::Helper::seekWidgetByName(root, name));
    if (!widget) {
        log("GameLayer: %s has no widget %s", kOverlayFile, name);
    }
    return widget;
}

/// A background strip of the battle: scale 2, anchored at its lower-left corner.
Sprite* makeStrip(const std::string& file, float y) {
    Sprite* strip = Sprite::create(file);
    if (!strip) {
        log("GameLayer: background %s is missing", file.c_str());
        return nullptr;
    }
    // Because of this scale a strip covers twice its content height, which is why the placing and
    // wrapping code counts with 2 * height.
    strip->setScale(2);
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setPosition(kFieldLeft, y);
    return strip;
}
} // namespace

GameLayer* GameLayer::create() {
    return createAutoreleased<GameLayer>();
}

// init() already registers the hero, so a layer that is freed without ever entering the stage has
// to take that back here.
GameLayer::~GameLayer() {
    forgetRegistration();
}

void GameLayer::forgetRegistration() {
    // The level manager's references are weak, so a freed battle or hero reads null there;
    // a battle that leaves the stage still takes them back, so a pause no longer reaches it.
    LevelManager* lm = LevelManager::sharedLevelManager();
    // Only an entry that still points to this battle is cleared; if a newer battle has registered
    // itself, its entry stays.
    if (lm->getGamelayer() == this) {
        lm->setGamelayer(nullptr);
    }
    if (_player != nullptr && lm->getPlayer() == _player) {
        lm->setPlayer(nullptr);
    }
}

// The order is a contract: onEnter() pairs entry i with handler i of its own table, so a name
// added, removed or moved here needs the same change there.
const std::vector<const char*>& GameLayer::observedNotifications() {
    static const std::vector<const char*> names = {
        kGameLayerPauseTheLayer,
        kGameLayerResumeTheLayer,
        kGameLayerResetAgain,
        kGameLayerUpdateHeroBlood,
        kGameLayerUpdateBossoBlood,
        kGameLayerUpdateJinDuBlood,
        kGameLayerItemsGetEffectShuijing,
        kGameLayerItemsGetEffectCaiLiao,
        kGameLayerItemsGetEffectBaoDan,
        kGameLayerItemsGetEffectHuDun,
        kGameLayerItemsGetEffectChongCi,
        kGameLayerItemsGetEffectYaoXiang,
        kGameLayerItemsGetEffectJiHuoMax,
        kGameLayerItemsGetEffectJiHuo,
        kGameLayerItemsCostJiHuoMax,
        kGameLayerItemsCostJiHuo,
        kGameLayerItemsCostBaoDan,
        kGameLayerItemsCostHuDun,
        kGameLayerItemsCostChongCi,
        kGameLayerItemsCostYaoXiang,
        kGameLayerItemsCostZhanSheng,
    };
    return names;
}

bool GameLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("GameLayer");
    LevelManager* lm = LevelManager::sharedLevelManager();

    loadParticles();
    Effect::sharedExplosion();

    // Runs before the first wave is placed, so that enemies and bosses of an earlier battle are
    // not counted with the new ones.
    clearAllVectors();
    lm->isPaused = false;
    lm->bombActive = false;
    lm->dashActive = false;
    _distance = _waveBaseDistance = 0;
    // With 5 the back strips move 2 points and the middle strips 7.5 points in a frame, while
    // _distance grows by 5.
    lm->scrollStep = 5;

    lm->jsonBinding();
    _waveIndex = 0;
    // A phase left over from an earlier battle must not drive this one; with phase 1 a first
    // layer that is not a wave is skipped like any later one.
    lm->battlePhase = battle_phase::kNextWave;
    _unplayable = !hasPlacements(lm->layers);
    if (_unplayable) {
        // Ending it as a victory would pay stars and coins for a level never flown.
        log("GameLayer: %s is missing, broken or holds no placements; the battle ends without "
            "reward",
            levelFileName().c_str());
        // Replaces the kNextWave set above, and no wave is placed. The rest of init() still runs,
        // so the screen is built as usual.
        lm->battlePhase = battle_phase::kIdle;
    } else {
        waveNodePlay(lm->layers, 0);
    }

    lm->jsonBinding_Action();
    actionNodePlay(lm->actionLayers);
    lm->jsonBinding_Bullet();
    lm->jsonBinding_hero_properties();
    lm->jsonBinding_hero_xunzhang_a();
    lm->jsonBinding_hero_xunzhang_b();
    lm->jsonBinding_hero_xunzhang_c();
    lm->jsonBinding_hero_xunzhang_d();

    // The order matters from here on: the wingmen start at the hero's position, and the pause
    // button and counter labels used further down are looked up by addOverlay().
    addBackground();
    addHero();
    addEngineTrail();
    addWingmen();
    addOverlay();
    addSkillButtons();

    if (lm->gConfig_getNewuserguideType() <= 4 && _pauseButton) {
        _pauseButton->setVisible(false);
        _pauseButton->setEnabled(false);
    }

    lm->crystalsCollected = 0;
    lm->materialsCollected = 0;
    std::fill(std::begin(lm->itemUses), std::end(lm->itemUses), 0);

    // Crystals and materials count from zero in each battle, while the usable items start from the
    // stock the player owns.
    points_shuijing = 0;
    points_cailiao = 0;
    points_baodan = lm->gConfig_returnWuPinItems(stock_kind::kBomb)->getValue();
    points_hudun = lm->gConfig_returnWuPinItems(stock_kind::kShield)->getValue();
    points_chongci = lm->gConfig_returnWuPinItems(stock_kind::kDash)->getValue();
    points_yaoxiang = lm->gConfig_returnWuPinItems(stock_kind::kMedicine)->getValue();
    points_jihuo_max = lm->gConfig_returnWuPinItems(stock_kind::kFirePower)->getValue();
    // Has to follow both addOverlay(), which finds the labels, and the assignments above, which
    // give the values.
    showCounters();

    addStartBanner();

    // The tilt turns the layer about its origin, the centre of the screen (a layer turns about
    // its anchor, by default the middle of its window-sized box); so (-540, -1108.5) lands on
    // the lower-left corner and the overlay, turned back about its own origin, on the screen.
    setAnchorPoint(Vec2::ZERO);
    setRotation3D(Vec3(-30, 0, 0));
    if (_controlLayout) {
        _controlLayout->setRotation3D(Vec3(30, 0, 0));
    }
    return true;
}

void GameLayer::loadParticles() {
    // The effects open these files themselves; checked here so that a missing one is named
    // once, at the start of the battle.
    static const char* const files[] = {
        "effect/debris.plist",       "effect/emission.plist",  "effect/emissionPart.plist",
        "effect/engine.plist",       "effect/flare.plist",     "effect/glow.plist",
        "effect/missileFlare.plist", "effect/toonSmoke.plist",
    };
    FileUtils* fileUtils = FileUtils::getInstance();
    for (const char* file : files) {
        // A missing file is only reported; the battle starts all the same.
        if (fileUtils->fullPathForFilename(file).empty()) {
            log("GameLayer: particle file %s is missing", file);
        }
    }
}

void GameLayer::addBackground() {
    int level = LevelManager::sharedLevelManager()->gConfig_getCurrentLevel();
    // Ten levels share a folder: level 10 gives 9 / 10 + 1 = 1, level 11 gives 10 / 10 + 1 = 2.
    // The limits keep level 0 in folder 1 and any level above 60 in folder 6.
    int folderIndex = std::min(6, std::max(1, (level - 1) / 10 + 1));
    char back[64];
    char middle[64];
    std::snprintf(back, sizeof back, "background/back_%02d/bg_level01_back_01.png", folderIndex);
    std::snprintf(middle, sizeof middle, "background/back_%02d/bg_level01_middle_01.png",
                  folderIndex);

    _backStrips[0] = makeStrip(back, kFieldBottom);
    _middleStrips[0] = makeStrip(middle, kFieldBottom);
    if (_backStrips[0]) {
        float height = _backStrips[0]->getContentSize().height;
        // The second strip starts exactly where the first ends. With a picture 1200 high the first
        // covers 2400 points from -1108.5, so the second stands at 1291.5.
        _backStrips[1] = makeStrip(back, kFieldBottom + 2 * height);
    }
    if (_middleStrips[0]) {
        float height = _middleStrips[0]->getContentSize().height;
        _middleStrips[1] = makeStrip(middle, kFieldBottom + 2 * height);
    }
    for (Sprite* strip : {_backStrips[0], _backStrips[1], _middleStrips[0], _middleStrips[1]}) {
        if (strip) {
            addChild(strip, battle_z::kBackground);
        }
    }
}

void GameLayer::addHero() {
    LevelManager* lm = LevelManager::sharedLevelManager();
    _player = Player::create(lm->gConfig_getCurrHero(), lm->gConfig_getColorType());
    if (_player) {
        _player->setCanControl(true);
        addChild(_player, battle_z::kHero);
    } else {
        log("GameLayer: hero %d colour %d could not be made; the battle runs without it",
            lm->gConfig_getCurrHero(), lm->gConfig_getColorType());
    }
    // Called with null as well when the hero could not be made, so that the manager does not go on
    // naming an earlier one.
    lm->setPlayer(_player);
    scheduleUpdate();
    // Makes this layer the parent of bullets and enemies. onExit() later compares _enemyLayer with
    // this layer to see whether the pools are still its own.
    BulletController::init(this);
    EnemyController::init(this);
    if (_player) {
        // The hero stays stopped during the fly-in; schedulePlayer() at the end of flyHeroIn()
        // sets it going.
        _player->stop();
        flyHeroIn(Vec2(0, -1300), [this] { newUserlevel_01_Guidy_01(); });
    }
}

// Needs a hero, as _player is used unchecked. After a wait of 0.75 seconds the hero moves to (0,
// -100) within 1.7 seconds while spinning twice about its vertical axis. At 2.45 seconds
// schedulePlayer() runs, and only then `then`, which may be empty.
void GameLayer::flyHeroIn(const Vec2& from, std::function<void()> then) {
    _player->setPosition(from);
    _player->runAction(Sequence::create(
        DelayTime::create(0.75f),
        Spawn::create(EaseBackOut::create(MoveTo::create(1.7f, Vec2(0, -100))),
                      EaseSineOut::create(RotateBy::create(1.7f, Vec3(0, 720, 0)))),
        CallFunc::create([this] { schedulePlayer(); }), CallFunc::create([then] {
            if (then) {
                then();
            }
        })));
}

// Slot i of _wingmen belongs to wingman kWingman0 + i. A slot stays null when its setting is not 1
// or the wingman cannot be made, so the array can have gaps and its users must test each entry.
void GameLayer::addWingmen() {
    LevelManager* lm = LevelManager::sharedLevelManager();
    for (int i = 0; i < 3; ++i) {
        _wingmen[i] = nullptr;
        if (lm->gConfig_getLiaoji_ShangChang(i) != 1) {
            continue;
        }
        PlayerLiaoji* wingman = PlayerLiaoji::create(PlayerLiaoji::kWingman0 + i, 1);
        if (!wingman) {
            log("GameLayer: wingman %d could not be made; the battle runs without it", i);
            continue;
        }
        wingman->setScale(0.5f);
        addChild(wingman, battle_z::kWingman);
        // Its own update keeps it beside the hero from the first frame on.
        wingman->setPosition(_player ? _player->getPosition() : Vec2(0, 0));
        wingman->setCanControl(true);
        _wingmen[i] = wingman;
    }
}

// Returns early without the overlay file, so no widget is looked up. The code that uses the bars,
// labels and the pause button tests each pointer for that reason.
void GameLayer::addOverlay() {
    _controlLayout = ui::GUIReader::getInstance()->widgetFromJsonFile(kOverlayFile);
    if (!_controlLayout) {
        log("GameLayer: overlay %s is missing; the battle runs without bars and buttons",
            kOverlayFile);
        return;
    }
    _controlLayout->setPosition(Vec2(kFieldLeft, kFieldBottom));
    addChild(_controlLayout, battle_z::kOverlay);

    _pauseButton = findWidget<ui::Button>(_controlLayout, "Button_pause");
    if (_pauseButton) {
        onTouchEnded(_pauseButton, [this] { Button_pause_Callback(); });
    }
    // The bar and its marker are searched inside Image_jindu, not in the whole overlay, so both
    // are skipped if that widget is absent.
    if (ui::Widget* jindu = findWidget<ui::Widget>(_controlLayout, "Image_jindu")) {
        _progressBar = findWidget<ui::LoadingBar>(jindu, "ProgressBar_guanqia");
        _progressMarker = findWidget<ui::ImageView>(jindu, "Image_heroplane");
    }
    if (_progressBar) {
        _progressBar->setPercent(0);
    }
    if (_progressMarker) {
        _progressMarker->setPositionY(0);
    }
    _heroBar = findWidget<ui::LoadingBar>(_controlLayout, "ProgressBar_blood");
    _bossBadge = findWidget<ui::ImageView>(_controlLayout, "Image_Boss");
    if (_bossBadge) {
        _bossBar = findWidget<ui::LoadingBar>(_bossBadge, "ProgressBar_boss");
        // The badge is hidden by opacity and stays in place; updateBossoBlood() shows it once a
        // boss has health left.
        _bossBadge->setOpacity(0);
    }
    if (_bossBar) {
        _bossBar->setPercent(0);
    }
    _labelShuijing = findWidget<ui::Text>(_controlLayout, "Label_points");
    _labelCaiLiao = findWidget<ui::Text>(_controlLayout, "Label_CaiLiao");
    _labelBaoDan = findWidget<ui::Text>(_controlLayout, "Label_BaoDan");
    _labelHuDun = findWidget<ui::Text>(_controlLayout, "Label_HuDun");
    _labelChongCi = findWidget<ui::Text>(_controlLayout, "Label_ChongCi");
    _labelYaoXiang = findWidget<ui::Text>(_controlLayout, "Label_YaoXiang");
    _labelJiHuoMax = findWidget<ui::Text>(_controlLayout, "Label_JiHuo_Max");
}

void GameLayer::addStartBanner() {
    // Above everything on the field (hero 11, pick-ups 13), so no plane or bullet covers a
    // banner; turned back like the overlay.
    _bannerLayer = Node::create();
    _bannerLayer->setName("BannerLayer");
    _bannerLayer->setContentSize(Director::getInstance()->getWinSize());
    _bannerLayer->setPosition(Vec2(kFieldLeft, kFieldBottom));
    _bannerLayer->setRotation3D(Vec3(30, 0, 0));
    addChild(_bannerLayer, battle_z::kBanner);

    SoundManager::sharedSoundManager()->effect_mission_readygo();
    // Without the animation the method ends here, but the banner layer is already in place and the
    // sound has been started.
    if (!ArmatureDataManager::getInstance()->addArmatureFileInfo(kReadyGoFile)) {
        return;
    }
    _readyGo = Armature::create("ReadyGo_Animation");
    if (!_readyGo) {
        return;
    }
    _readyGo->getAnimation()->playWithIndex(0);
    _readyGo->getAnimation()->setSpeedScale(0.7f);
    _readyGo->setScale(2);
    // The 540 cancels the banner layer's x of -540, which centres the animation across the field.
    _readyGo->setPosition(Vec2(540, 960));
    _bannerLayer->addChild(_readyGo);
}

// A missing label is skipped; the count itself is kept by the caller and is not affected.
void GameLayer::showCounter(ui::Text* label, int value) {
    if (label) {
        label->setString(std::to_string(value));
    }
}

void GameLayer::showCounters() {
    showCounter(_labelShuijing, points_shuijing);
    showCounter(_labelCaiLiao, points_cailiao);
    showCounter(_labelBaoDan, points_baodan);
    showCounter(_labelHuDun, points_hudun);
    showCounter(_labelChongCi, points_chongci);
    showCounter(_labelYaoXiang, points_yaoxiang);
    showCounter(_labelJiHuoMax, points_jihuo_max);
}

void GameLayer::onEnter() {
    Layer::onEnter();
    Director::getInstance()->setProjection(Director::Projection::_2D);
    using Handler = void (GameLayer::*)(Ref*);
    // Sorted exactly like observedNotifications(). Two swapped entries would still compile, but a
    // pick-up would then raise the wrong counter.
    static const Handler handlers[] = {
        &GameLayer::pauseTheLayer,
        &GameLayer::resumeTheLayer,
        &GameLayer::resetAgain,
        &GameLayer::updateHeroBlood,
        &GameLayer::updateBossoBlood,
        &GameLayer::updateJinDuBlood,
        &GameLayer::Items_getEffect_shuijing,
        &GameLayer::Items_getEffect_CaiLiao,
        &GameLayer::Items_getEffect_BaoDan,
        &GameLayer::Items_getEffect_HuDun,
        &GameLayer::Items_getEffect_ChongCi,
        &GameLayer::Items_getEffect_YaoXiang,
        &GameLayer::Items_getEffect_JiHuo_max,
        &GameLayer::Items_getEffect_JiHuo,
        &GameLayer::Items_cost_JiHuo_max,
        &GameLayer::Items_cost_JiHuo,
        &GameLayer::Items_cost_BaoDan,
        &GameLayer::Items_cost_HuDun,
        &GameLayer::Items_cost_ChongCi,
        &GameLayer::Items_cost_YaoXiang,
        &GameLayer::Items_cost_ZhanSheng,
    };
    static_assert(sizeof handlers / sizeof handlers[0] == 21, "one handler per notification");
    NotificationCenter* center = NotificationCenter::getInstance();
    const std::vector<const char*>& names = observedNotifications();
    for (std::size_t i = 0; i < names.size(); ++i) {
        Handler handler = handlers[i];
        // The lambda copies the member pointer, so each observer keeps its own handler after the
        // loop variable is gone. It also captures this layer, so the observers must be removed in
        // onExit().
        center->addObserver(this, names[i],
                            [this, handler](Ref* sender) { (this->*handler)(sender); });
    }
    SoundManager::sharedSoundManager()->bg_battle_play();
}

void GameLayer::onExit() {
    // References and observers go first, so that no pause or counter notification reaches this
    // layer while the pools are being emptied.
    forgetRegistration();
    NotificationCenter::getInstance()->removeAllObservers(this);
    // The pools let go of this battle's enemies, bullets and pick-ups; a battle that has
    // already taken the pools over keeps them.
    if (EnemyController::_enemyLayer == this) {
        GameController::clearAll();
    }
    SoundManager::sharedSoundManager()->bg_menustart_play();
    // Undoes the 2D projection set in onEnter(); the two calls must stay a pair, or the next scene
    // would be drawn with the battle's projection.
    Director::getInstance()->setProjection(Director::Projection::_3D);
    Layer::onExit();
}

void GameLayer::update(float dt) {
    // Stands before the pause test, so the skill stock is refreshed even while the battle is
    // paused.
    showSkillStock();
    if (LevelManager::sharedLevelManager()->isPaused) {
        return;
    }
    // Contacts are settled before the level logic runs, so LeveLogic() works with the results of
    // the same frame. _player may be null here; the controller then skips the passes that need a
    // hero.
    GameController::update(dt, _player);
    move_background(dt);
    move_background_level01(dt);
    LeveLogic(dt);
}

// Sends a strip that has sunk below the field to the top of the other one. With a content height
// of 1200, a strip at -3508.5 ends at -1108.5 and is moved; if the other stands at -1108.5, the
// new position is 1291.5. Measuring from the other strip, not from a fixed height, keeps the two
// joined when a step overshoots the edge.
void GameLayer::wrapStrips(Sprite* strips[2]) {
    for (int i = 0; i < 2; ++i) {
        Sprite* strip = strips[i];
        Sprite* other = strips[1 - i];
        if (!strip || !other) {
            continue;
        }
        if (strip->getBoundingBox().getMaxY() <= kFieldBottom) {
            strip->setPositionY(other->getPositionY() + 2 * other->getContentSize().height);
        }
    }
}

// Moves by frame, not by time: dt is ignored, so the speed follows the frame rate.
void GameLayer::move_background(float) {
    int scrollStep = LevelManager::sharedLevelManager()->scrollStep;
    // The division is between integers, so a step of 5 gives 2, not 2.5, and a step of 1 would
    // leave the back strips standing.
    float step = static_cast<float>(scrollStep / 2);
    for (Sprite* strip : _backStrips) {
        if (strip) {
            strip->setPositionY(strip->getPositionY() - step);
        }
    }
    wrapStrips(_backStrips);
    // Grows by the full scroll step, not by the halved one, so _distance runs ahead of the points
    // the back strips have moved. It is counted only here, once per frame.
    _distance += scrollStep;
}

void GameLayer::move_background_level01(float) {
    // Three times the nominal rate of the back strips, which makes the middle layer look nearer.
    // The factor is a float, so odd steps keep their half point.
    float step = LevelManager::sharedLevelManager()->scrollStep * 1.5f;
    for (Sprite* strip : _middleStrips) {
        if (strip) {
            strip->setPositionY(strip->getPositionY() - step);
        }
    }
    wrapStrips(_middleStrips);
}

void GameLayer::actionNodePlay(const std::vector<info_LayersNode_Action>& layers) {
    // The leading :: is needed: without it the name would find this member again and the call
    // would not reach the free function. The result is kept in _actions.
    _actions = ::actionNodePlay(layers);
}

ActionInterval* GameLayer::createWithVector(const std::vector<double>& banks, float duration) {
    return ::createWithVector(banks, duration);
}

// Covers enemies and bosses only; bullets and pick-ups are emptied by BulletController::init(),
// which addHero() calls.
void GameLayer::clearAllVectors() {
    EnemyController::enemies.clear();
    EnemyController::bosses.clear();
}

void GameLayer::updateHeroBlood(Ref*) {
    if (!_heroBar || !_player) {
        return;
    }
    float maxHp = _player->getMaxHp();
    // Health 30 of 120 shows 25 percent. A maximum of zero gives an empty bar instead of a
    // division by zero.
    _heroBar->setPercent(maxHp > 0 ? _player->getHp() / maxHp * 100 : 0);
}

// Does nothing until a boss is set. The badge is fully visible while any health is left and
// vanishes when it reaches zero, so no separate call is needed to hide it.
void GameLayer::updateBossoBlood(Ref*) {
    if (!_boss) {
        return;
    }
    float maxHp = _boss->getMaxHp();
    float percent = maxHp > 0 ? _boss->getHp() / maxHp * 100 : 0;
    if (_bossBadge) {
        _bossBadge->setOpacity(percent > 0 ? 255 : 0);
    }
    if (_bossBar) {
        _bossBar->setPercent(percent);
    }
}

// Enemies that got past count like those shot down, so the bar can fill without every enemy being
// killed. With 12 killed and 6 passed out of 24 it stands at 75 percent.
void GameLayer::updateJinDuBlood(Ref*) {
    LevelManager* lm = LevelManager::sharedLevelManager();
    // A level without counted enemies (missiles only) keeps the bar at 0 rather than NaN.
    float percent = lm->enemyTotal > 0 ? static_cast<float>(lm->killedCount + lm->passedCount) /
                                             static_cast<float>(lm->enemyTotal) * 100
                                       : 0.0f;
    if (_progressBar) {
        _progressBar->setPercent(percent);
    }
    if (_progressMarker) {
        // The marker climbs 2.2 points per percent: 75 percent puts it at 165, a full bar at 220.
        _progressMarker->setPositionY(static_cast<float>(static_cast<double>(percent) * 2.2));
    }
}

// Like the pick-up handlers below, it raises the count before showing it, so the number stays
// right even without a label. One notification stands for one item; the sender is ignored.
void GameLayer::Items_getEffect_shuijing(Ref*) {
    showCounter(_labelShuijing, ++points_shuijing);
}

void GameLayer::Items_getEffect_CaiLiao(Ref*) {
    showCounter(_labelCaiLiao, ++points_cailiao);
}

void GameLayer::Items_getEffect_BaoDan(Ref*) {
    // Adds to the stock that init() loaded: with 3 in stock, the first pick-up shows 4.
    showCounter(_labelBaoDan, ++points_baodan);
}

void GameLayer::Items_getEffect_HuDun(Ref*) {
    showCounter(_labelHuDun, ++points_hudun);
}

void GameLayer::Items_getEffect_ChongCi(Ref*) {
    showCounter(_labelChongCi, ++points_chongci);
}

void GameLayer::Items_getEffect_YaoXiang(Ref*) {
    showCounter(_labelYaoXiang, ++points_yaoxiang);
}

void GameLayer::Items_getEffect_JiHuo_max(Ref*) {
    showCounter(_labelJiHuoMax, ++points_jihuo_max);
}

// Unlike its neighbours it has no counter: the pick-up is passed on at once as kPlayerPlusAttack,
// and this layer keeps no record of it.
void GameLayer::Items_getEffect_JiHuo(Ref*) {
    NotificationCenter::getInstance()->postNotification(kPlayerPlusAttack);
}
