/*
 * Plays a running battle by sending touches, one frame at a time. Each frame first checks whether
 * the battle has ended, then stores a snapshot of the field, updates the tallies from the newest
 * one, answers windows, and finally steers and taps skills. Decisions on movement and skills use
 * snapshots at least the reaction time old once the battle has run that long, while hits, deaths
 * and pick-ups are counted from the present state. Steering also records whether its best move
 * still collides, which the skill choice reads straight afterwards. A finished battle is queued
 * until the caller takes it, and can then be turned into a JSON line or a short sentence.
 */
#include "Autopilot.h"

#include "SceneQuery.h"

#include "battle/AirCraft.h"
#include "battle/Bullet.h"
#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/Missile.h"
#include "battle/Player.h"
#include "effects/DaodanWarning.h"
#include "items/Items_BaoDan.h"
#include "items/Items_CaiLiao.h"
#include "items/Items_ChongCi.h"
#include "items/Items_HuDun.h"
#include "items/Items_JiHuo.h"
#include "items/Items_JiHuo_max.h"
#include "items/Items_ShuiJing.h"
#include "items/Items_YaoXiang.h"
#include "outcome/GameLayerFuhuoLayer.h"
#include "shell/ModalLayer.h"
#include "shell/WindowsLayer.h"
#include "skills/SkillButtonBase.h"
#include "storage/DataConfigManager.h"
#include "storage/LevelManager.h"
#include "storage/ProfileKeys.h"
#include "story/GuideLayer.h"
#include "story/XinShouLayer.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "scene/Scene.h"
#include "ui/Helper.h"
#include "ui/LoadingBar.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace engine;

// The position is the skill button's index, so the order must match both the indices passed to
// tapSkill() and the counters in AutopilotBattle::skills.
const char* const kAutopilotSkills[6] = {"firePower", "bomb",     "shield",
                                         "dash",      "medicine", "transformation"};
// The position is the `kind` that look() gives each pick-up list; reordering one without the other
// would report counts under the wrong names.
const char* const kAutopilotPickUps[8] = {"bomb",   "crystal",   "dash",         "material",
                                          "shield", "firePower", "firePowerMax", "medicine"};

namespace {

// The battle layer is tilted by 30 degrees: its y is drawn squeezed by cos 30 about the
// screen's centre (docs/battle.md).
constexpr float kTilt = 0.8660254f;
constexpr float kScreenW = 1080;
constexpr float kScreenH = 1920;
constexpr float kFieldHalfW = 540;
// Half the screen height undone by the tilt: 960 / 0.8660254 is about 1108.5, so this field y
// lands on the screen's upper edge.
constexpr float kFieldHalfH = 1108.5f;
// Where the hero waits when nothing asks it elsewhere: low, with room to dodge downwards.
constexpr float kHomeY = -650;
constexpr float kLowestY = -1000;
constexpr float kHighestY = -150;
// How far ahead the bot looks, and in how many steps.
constexpr float kHorizon = 0.6f;
constexpr int kSteps = 30; // fine enough that no bullet slips between two looks
constexpr float kLongestDodge = 500;
// How much of its own delay the bot makes up for by leading what it sees.
constexpr float kAnticipation = 0.5f;
// steer() starts charging for a bullet at three times this gap, 54 points from touching.
constexpr float kMargin = 18; // points kept clear of a bullet's edge
constexpr float kPickUpReach = 300;
constexpr double kTapPause = 0.4;     // a finger cannot tap faster
constexpr float kLowHealth = 45;      // percent: time for medicine
constexpr float kWindowSettle = 0.6f; // a pop-up's fade-in before it takes a tap

// Field coordinates start at the screen's centre, screen coordinates at its lower left corner. The
// home point (0, -650) becomes (540, 960 - 562.9), about (540, 397).
Vec2 toScreen(const Vec2& field) {
    return Vec2(kScreenW / 2 + field.x, kScreenH / 2 + field.y * kTilt);
}

constexpr float kPickUpRadius = 40;

/// The shown nodes of a live list; `radius` < 0: each node's own collision radius.
template <class T>
void seeAll(const RefVector<T>& list, std::vector<Autopilot::Seen>& out, int kind,
            float radius = -1) {
    for (T* node : list) {
        // A node can still be in its list after it has left the scene or been hidden; such a node
        // is no longer on screen, so the bot must not react to it.
        if (node && node->getParent() && node->isVisible()) {
            out.push_back(
                {node, node->getPosition(), radius < 0 ? node->getRadius() : radius, kind});
        }
    }
}

/// The plane's level as stored. Read from the store itself: the profile's cells draw their
/// mask from the game's random sequence, which the bot must leave alone.
int storedPlaneLevel(int plane) {
    char key[32];
    std::snprintf(key, sizeof key, profile_key::kHeroDengJiFormat, plane);
    // Text that does not start with a number, or a value outside 0 to 1000, counts as level 0.
    // strtol leaves `end` at the start of the text when it found no digits, which tells that case
    // from a stored 0.
    const std::string text = DataConfigManager::sharedDataConfigManager()->loadDataFromSql(key);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && value >= 0 && value <= 1000 ? static_cast<int>(value) : 0;
}

Vec2 centreOf(ui::Widget* widget) {
    const Size& size = widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

} // namespace

// For an unknown name `out` keeps what it held, so a caller must check the result before relying
// on it.
bool autopilotPreset(const std::string& name, AutopilotSkill& out) {
    if (name == "good") {
        out = {"good", 0.12f, 15, 2600};
    } else if (name == "casual") {
        out = {"casual", 0.35f, 70, 1300};
    } else {
        return false;
    }
    return true;
}

// The state advances by a fixed odd step and wraps at 64 bits; the shifts and multiplications
// scramble a copy of it. The next number therefore depends on the state alone, and the same seed
// repeats the same sequence.
std::uint64_t AutopilotRandom::next() {
    std::uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

float AutopilotRandom::signedUnit() {
    // The upper 53 bits fit a double exactly. Dividing by 2^53 gives a value from 0 to just under
    // 1, which is then stretched to start at -1; rounding to float can bring the top end up to 1
    // itself.
    return static_cast<float>(static_cast<double>(next() >> 11) / 9007199254740992.0 * 2 - 1);
}

Autopilot::Autopilot(const AutopilotSkill& skill, int revives, long seed)
    : _skill(skill), _revivesAllowed(revives), _seed(seed),
      _random(static_cast<std::uint64_t>(seed) ^ 0xa5a5f00dULL) {}

Autopilot::~Autopilot() = default;

std::vector<AutopilotBattle> Autopilot::takeFinished() {
    std::vector<AutopilotBattle> out;
    // The swap empties the queue in the same step, so a battle is handed out once.
    out.swap(_finished);
    return out;
}

// Must run once per frame with that frame's time, since `_time` is the clock for the reaction
// delay, the tap pause and the window wait. It keeps running between battles and is not reset.
void Autopilot::afterFrame(float dt) {
    _time += dt;
    GameLayer* battle = GameLayer::running();
    const std::string screen = scenequery::screenClass(Director::getInstance()->getRunningScene());
    if (_inBattle) {
        ++_battle.frames;
        _battle.seconds += dt;
        // The end is checked before anything else, so no snapshot or touch is made for a battle
        // whose result is already on screen.
        if (screen == "GameWinScene") {
            endBattle("won");
            return;
        }
        if (screen == "GameLoseScene") {
            endBattle("lost");
            return;
        }
        // The battle layer may be gone while the fade to the next screen still runs. Waiting for
        // the fade to finish lets the result screen decide between won and lost instead of
        // recording "left".
        if (!battle && screen != "TransitionFade") {
            endBattle("left");
            return;
        }
    }
    if (!battle) {
        return;
    }
    if (!_inBattle) {
        startBattle();
    }
    Player* hero = Player::registered();
    // Stored before anything reads the past: seen() and moving() index into `_snapshots` and need
    // at least one entry.
    _snapshots.push_back(look());
    // Kept: the newest snapshot the delay lets the bot see, and the one before it.
    while (_snapshots.size() > 2 && _snapshots[2].time <= _time - _skill.reaction + 1e-6) {
        _snapshots.pop_front();
    }
    countPickUps(_snapshots.back());
    countHits();
    const int state = hero ? hero->getHeroState() : 0;
    // Counts the change into the state, not the frames spent in it, so one explosion adds one
    // death.
    if (state == Player::kboom && _lastHeroState != Player::kboom) {
        ++_battle.deaths;
    }
    _lastHeroState = state;

    // Comes before the check for flying and pause, because windows must be answered while the hero
    // cannot be steered.
    answerWindows();
    const bool paused = LevelManager::sharedLevelManager()->isPaused;
    // A player takes the plane once it has flown in (it moves by itself until then).
    const bool flying = hero && hero->getCanControl() && hero->getNumberOfRunningActions() == 0;
    // A pause leaves the drag finger where it is; losing control of the plane lifts it, so that
    // steering later begins with a new touch. Past this point `hero` is not null, which steer()
    // relies on.
    if (!flying || paused) {
        if (!flying) {
            lift();
        }
        return;
    }
    steer(dt);
    useSkills();
}

void Autopilot::startBattle() {
    LevelManager* profile = LevelManager::sharedLevelManager();
    _inBattle = true;
    _battle = AutopilotBattle();
    _battle.side = profile->gConfig_getLevelType() == 2;
    _battle.level = _battle.side ? profile->gConfig_getCurrentZhiXianLevel()
                                 : profile->gConfig_getCurrentLevel();
    _battle.hero = profile->gConfig_getCurrHero();
    _battle.heroLevel = storedPlaneLevel(_battle.hero);
    _snapshots.clear();
    _pickUpsLastSeen.clear();
    // Minus one means no reading yet: the first health value then cannot count as a hit, and
    // medicine is not used on an unknown health.
    _lastHealth = -1;
    _lastHeroState = 0;
    _fingerDown = false;
    _windowSeenAt = -1;
    _reviveAsked = false;
    _reviveRefused = false;
    // Zero makes the first steer() of the battle draw a new aim offset.
    _aimRedrawAt = 0;
}

void Autopilot::endBattle(const std::string& result) {
    // The drag is ended while `_fingerDown` still tells that it is held; startBattle() clears that
    // flag without sending a touch.
    lift();
    _battle.result = result;
    _finished.push_back(_battle);
    _inBattle = false;
    _snapshots.clear();
}

Autopilot::Snapshot Autopilot::look() const {
    Snapshot s;
    s.time = _time;
    if (Player* hero = Player::registered()) {
        s.hero = hero->getPosition();
        s.heroRadius = hero->getRadius();
    }
    // Bullets and missiles share one list because steer() dodges both by the same rule. The kinds
    // 1 and 2 for bodies let it prefer a boss as target.
    seeAll(BulletController::enemyBullets, s.bullets, 0);
    seeAll(BulletController::_missilePool, s.bullets, 0);
    seeAll(EnemyController::enemies, s.bodies, 1);
    seeAll(EnemyController::bosses, s.bodies, 2);
    seeAll(EnemyController::_items_BaoDan, s.pickUps, 0, kPickUpRadius);
    seeAll(EnemyController::_items_ShuiJing, s.pickUps, 1, kPickUpRadius);
    seeAll(EnemyController::_items_ChongCi, s.pickUps, 2, kPickUpRadius);
    seeAll(EnemyController::_items_CaiLiao, s.pickUps, 3, kPickUpRadius);
    seeAll(EnemyController::_items_HuDun, s.pickUps, 4, kPickUpRadius);
    seeAll(EnemyController::_items_JiHuo, s.pickUps, 5, kPickUpRadius);
    seeAll(EnemyController::_items_JiHuo_max, s.pickUps, 6, kPickUpRadius);
    seeAll(EnemyController::_items_YaoXiang, s.pickUps, 7, kPickUpRadius);
    if (GameLayer* battle = GameLayer::running()) {
        if (Node* banner = battle->getBannerLayer()) {
            for (Node* child : banner->getChildren()) {
                if (dynamic_cast<DaodanWarning*>(child) && child->isVisible()) {
                    // The banner counts x from the left edge, the field from the middle: a warning
                    // at 270 stands for field column -270.
                    s.missileColumns.push_back(child->getPositionX() - kFieldHalfW);
                }
            }
        }
    }
    return s;
}

std::size_t Autopilot::seenIndex() const {
    // Early in a battle no snapshot is old enough yet; index 0, the oldest, is then used, so the
    // bot reacts sooner than its delay for that short time.
    std::size_t newest = 0;
    for (std::size_t i = 0; i < _snapshots.size(); ++i) {
        if (_snapshots[i].time <= _time - _skill.reaction + 1e-6) {
            newest = i;
        }
    }
    return newest;
}

const Autopilot::Snapshot& Autopilot::seen() const {
    return _snapshots[seenIndex()];
}

void Autopilot::countPickUps(const Snapshot& now) {
    // A pick-up that was within reach of the hero and is gone now was collected.
    std::map<const void*, int> near;
    for (const Seen& item : now.pickUps) {
        // With the pick-up radius of 40 this is the hero's radius plus 100 points, wide enough for
        // an item that is taken between two frames.
        if (item.at.distance(now.hero) < now.heroRadius + item.radius + 60) {
            near[item.id] = item.kind;
        }
    }
    // Compares the items near the hero last frame with all items now, so one that merely drifted
    // out of reach is not counted. A vanished item is missing from the new map too and is counted
    // once.
    for (const auto& [id, kind] : _pickUpsLastSeen) {
        const bool still = std::any_of(now.pickUps.begin(), now.pickUps.end(),
                                       [id = id](const Seen& s) { return s.id == id; });
        if (!still) {
            ++_battle.pickUps[static_cast<std::size_t>(kind)];
        }
    }
    _pickUpsLastSeen = std::move(near);
}

void Autopilot::countHits() {
    GameLayer* battle = GameLayer::running();
    ui::Widget* root = battle ? battle->getControlLayout() : nullptr;
    auto* bar =
        root
            ? dynamic_cast<ui::LoadingBar*>(ui::Helper::seekWidgetByName(root, "ProgressBar_blood"))
            : nullptr;
    if (!bar) {
        return;
    }
    const float health = bar->getPercent();
    // However large the drop, one frame adds at most one hit. The 0.01 percent tolerance ignores
    // rounding in the bar. The stored reading also decides in useSkills() when medicine is due.
    if (_lastHealth >= 0 && health < _lastHealth - 0.01f) {
        ++_battle.hits;
    }
    _lastHealth = health;
}

// `list` chooses which of the snapshot's lists to follow. A thing without a match in the earlier
// snapshot, such as a bullet just fired, is treated as standing still.
std::vector<Autopilot::Moving> Autopilot::moving(const std::vector<Seen> Snapshot::*list) const {
    // Motion from the newest snapshot the delay lets the bot see and the one before it.
    const std::size_t newest = seenIndex();
    const Snapshot& last = _snapshots[newest];
    const Snapshot* before = newest > 0 ? &_snapshots[newest - 1] : nullptr;
    const float age = static_cast<float>(_time - last.time);
    std::vector<Moving> out;
    for (const Seen& s : last.*list) {
        Vec2 velocity;
        if (before) {
            for (const Seen& b : before->*list) {
                if (b.id == s.id) {
                    const double dt = last.time - before->time;
                    if (dt > 1e-6) {
                        velocity = (s.at - b.at) * static_cast<float>(1.0 / dt);
                    }
                    break;
                }
            }
        }
        // Seen `age` ago; a player allows for part of that, and the rest is what the delay
        // costs.
        out.push_back({s.at + velocity * (age * kAnticipation), velocity, s.radius, s.kind});
    }
    return out;
}

// Scores a set of possible destinations against the predicted motion of everything seen, then
// moves the finger one frame's worth towards the cheapest. It starts afresh each frame, so a move
// is dropped as soon as a better one appears. Needs a hero and a stored snapshot.
void Autopilot::steer(float dt) {
    Player* hero = Player::registered();
    const Vec2 at = hero->getPosition();
    const float radius = hero->getRadius();
    const std::vector<Moving> bullets = moving(&Snapshot::bullets);
    const std::vector<Moving> bodies = moving(&Snapshot::bodies);
    const std::vector<Moving> pickUps = moving(&Snapshot::pickUps);
    const std::vector<float>& columns = seen().missileColumns;

    if (_time >= _aimRedrawAt) {
        _aimOffset = Vec2(_random.signedUnit(), _random.signedUnit() * 0.5f) * _skill.aimError;
        // The random part runs from 0 to 1.6, so an offset lasts 0.8 to 2.4 seconds. Drawing it
        // each frame would make the plane tremble instead of lining up slightly wrong.
        _aimRedrawAt = _time + 0.8 + 0.8 * (_random.signedUnit() + 1);
    }

    // The aim: under the lowest boss, else the enemy nearest above the hero's column.
    Vec2 goal(0, kHomeY);
    const Moving* target = nullptr;
    for (const Moving& body : bodies) {
        // Bodies less than 100 points above the hero or outside the field's width are no use as
        // targets; they still count as dangers below.
        if (body.at.y < at.y + 100 || std::fabs(body.at.x) > kFieldHalfW) {
            continue;
        }
        // A boss replaces an ordinary enemy whatever its column; between two of the same kind the
        // one nearer to the hero's column wins.
        if (!target || (body.kind == 2 && target->kind != 2) ||
            (body.kind == target->kind &&
             std::fabs(body.at.x - at.x) < std::fabs(target->at.x - at.x))) {
            target = &body;
        }
    }
    if (target) {
        goal.x = target->at.x;
    }
    // A pick-up close by is worth a detour.
    for (const Moving& item : pickUps) {
        // The first match in list order is taken, not the nearest, and it replaces the target's
        // column altogether.
        if (item.at.distance(at) < kPickUpReach && item.at.y > kLowestY) {
            goal = item.at;
            break;
        }
    }
    goal += _aimOffset;
    // Clamped after the offset is added, so an aiming error cannot send the goal out of the
    // allowed area.
    goal.x = std::clamp(goal.x, -kFieldHalfW + 60, kFieldHalfW - 60);
    goal.y = std::clamp(goal.y, kLowestY, kHighestY);

    // Candidate moves: stay, or head somewhere at full or half finger speed.
    // No dodge needs more than this; beyond it the bot only chases the goal.
    const float reach = std::min(_skill.fingerSpeed * kHorizon, kLongestDodge);
    std::vector<Vec2> candidates{at};
    for (int d = 0; d < 16; ++d) {
        const float a = static_cast<float>(d) * 3.14159265f / 8;
        // Sixteen directions, 22.5 degrees apart, at four distances: with a reach of 500 these are
        // 50, 125, 250 and 500 points. Short moves matter for slipping between bullets.
        for (float part : {0.1f, 0.25f, 0.5f, 1.0f}) {
            candidates.push_back(at + Vec2(std::cos(a), std::sin(a)) * (reach * part));
        }
    }
    Vec2 toGoal = goal - at;
    if (toGoal.length() > reach) {
        toGoal = toGoal.getNormalized() * reach;
    }
    // The goal itself, or the furthest point towards it, is also a candidate; otherwise the hero
    // could only come near it along the sixteen directions.
    candidates.push_back(at + toGoal);

    float bestCost = 1e30f;
    Vec2 best = at;
    bool bestHits = false;
    for (Vec2 c : candidates) {
        c.x = std::clamp(c.x, -kFieldHalfW + 30, kFieldHalfW - 30);
        c.y = std::clamp(c.y, -kFieldHalfH + 60, kHighestY + 200);
        float danger = 0;
        bool hits = false;
        const Vec2 path = c - at;
        const float length = path.length();
        // Walks through the next 0.6 s in steps of 0.02 s, with the hero travelling at finger
        // speed and then waiting at the destination. At 2600 points per second a 125-point move is
        // at 52, 104 and then 125 points. This catches a move that ends well but crosses a bullet
        // on the way.
        for (int step = 1; step <= kSteps; ++step) {
            const float t = kHorizon * static_cast<float>(step) / kSteps;
            const float moved = std::min(length, _skill.fingerSpeed * t);
            const Vec2 p = length > 0 ? at + path * (moved / length) : at;
            const float weight = 1.5f - t / kHorizon; // the nearer in time, the worse
            for (const Moving& b : bullets) {
                // The gap between the two edges; below zero the circles overlap.
                const float d = (b.at + b.velocity * t).distance(p) - b.radius - radius;
                if (d < 0) {
                    hits = true;
                    danger += 40 * weight;
                } else if (d < kMargin * 3) {
                    danger += (1 - d / (kMargin * 3)) * 15 * weight;
                }
            }
            for (const Moving& b : bodies) {
                const float d = (b.at + b.velocity * t).distance(p) - b.radius - radius;
                // Bodies get a wider berth and ten times the bullet's price, so squeezing past a
                // bullet is preferred to ramming a plane.
                if (d < 20) {
                    hits = true;
                    danger += 400 * weight;
                } else if (d < 120) {
                    danger += (1 - d / 120) * 30 * weight;
                }
            }
            // A missile warning makes its column expensive but does not set `hits`, so it alone
            // does not call for the shield.
            for (float x : columns) {
                if (std::fabs(p.x - x) < radius + 50) {
                    danger += 20 * weight;
                }
            }
        }
        // Distance only decides between moves of similar danger: a bullet overlap in the very last
        // step costs 40 * 0.5 = 20, as much as 1000 points of distance to the goal.
        const float cost = danger + c.distance(goal) * 0.02f;
        // Staying put is the first candidate and the comparison is strict, so a tie does not cause
        // a needless move.
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
            bestHits = hits;
        }
    }
    _threatened = bestHits;

    // The finger goes down on the hero (away from the buttons) and moves by what the hero
    // should move this frame.
    Vec2 step = best - at;
    const float most = _skill.fingerSpeed * dt;
    if (step.length() > most) {
        step = step.getNormalized() * most;
    }
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    const Vec2 next = _finger + step;
    // Close to the screen's edge the drag has no room left, so the finger is lifted and put down
    // afresh near the plane.
    const bool offScreen =
        next.x < 40 || next.x > kScreenW - 40 || next.y < 40 || next.y > kScreenH - 40;
    if (!_fingerDown || offScreen) {
        lift();
        // At the home point this gives y = 397 + 220 = 617, just above the lower limit set below.
        _finger = toScreen(at) + Vec2(0, 220); // above the plane, clear of the bottom buttons
        _finger.x = std::clamp(_finger.x, 200.0f, kScreenW - 200);
        _finger.y = std::clamp(_finger.y, 600.0f, kScreenH - 400);
        // A finger put down on a skill button would press it instead of holding the plane.
        if (GameLayer* battle = GameLayer::running()) {
            for (int i = 0; i < 6; ++i) {
                SkillButtonBase* button = battle->getSkillButton(i);
                if (button && button->getMenuItem() &&
                    button->screenCentre().distance(_finger) < 160) {
                    // Moving up by twice the checked distance of 160 takes the finger clear of
                    // that button, up to the upper limit.
                    _finger.y = std::min(_finger.y + 320, kScreenH - 400);
                }
            }
        }
        input->dispatchTouchBegan(kDragFinger, _finger);
        _fingerDown = true;
        // This frame only places the finger; the dragging starts with the next one.
        return;
    }
    if (step.length() > 0.01f) {
        _finger = next;
        input->dispatchTouchMoved(kDragFinger, _finger);
    }
}

// Does nothing when the finger is already up, so callers need not check and each end of a touch
// follows a start.
void Autopilot::lift() {
    if (_fingerDown) {
        Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(kDragFinger, _finger);
        _fingerDown = false;
    }
}

// Skill buttons and windows share this one pause. False means that no touch was sent and the
// caller may try again in a later frame.
bool Autopilot::tapAt(const Vec2& screen) {
    if (_time < _nextTapAt) {
        return false;
    }
    Director::getInstance()->getEventDispatcher()->dispatchTap(kTapFinger, screen);
    _nextTapAt = _time + kTapPause;
    return true;
}

bool Autopilot::tapSkill(int index) {
    GameLayer* battle = GameLayer::running();
    SkillButtonBase* button = battle ? battle->getSkillButton(index) : nullptr;
    // What a player sees: the button shown, its face bright (not cooling down, not darkened
    // for want of the item).
    if (!button || !scenequery::isShown(button) || button->isCoolingDown() ||
        (index != 5 && button->isOutOfStock()) || !button->getMenuItem()) {
        return false;
    }
    if (!tapAt(button->screenCentre())) {
        return false;
    }
    // The button was not cooling before the tap, so cooling now shows that the skill went off. A
    // tap without effect is not counted, yet true is returned because the tap pause has been used
    // up.
    if (button->isCoolingDown()) {
        ++_battle.skills[static_cast<std::size_t>(index)];
    }
    return true;
}

// Tries at most one successful tap per call, most urgent first: medicine, shield, bomb,
// transformation, fire power. A button that cannot be pressed lets the next rule have its turn.
// Bullets and bodies are seen with the delay, while health and `_threatened` are current.
void Autopilot::useSkills() {
    if (_time < _nextTapAt) {
        return;
    }
    const Snapshot& s = seen();
    const float health = _lastHealth;
    int nearBullets = 0;
    for (const Seen& b : s.bullets) {
        if (b.at.distance(s.hero) < 450) {
            ++nearBullets;
        }
    }
    const bool boss =
        std::any_of(s.bodies.begin(), s.bodies.end(), [](const Seen& b) { return b.kind == 2; });
    const int enemies = static_cast<int>(s.bodies.size());
    Player* hero = Player::registered();
    const bool covered = hero && (hero->isProtected() || hero->isDashing());

    if (health >= 0 && health < kLowHealth && tapSkill(4)) {
        return;
    }
    if (_threatened && !covered && tapSkill(2)) {
        return;
    }
    // Fourteen bullets within 450 points justify a bomb; with a boss in view six are enough.
    if ((nearBullets >= 14 || (boss && nearBullets >= 6)) && tapSkill(1)) {
        return;
    }
    if ((boss || enemies >= 3) && tapSkill(5)) {
        return;
    }
    if ((enemies >= 5 || boss) && tapSkill(0)) {
        return;
    }
}

// Works over many frames: it notes when a window appears, waits, taps, and later sees from the
// window's absence that a revive went through.
void Autopilot::answerWindows() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return;
    }
    Node* offer = scene->getChildByName("GameLayerFuhuoLayer");
    ModalLayer* front = ModalLayer::topModal();
    Node* highlight = scene->findDescendantByName(GuideLayer::kName);
    Node* talk = scene->findDescendantByName(XinShouLayer::kName);
    const bool window = offer || talk || (highlight && highlight->isVisible());
    if (!window) {
        // A revive is counted when the offer has closed after the tap, not at the tap itself,
        // since the tap may be refused for lack of crystals.
        if (_reviveAsked) {
            ++_battle.revives;
            _reviveAsked = false;
        }
        _windowSeenAt = -1;
        return;
    }
    if (_windowSeenAt < 0) {
        _windowSeenAt = _time;
    }
    // With the "good" preset the first tap comes 0.12 + 0.6 = 0.72 s after the window appeared.
    // The time is reset only when no window is left, so one directly following another does not
    // wait again.
    if (_time < _windowSeenAt + _skill.reaction + kWindowSettle) {
        return;
    }
    if (offer) {
        auto* battleWindow = dynamic_cast<GameLayerFuhuoLayer*>(offer);
        if (battleWindow && battleWindow->isAnswered()) {
            return;
        }
        // Not enough crystals: the notice in front; the bot gives up as a player would.
        const bool refused = dynamic_cast<WindowsLayer*>(front) != nullptr;
        if (refused) {
            if (ui::Widget* ok =
                    ui::Helper::seekWidgetByName(static_cast<Node*>(front), "Button_ok")) {
                tapAt(centreOf(ok));
            }
            // Set even if the tap pause held the tap back; the notice is then still in front and
            // is tapped in a later frame. From here on the offer is answered with "Button_back".
            _reviveRefused = true; // no more asking this battle
            _reviveAsked = false;
            return;
        }
        const bool revive = _battle.revives < _revivesAllowed && !_reviveRefused;
        if (_reviveAsked) {
            return; // the revive is on its way
        }
        if (ui::Widget* button =
                ui::Helper::seekWidgetByName(offer, revive ? "Button_on" : "Button_back")) {
            // The order matters: the tap is sent for either button, and only a tap that went out
            // on the revive button marks the revive as asked.
            if (scenequery::isShown(button) && tapAt(centreOf(button)) && revive) {
                _reviveAsked = true;
            }
        }
        return;
    }
    // While a talk is showing it takes the tap, even if a highlight is visible behind it.
    if (highlight && highlight->isVisible() && !talk) {
        auto* guide = dynamic_cast<GuideLayer*>(highlight);
        if (guide) {
            const Rect& r = guide->getRect();
            tapAt(Vec2(r.getMidX(), r.getMidY()));
        }
        return;
    }
    if (talk) {
        tapAt(Vec2(540, 1200)); // hurries the talk on
    }
}

std::string Autopilot::reportLine(const AutopilotBattle& b) const {
    Json::Value line(Json::objectValue);
    line["level"] = b.level;
    line["kind"] = b.side ? "side" : "main";
    line["result"] = b.result;
    // The cast picks a definite JSON integer type, as a plain `long` does not match one on every
    // platform.
    line["frames"] = static_cast<Json::Int64>(b.frames);
    // Rounded to hundredths: 61.437 becomes 61.44.
    line["seconds"] = std::round(b.seconds * 100) / 100;
    line["deaths"] = b.deaths;
    line["revives"] = b.revives;
    line["hits"] = b.hits;
    Json::Value skills(Json::objectValue);
    for (std::size_t i = 0; i < b.skills.size(); ++i) {
        skills[kAutopilotSkills[i]] = b.skills[i];
    }
    line["skills"] = skills;
    Json::Value pickUps(Json::objectValue);
    for (std::size_t i = 0; i < b.pickUps.size(); ++i) {
        pickUps[kAutopilotPickUps[i]] = b.pickUps[i];
    }
    line["pickUps"] = pickUps;
    Json::Value plane(Json::objectValue);
    plane["hero"] = b.hero;
    plane["level"] = b.heroLevel;
    line["plane"] = plane;
    Json::Value skill(Json::objectValue);
    skill["preset"] = _skill.preset;
    skill["reaction"] = _skill.reaction;
    skill["aimError"] = _skill.aimError;
    skill["fingerSpeed"] = _skill.fingerSpeed;
    skill["revives"] = _revivesAllowed;
    line["skill"] = skill;
    line["seed"] = static_cast<Json::Int64>(_seed);
    Json::StreamWriterBuilder writer;
    // An empty indentation makes the writer put the whole object on one line, which the report's
    // one-line-per-battle form depends on.
    writer["indentation"] = "";
    // Six significant digits keep float settings readable: 0.12f is written as 0.12 and not with
    // its binary rounding error.
    writer["precision"] = 6;
    return Json::writeString(writer, line);
}

std::string Autopilot::summary(const AutopilotBattle& b) {
    char text[160];
    // A count of one drops the plural: "1 death", but "0 deaths". Text beyond the buffer is cut
    // off by snprintf.
    std::snprintf(text, sizeof text, "%slevel %d %s in %.1f s, %d death%s, %d revive%s",
                  b.side ? "side " : "", b.level, b.result.c_str(), b.seconds, b.deaths,
                  b.deaths == 1 ? "" : "s", b.revives, b.revives == 1 ? "" : "s");
    return text;
}

bool appendAutopilotReport(const std::string& path, const std::string& line) {
    // Append mode keeps earlier battles, and binary mode keeps the line break a single character
    // on Windows too.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        return false;
    }
    const bool written = std::fputs((line + "\n").c_str(), file) >= 0;
    // fclose stands first so that the file is closed even after a failed write. It also flushes
    // the buffer, so a full disk may show up only here.
    return std::fclose(file) == 0 && written;
}
