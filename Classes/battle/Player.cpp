/*
 * Builds the hero from its model and table values, then runs its steering, firing, damage, death
 * and revival. init registers the touch listener and the fire timer, which have no effect while
 * _canControl is false. Drags change the position and a roll that update eases back.
 * Notifications, observed between onEnter and onExit, change the fire levels and restart the
 * timer. The caller of hurt answers a fatal hit with boom, whose tumble ends in die; resetplayer
 * then restores health, scale, timer and listener.
 */
#include "battle/Player.h"

#include "battle/BattlePhase.h"
#include "battle/Enemyies.h"
#include "battle/Steering.h"
#include "vocabulary/Notifications.h"

#include "actions/ActionEase.h"
#include "actions/CallFunc.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "base/Random.h"
#include "battle/GameControllers.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/NotificationCenter.h"
#include "core/Scheduler.h"
#include "core/Touch.h"
#include "effects/AttackEffect.h"
#include "effects/Effect.h"
#include "outcome/GameLayerFuhuoLayer.h"
#include "scene/Sprite3D.h"
#include "skills/ZhanShengLayer.h"
#include "sound/SoundManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "storage/LevelRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kShootKey = "shoot";
constexpr float kRadius = 40;
constexpr float kMaxRoll = 75;
// Positions are clamped to plus or minus these halves, so the origin is the middle of a field 1080
// wide and 2217 high.
constexpr float kFieldHalfWidth = 540;
constexpr float kFieldHalfHeight = 1108.5f;
// Caps both the fire level and the fire rate level, and sizes the volley table, so a higher cap
// needs another row there.
constexpr int kMaxFireLevel = 4;

// The volleys hold 3, 4, 4, 6 and 6 shots for levels 0 to 4. The table is built on the first call
// and lives on, so the reference stays valid. The index is not checked here; shoot does that
// first.
const std::vector<VolleyShot>& volleyOf(int fireLevel) {
    static const std::vector<VolleyShot> volleys[kMaxFireLevel + 1] = {
        {{{30, 30}, {30, 1600}, 101}, {{0, 60}, {0, 1600}, 101}, {{-30, 30}, {-30, 1600}, 101}},
        {{{40, 30}, {40, 1600}, 101},
         {{20, 60}, {20, 1600}, 102},
         {{-20, 60}, {-20, 1600}, 102},
         {{-40, 30}, {-40, 1600}, 101}},
        {{{40, 30}, {100, 3200}, 101},
         {{20, 60}, {40, 3200}, 102},
         {{-20, 60}, {-40, 3200}, 102},
         {{-40, 30}, {-100, 3200}, 101}},
        {{{50, 0}, {100, 3200}, 101},
         {{30, 30}, {60, 3200}, 102},
         {{10, 60}, {20, 3200}, 103},
         {{-10, 60}, {-20, 3200}, 103},
         {{-30, 30}, {-60, 3200}, 102},
         {{-50, 0}, {-100, 3200}, 101}},
        {{{60, 0}, {240, 4800}, 103},
         {{40, 45}, {150, 4800}, 103},
         {{15, 90}, {45, 4800}, 103},
         {{-15, 90}, {-45, 4800}, 103},
         {{-40, 45}, {-150, 4800}, 103},
         {{-60, 0}, {-240, 4800}, 103}},
    };
    return volleys[fireLevel];
}

// Table texts are decimal numbers; an empty, non-numeric or non-finite text counts as 0.
double parseNumber(const std::string& text) {
    // strtod yields 0 when it finds no number and ignores trailing text, so "12abc" counts as 12.
    const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

// Row (level - 1) of a table; null for an empty table. A level outside the table (a profile
// ahead of its tables, or a value never written) takes the nearest row, logged, so the hero
// never flies with nothing.
template <class Row>
const Row* rowForLevel(const std::vector<Row>& table, int level, const char* what, int heroId) {
    if (table.empty()) {
        return nullptr;
    }
    const int last = static_cast<int>(table.size());
    if (level < 1 || level > last) {
        // In a table of 10 rows, level 12 becomes 10 and uses row 9, while level 0 becomes 1 and
        // uses row 0.
        const int used = std::max(1, std::min(last, level));
        log("Player: plane %d has %s %d outside its table of %d rows; row %d used", heroId, what,
            level, last, used - 1);
        level = used;
    }
    // Points into the table itself, so it is valid just as long as the table is not changed.
    return &table[static_cast<std::size_t>(level - 1)];
}

// A missing cell counts as level 0, which rowForLevel then raises to the first row.
int storedValue(EncryptValueInt* cell) {
    return cell ? cell->getValue() : 0;
}

bool battlePaused() {
    return LevelManager::sharedLevelManager()->isPaused;
}

void post(const char* name) {
    NotificationCenter::getInstance()->postNotification(name);
}

} // namespace

Player* Player::create(int heroId, int colorType) {
    return createAutoreleased<Player>(heroId, colorType);
}

// The cast also gives null when the registered object is not a Player.
Player* Player::registered() {
    return dynamic_cast<Player*>(LevelManager::sharedLevelManager()->getPlayer());
}

Player::Player(int heroId, int colorType)
    : _heroId(heroId), _colorType(colorType),
      _fireTimer(*this, kShootKey, [this](float dt) { shoot(dt); }) {
    // The hero planes are the enemy models 11 … 19 with the hero colours; no entry: init
    // refuses.
    if (heroId >= 1 && heroId <= 9) {
        // Hero 3 uses model 13. An id outside 1 to 9 skips this, and the empty _modelFile is what
        // makes init refuse.
        Enemyies::modelFilesFor(heroId + 10, colorType, _modelFile, _textureFile);
    }
}

Player::~Player() = default;

bool Player::init() {
    if (!Node::init()) {
        return false;
    }
    if (_modelFile.empty()) {
        log("Player: no plane %d in colour %d", _heroId, _colorType);
        return false;
    }
    // The steps that can refuse the hero come before the listener and the timer, so a failed init
    // leaves neither registered.
    Sprite3D* model = Sprite3D::create(_modelFile, _textureFile);
    if (!model) {
        log("Player: cannot load \"%s\" with \"%s\"", _modelFile.c_str(), _textureFile.c_str());
        return false;
    }
    model->setScale(1.0f);
    model->setRotation3D(Vec3(0, 0, 0));
    UseOutlineEffect(model, 0.02f, Color3B::BLACK);
    addChild(model);
    _model = model;
    _radius = kRadius;

    addHitCircle(Color4F(0.5f, 0, 0, 0.5f));

    computeAttributes();
    _heroState = kalive;
    _alive = true;
    _fireLevel = 0;
    _fireRateLevel = 0;
    _roll = 0;

    installTouchListener();
    start();

    if (_heroId == 5) {
        attachZhanShengBody();
    }
    return true;
}

// Adds each medal bonus to its base value first and multiplies afterwards. Values from an empty
// table stay 0.
void Player::computeAttributes() {
    LevelManager* manager = LevelManager::sharedLevelManager();
    const int level = storedValue(manager->gConfig_returnHeroDengji(_heroId));
    double hp = 0, attack = 0, dodge = 0, reduction = 0;
    if (const hero_properties* row =
            rowForLevel(manager->heroProperties, level, "level", _heroId)) {
        hp = parseNumber(row->HP);
        attack = parseNumber(row->Attack);
        dodge = parseNumber(row->ShanBi);
        reduction = parseNumber(row->JianShang);
    }

    // The tracks map in order to attack, health, dodge rate and damage reduction; the sums below
    // rely on these positions.
    double medal[4] = {0, 0, 0, 0};
    for (int track = 1; track <= 4; ++track) {
        const int grade = storedValue(manager->gConfig_returnHeroXunZhang(_heroId, track));
        if (const hero_xunzhang* row =
                rowForLevel(LevelManager::sharedLevelManager()->medalTable(track), grade,
                            "medal grade", _heroId)) {
            medal[track - 1] = parseNumber(row->Property);
        }
    }

    double barrage = 1.0;
    switch (manager->gConfig_getDanmu_curr()) {
    case 1:
        barrage = 1.5;
        break;
    case 2:
        barrage = 2.0;
        break;
    default:
        break;
    }
    const double armour = manager->gConfig_getHujia_curr() == 2 ? 2.0 : 1.0;

    // Attack 100 with a medal of 20 and barrage 1.5 gives 180. Armour doubles health in the same
    // way, while dodge and reduction are plain sums.
    _attack = static_cast<float>((attack + medal[0]) * barrage);
    _hp = static_cast<float>((hp + medal[1]) * armour);
    _maxHp = _hp;
    _dodgeRate = static_cast<float>(dodge + medal[2]);
    _damageReduction = static_cast<float>(reduction + medal[3]);
}

void Player::attachZhanShengBody() {
    ZhanShengLayer* body = ZhanShengLayer::create();
    // Without the body the model loaded by init stays in place, and _zhanShengBody stays null.
    if (!body) {
        log("Player: hero %d keeps its plain model", _heroId);
        return;
    }
    wearBody(body);
    _zhanShengBody = body;
}

void Player::installTouchListener() {
    // The old listener goes first; two at once would apply each drag twice.
    if (_touchListener) {
        getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
    _touchListener = listenForSteering(this);
}

void Player::removeTouchListener() {
    if (_touchListener) {
        getEventDispatcher()->removeEventListener(_touchListener);
        // Clearing the pointer makes a second call harmless, which matters because boom and then
        // die both call this.
        _touchListener = nullptr;
    }
}

void Player::onEnter() {
    AirCraft::onEnter();
    NotificationCenter* centre = NotificationCenter::getInstance();
    // Pairs each notification with its handler. A new notification needs just a row here, since
    // onExit removes all observers of this object together.
    const struct {
        const char* name;
        void (Player::*handler)(Ref*);
    } observed[] = {
        {kPlayerPlusAttack, &Player::PlusAttack},
        {kPlayerMinusAttack, &Player::MinusAttack},
        {kPlayerPlusAttackMax, &Player::PlusAttack_max},
        {kPlayerPlusAttackSecond, &Player::PlusAttack_second},
        {kPlayerHeroStateKjihuoMax, &Player::HeroState_kjihuo_max},
        {kPlayerHeroStateKalive, &Player::HeroState_kalive},
        {kPlayerHeroStateKprotected, &Player::HeroState_kprotected},
        {kPlayerHeroStateKprotectedFalse, &Player::HeroState_kprotected_false},
        {kPlayerHeroStateKchongci, &Player::HeroState_kchongci},
        {kPlayerHeroStateKchongciFalse, &Player::HeroState_kchongci_false},
    };
    for (const auto& entry : observed) {
        // Copied out of the row because the lambda outlives this local table.
        auto handler = entry.handler;
        centre->addObserver(this, entry.name,
                            [this, handler](Ref* sender) { (this->*handler)(sender); });
    }
}

void Player::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    AirCraft::onExit();
}

// Levels 0 and 1 fire 4 volleys a second, 2 and 3 fire 8, and 4 about 12.
float Player::getFireInterval() const {
    if (_fireRateLevel >= 4) {
        return 0.083f;
    }
    return _fireRateLevel >= 2 ? 0.125f : 0.25f;
}

// The interval is taken at this moment, so a later change of _fireRateLevel needs restartFireTimer
// to show.
void Player::start() {
    _fireTimer.start(getFireInterval());
}

void Player::stop() {
    _fireTimer.stop();
}

void Player::restartFireTimer() {
    stop();
    start();
}

void Player::shoot(float) {
    // Keeps the unchecked index in volleyOf inside its table.
    if (_fireLevel < 0 || _fireLevel > kMaxFireLevel) {
        return;
    }
    // The sound depends on the result, so a volley that was held back stays silent.
    if (fireVolley(_canControl, volleyOf(_fireLevel), getPosition())) {
        SoundManager::sharedSoundManager()->effect_hero_bullet_01();
    }
}

void Player::update(float dt) {
    // The roll decays toward 0, more slowly the steeper it is. With dt 0.01, a roll of 30 is
    // multiplied by 1 - 0.1 * 0.62 = 0.938 and becomes 28.14; at 75 the factor is 0.998.
    _roll *= 1.0f - 10.0f * dt * (1.02f - std::fabs(_roll) / kMaxRoll);
    // A drag can push the roll past the limit, since onTouchMoved does not clamp it.
    _roll = std::max(-kMaxRoll, std::min(kMaxRoll, _roll));
    // The tilt about x uses the absolute roll, so it is the same for both sides: 11.25 degrees at
    // full bank.
    setRotation3D(Vec3(std::fabs(_roll) * 0.15f, _roll, 0));
}

bool Player::onTouchBegan(Touch*, Event*) {
    return _canControl;
}

void Player::onTouchMoved(Touch* touch, Event*) {
    // Movement made during a pause is dropped, not saved up, so the hero does not jump when play
    // resumes.
    if (!_canControl || battlePaused()) {
        return;
    }
    const Vec2 delta = touch->getDelta();
    // The response weakens near the limit: 10 points of drag add 10.2 degrees at roll 0 but 2.2 at
    // roll 60. Dragging back from a steep bank is damped equally.
    _roll += (1.02f - std::fabs(_roll) / kMaxRoll) * delta.x;
    Vec2 next = getPosition() + delta;
    next.x = std::max(-kFieldHalfWidth, std::min(kFieldHalfWidth, next.x));
    next.y = std::max(-kFieldHalfHeight, std::min(kFieldHalfHeight, next.y));
    setPosition(next);
}

void Player::onTouchEnded(Touch*, Event*) {}

bool Player::hurt(float damage) {
    // Health may fall below 0 here; boom and die set it to 0. It is lowered before the
    // notification so that observers read the new value.
    _hp -= damage;
    post(kGameLayerUpdateHeroBlood);
    if (AttackEffect* flash = AttackEffect::create()) {
        flash->showExplosion(Vec2(540, 960));
    }
    return _hp <= 0;
}

void Player::explodeHere() {
    // Falls back to the hero's parent when there is no enemy layer; with neither, no explosion is
    // shown.
    Node* layer = EnemyController::_enemyLayer ? EnemyController::_enemyLayer : getParent();
    if (!layer) {
        return;
    }
    if (Effect* effect = Effect::create()) {
        effect->explode(layer, getPosition());
    }
}

void Player::boom() {
    if (_heroState == kboom || _heroState == kdead) {
        return; // already tumbling or gone: a second fatal hit must not restart the tumble
    }
    _heroState = kboom;
    // Ends the firing and also update, which would otherwise keep overwriting the rotation during
    // the tumble.
    unscheduleAllCallbacks();
    removeTouchListener();
    explodeHere();

    // Three draws in a fixed order, so a replay tumbles the same way.
    const float rx = 360.0f + 600.0f * random::rand01();
    // Each axis turns by 360 to 960 degrees; a draw of 0.5 gives 660.
    const float ry = 360.0f + 600.0f * random::rand01();
    const float rz = 360.0f + 600.0f * random::rand01();
    // Shrinking and turning run together for 2 s, and die follows when both have ended.
    // stopAllActions would cancel that call too.
    runAction(Sequence::create(Spawn::create(EaseSineOut::create(ScaleTo::create(2.0f, 0.3f)),
                                             RotateBy::create(2.0f, Vec3(rx, ry, rz))),
                               CallFunc::create([this] { die(); })));

    _hp = 0;
    post(kGameLayerUpdateHeroBlood);
    post(kEffectJiHuoRemoveEffect);
}

void Player::die() {
    if (_heroState == kdead) {
        return;
    }
    // Reached straight from flight (not through boom), the hero must not keep firing.
    unscheduleAllCallbacks();
    removeTouchListener();
    // Must come before the hero is moved, because the explosion uses its current position.
    explodeHere();
    _heroState = kdead;
    _hp = 0;
    // Lies outside the field on both axes, so the hero is out of view until it is placed again.
    setPosition(Vec2(-1400, -1400));
    SoundManager::sharedSoundManager()->effect_baozha02();
    if (GameLayerFuhuoLayer* offer = GameLayerFuhuoLayer::create(nullptr)) {
        offer->DoModal();
    } else {
        // Without the offer nothing could end the battle: it is lost.
        log("Player: no revive window, the battle is lost");
        LevelManager::sharedLevelManager()->battlePhase = battle_phase::kDefeatDue;
    }
}

void Player::resetplayer() {
    _isDashing = false;
    _isProtected = false;
    post(kEffectJiHuoRemoveEffect);
    post(kEffectProtectRemoveEffect);
    post(kEffectChongCiRemoveEffect);

    SoundManager::sharedSoundManager()->stopalleffects();
    LevelManager* manager = LevelManager::sharedLevelManager();
    manager->setState_JiHuo_False();
    manager->setState_BaoHuQuan_False();

    // The attributes are not computed again; _maxHp still holds the value from init.
    _hp = _maxHp;
    _fireLevel = 0;
    _fireRateLevel = 0;

    // Comes before the scale and rotation are set, or a tumble still running would change them
    // again. The tumble leaves the scale at 0.3.
    stopAllActions();
    setScale(1.0f);
    setRotation3D(Vec3(0, 0, 0));

    // Follows the reset of the levels, so the timer starts at the slowest interval, 0.25 s.
    start();
    // Leaving kdead lets boom and die work again.
    _heroState = kalive;
    installTouchListener();
    post(kGameLayerUpdateHeroBlood);
}

void Player::addHP_YaoXiang() {
    // With a maximum of 1000, health 300 becomes 500 and 900 becomes 1000.
    _hp = std::min(_maxHp, _hp + 0.2f * _maxHp);
    post(kGameLayerUpdateHeroBlood);
    SoundManager::sharedSoundManager()->effect_item_yaoxiang();
}

void Player::PlusAttack(Ref*) {
    // Both levels rise together. Going from 1 to 2 halves the interval from 0.25 to 0.125 s, and
    // from 2 to 3 changes just the volley.
    _fireLevel = std::min(kMaxFireLevel, _fireLevel + 1);
    _fireRateLevel = std::min(kMaxFireLevel, _fireRateLevel + 1);
    // The timer is not restarted in this branch; PlusAttack_max does that.
    if (_fireLevel == kMaxFireLevel) {
        // The skill code answers by raising the hero to full fire power.
        post(kGameLayerItemsCostJiHuo);
        post(kPlayerHeroStateKjihuoMax);
    } else {
        restartFireTimer();
    }
}

void Player::MinusAttack(Ref*) {
    if (_fireLevel == kMaxFireLevel) {
        return; // full fire power only ends when its time runs out
    }
    // Stops at 0, so a further loss at the lowest level just restarts the timer.
    _fireLevel = std::max(0, _fireLevel - 1);
    _fireRateLevel = std::max(0, _fireRateLevel - 1);
    restartFireTimer();
}

void Player::PlusAttack_max(Ref*) {
    post(kSkillButtonCallbackGamelayerJihuoMax);
    // This object observes the name itself, so the post ends in HeroState_kjihuo_max.
    post(kPlayerHeroStateKjihuoMax);
    post(kPlayerLiaojiPlusAttackMax);
    // Set before the restart, so the timer takes the 0.083 s interval.
    _fireLevel = kMaxFireLevel;
    _fireRateLevel = kMaxFireLevel;
    restartFireTimer();
}

void Player::PlusAttack_second(Ref*) {
    // Ignores an end of full power that arrives when the level is no longer 4, for example after
    // resetplayer set it to 0.
    if (_fireLevel != kMaxFireLevel) {
        return;
    }
    post(kPlayerLiaojiPlusAttackSecond);
    // Drops one step, not to the start: the six-shot volley of level 3 every 0.125 s.
    _fireLevel = 3;
    _fireRateLevel = 3;
    restartFireTimer();
}

void Player::HeroState_kjihuo_max(Ref*) {
    // boom and die turn away just kboom and kdead, so a hero in this state can still be destroyed.
    _heroState = kjihuo_max;
}

void Player::HeroState_kalive(Ref*) {
    _heroState = kalive;
}

void Player::HeroState_kprotected(Ref*) {
    // A flag apart from _heroState, so it can hold together with full fire power or a dash.
    _isProtected = true;
}

void Player::HeroState_kprotected_false(Ref*) {
    _isProtected = false;
}

void Player::HeroState_kchongci(Ref*) {
    // Changes neither steering nor firing in this class; other code reads it through isDashing.
    _isDashing = true;
}

void Player::HeroState_kchongci_false(Ref*) {
    _isDashing = false;
}
