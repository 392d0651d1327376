// The level timeline of the battle layer: waves, placements, missiles and the boss warning.
#include "battle/BattlePhase.h"
#include "battle/BattleZOrder.h"
#include "battle/GameLayer.h"
#include "vocabulary/Notifications.h"

#include "battle/AIActionManager.h"
#include "battle/AIBulletManager.h"
#include "battle/Bosses.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "effects/DaodanWarning.h"
#include "effects/UIEffectLayer.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"

#include "actions/Action.h"
#include "actions/RepeatForever.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "core/NotificationCenter.h"
#include "ui/Widget.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>

using namespace engine;

namespace {
// Height at which enemies and bosses enter. The battle layer's origin is the middle of the screen,
// so this is measured upwards from there.
constexpr float kFieldTop = 1108.5f;
constexpr float kMissileTop = 1060.0f;
// The enemyID that makes a placement a missile, in either kind of wave. configDaodan also gives it
// to the finished missile as its model id.
constexpr int kMissileId = 99;
// In a boss wave, ids from here on are bosses, and the rest above 0 gives the boss type: id 52
// becomes Bosses type 2.
constexpr int kFirstBossId = 50;

// Placement texts come from outside: anything that is not a finite number reads as 0, and
// whole numbers are clamped to the int range, so no text can give a position that never
// leaves the field.
double decimal(const std::string& text) {
    // strtod reads as far as the text makes sense: "12abc" gives 12 and a text without digits
    // gives 0. "inf", "nan" and values too large for a double fail the finite test and become 0.
    double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

float number(const std::string& text) {
    return static_cast<float>(decimal(text));
}

int integer(const std::string& text) {
    // Where long has 64 bits, "3000000000" is read in full and clamped to 2147483647. A fraction
    // is cut off, so "2.7" gives 2.
    long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

/// Placement x (0 … 128 across the screen) in battle-layer points.
float columnX(const info_objectsNode& placement) {
    // The factor is 1080 / 128: x 0 gives -540 at the left edge, 64 gives 0 in the middle and 128
    // gives 540 at the right edge.
    return static_cast<float>(decimal(placement.x) * 8.4375 - 540);
}

/// The first pending placement, taken off `pending`, once `scrolled` (the distance flown in
/// the wave) passes its y; the dash brings placements in twice as soon.
std::optional<info_objectsNode> takeDue(const info_objectsNode& placement,
                                        std::deque<info_objectsNode>& pending, int scrolled) {
    // A placement with y 100 is due after 500 points of flight, or after 250 during a dash. The
    // comparison below is strict, so at exactly 500 it still waits.
    float factor = LevelManager::sharedLevelManager()->dashActive ? 2.5f : 5.0f;
    if (!(static_cast<float>(integer(placement.y)) * factor < static_cast<float>(scrolled))) {
        return std::nullopt;
    }
    // Copied: the reference may point into the pending list, which is popped here.
    info_objectsNode due = placement;
    pending.pop_front();
    return due;
}

/// The placement in words for a log line.
std::string describe(const info_objectsNode& placement) {
    return "enemyID '" + placement.enemyID + "' colour '" + placement.enemyColor + "' AIAction '" +
           placement.AIAction + "' BulletAction '" + placement.BulletAction + "' at (" +
           placement.x + ", " + placement.y + ")";
}

} // namespace

// Side levels, type 2, have their own series of files. Numbers are padded to two digits, so level
// 7 gives wav07.json, and longer numbers are not cut. The buffer has room for the long prefix with
// any int.
std::string GameLayer::levelFileName() {
    LevelManager* lm = LevelManager::sharedLevelManager();
    char name[40];
    if (lm->gConfig_getLevelType() == 2) {
        std::snprintf(name, sizeof name, "zhixianwav%02d.json",
                      lm->gConfig_getCurrentZhiXianLevel());
    } else {
        std::snprintf(name, sizeof name, "wav%02d.json", lm->gConfig_getCurrentLevel());
    }
    return name;
}

bool GameLayer::hasPlacements(const std::vector<info_LayersNode>& waves) {
    return std::any_of(waves.begin(), waves.end(), [](const info_LayersNode& wave) {
        int kind = integer(wave.name);
        // The same two kinds that waveNodePlay accepts. A wave of another kind is never played, so
        // its objects do not make a level playable.
        return (kind == 1 || kind == 2) && !wave.objects.empty();
    });
}

// Runs one step of the battle's phase per call. kNextWave loads a wave, which leads to kEnemyWave
// or, through the warning, to kBossWave; playWave goes back to kNextWave once the wave is over.
// After the last wave comes kVictoryDue. Phases with a one-time action set kIdle first, so the
// next call does not repeat it.
void GameLayer::LeveLogic(float) {
    if (_unplayable) {
        // Cleared before leaving, so a further call does not leave a second time.
        _unplayable = false;
        leaveWithoutReward();
        return;
    }
    LevelManager* lm = LevelManager::sharedLevelManager();
    switch (lm->battlePhase) {
    case battle_phase::kNextWave: {
        // Cast before subtracting: a level without waves gives -1, where the unsigned size would
        // wrap round to a huge number.
        int last = static_cast<int>(lm->layers.size()) - 1;
        if (_waveIndex >= last) {
            lm->battlePhase = battle_phase::kVictoryDue;
            break;
        }
        ++_waveIndex;
        // Back to the base, so the distance flown in the new wave, which decides when placements
        // are due, starts from 0.
        _distance = _waveBaseDistance;
        waveNodePlay(lm->layers, _waveIndex);
        if (lm->gConfig_getNewuserguideType() == 1) {
            // The first-play tutorial introduces one skill button per wave.
            struct Step {
                int wave;
                int step;
                float delay;
            };
            // Wave index, guide step, delay: reaching wave 1 queues step 2 after a delay of 5.
            // Wave 0 has no entry here.
            static const Step steps[] = {{1, 2, 5}, {2, 3, 3}, {3, 4, 5}, {4, 5, 5}};
            for (const Step& step : steps) {
                if (step.wave == _waveIndex) {
                    // Copied, so that the delayed lambda holds the number itself and not a
                    // reference into this loop.
                    int which = step.step;
                    scheduleOnce([this, which](float) { queueGuideStep(which); }, step.delay,
                                 guideStepKey(which));
                }
            }
        }
        break;
    }
    case battle_phase::kEnemyWave:
        playWave(false);
        break;
    case battle_phase::kBossWave:
        playWave(true);
        break;
    case battle_phase::kBossWarningDue:
        // Set before the call, because bossWarning may itself set kBossWave when its overlay
        // fails. The other way round, that phase would be overwritten and the boss would not come.
        lm->battlePhase = battle_phase::kIdle;
        bossWarning();
        break;
    case battle_phase::kVictoryDue:
        lm->battlePhase = battle_phase::kIdle;
        if (_placementsFlown == 0) {
            // Every placement was skipped: as free a win as a level without placements.
            log("GameLayer: %s: no placement could be built; the battle ends without reward",
                levelFileName().c_str());
            leaveWithoutReward();
            break;
        }
        NotificationCenter::getInstance()->postNotification(kPlayerHeroStateKprotected);
        winAction();
        break;
    case battle_phase::kDefeatDue:
        lm->battlePhase = battle_phase::kIdle;
        loseAction();
        break;
    default:
        break;
    }
}

void GameLayer::waveNodePlay(const std::vector<info_LayersNode>& waves, int index) {
    if (index < 0 || index >= static_cast<int>(waves.size())) {
        return;
    }
    const info_LayersNode& wave = waves[index];
    int kind = integer(wave.name);
    // Other kinds leave the phase at kNextWave, so the next call of LeveLogic moves on to the
    // following wave.
    if (kind != 1 && kind != 2) {
        return;
    }
    LevelManager::sharedLevelManager()->battlePhase =
        kind == 1 ? battle_phase::kEnemyWave : battle_phase::kBossWarningDue;
    // Replaces whatever was pending. It is a copy, so takeDue can pop entries while the loaded
    // level stays whole.
    _pendingPlacements.assign(wave.objects.begin(), wave.objects.end());
}

// Brings in at most one placement per call, and only the first in the list is looked at, so a
// later one with a smaller y waits its turn. The wave ends when nothing is pending and its live
// list is empty. In a boss wave that is the boss list alone; ordinary enemies still flying do not
// hold it up.
void GameLayer::playWave(bool bossWave) {
    const RefVector<AirCraft>& live = bossWave ? EnemyController::bosses : EnemyController::enemies;
    if (!_pendingPlacements.empty()) {
        if (bossWave) {
            addBoss(_pendingPlacements.front());
        } else {
            addEnemy(_pendingPlacements.front());
        }
    } else if (live.empty()) {
        LevelManager::sharedLevelManager()->battlePhase = battle_phase::kNextWave;
    }
}

void GameLayer::addEnemy(const info_objectsNode& placement) {
    if (auto due = takeDue(placement, _pendingPlacements, _distance - _waveBaseDistance)) {
        spawnPlacement(*due, false);
    }
}

void GameLayer::addBoss(const info_objectsNode& placement) {
    if (auto due = takeDue(placement, _pendingPlacements, _distance - _waveBaseDistance)) {
        spawnPlacement(*due, true);
    }
}

void GameLayer::spawnPlacement(const info_objectsNode& placement, bool bossWave) {
    int id = integer(placement.enemyID);
    bool made = true;
    // Missiles are sorted out first, as their id 99 would otherwise count as a boss in a boss
    // wave. There id 30 is an ordinary enemy and id 52 a boss, while an enemy wave treats every id
    // but 99 as ordinary.
    if (id == kMissileId) {
        addDaodan(placement);
    } else if (!bossWave || id < kFirstBossId) {
        made = spawnOrdinary(placement);
    } else {
        made = spawnBoss(placement);
    }
    if (!made) {
        skipPlacement(placement, "cannot be built");
    }
}

void GameLayer::skipPlacement(const info_objectsNode& placement, const char* why) {
    log("GameLayer: %s: placement %s %s; skipped", levelFileName().c_str(),
        describe(placement).c_str(), why);
    LevelManager* lm = LevelManager::sharedLevelManager();
    // Raised before updateJinDuBlood is called, so that the update already includes the skipped
    // placement.
    ++lm->passedCount;
    updateJinDuBlood(nullptr);
}

bool GameLayer::spawnOrdinary(const info_objectsNode& placement) {
    LevelManager* lm = LevelManager::sharedLevelManager();
    // Movements are numbered from 1 in the placement: "1" picks _actions[0]. An empty or
    // unreadable text reads as 0, becomes -1 and is refused below.
    int movement = integer(placement.AIAction) - 1;
    if (movement < 0 || movement >= static_cast<int>(_actions.size())) {
        // Without its path the enemy would sit at the top edge and hold the wave for ever.
        log("GameLayer: %s: no movement %s", levelFileName().c_str(), placement.AIAction.c_str());
        return false;
    }
    Enemyies* enemy =
        EnemyController::spawnEnemy(integer(placement.enemyID), integer(placement.enemyColor));
    if (!enemy) {
        return false;
    }
    enemy->setPosition(columnX(placement), kFieldTop);
    enemy->setAttack(number(placement.Attack));
    enemy->setHp(number(placement.Health));
    enemy->setItemType(integer(placement.ItemsGrade));
    enemy->setBulletType(integer(placement.distance));
    // Counted only once the enemy exists. If this is still 0 at the end of the level, LeveLogic
    // ends the battle without reward.
    ++_placementsFlown;
    // A clone, because the movement in _actions is kept for further placements and several craft
    // may fly it at the same time.
    enemy->runAction(_actions.at(movement)->clone());

    // Also numbered from 1, but a bad number is milder than a bad movement: the enemy still flies
    // and leaves, so it is kept.
    int pattern = integer(placement.BulletAction) - 1;
    if (pattern >= 0 && pattern < static_cast<int>(lm->bulletLayers.size())) {
        AIBulletManager* shooter = AIBulletManager::create(enemy);
        enemy->runAction(Spawn::create(shooter->fireAction(lm->bulletLayers[pattern])));
    } else {
        log("GameLayer: %s: placement %s has no bullet pattern; it flies without firing",
            levelFileName().c_str(), describe(placement).c_str());
    }
    return true;
}

bool GameLayer::spawnBoss(const info_objectsNode& placement) {
    LevelManager* lm = LevelManager::sharedLevelManager();
    int movement = integer(placement.AIAction) - 1;
    if (movement < 0 || movement >= static_cast<int>(_actions.size())) {
        log("GameLayer: %s: no movement %s", levelFileName().c_str(), placement.AIAction.c_str());
        return false;
    }
    Bosses* boss =
        Bosses::create(integer(placement.enemyID) - kFirstBossId, integer(placement.enemyColor));
    if (!boss) {
        return false;
    }
    // Bosses enter in the middle; the placement's x is not used.
    boss->setPosition(0, kFieldTop);
    boss->setAttack(number(placement.Attack));
    boss->setHp(number(placement.Health));
    // Same value as the health, so the boss starts at full strength.
    boss->setMaxHp(number(placement.Health));
    boss->setBulletType(integer(placement.distance));
    Node* layer = EnemyController::_enemyLayer ? EnemyController::_enemyLayer : this;
    layer->addChild(boss);
    // playWave ends a boss wave when this list is empty and nothing is pending, so a boss must be
    // in it as soon as it is made.
    EnemyController::bosses.pushBack(boss);
    _boss = boss;
    boss->runAction(_actions.at(movement)->clone());

    ++_placementsFlown;
    // Used as the index directly, so "0" is the first pattern here, whereas spawnOrdinary counts
    // from 1.
    int pattern = integer(placement.BulletAction);
    if (pattern >= 0 && pattern < static_cast<int>(lm->bulletLayers.size())) {
        FiniteTimeAction* fire =
            AIBulletManager::create(boss)->fireAction(lm->bulletLayers[pattern]);
        // An action that is not an ActionInterval gives null here and takes the fire-once branch,
        // like one with a duration of 0.
        auto* timed = dynamic_cast<ActionInterval*>(fire);
        if (timed && timed->getDuration() > 0) {
            boss->runAction(RepeatForever::create(timed));
        } else {
            // Repeating a pattern that takes no time would never let the frame end.
            log("GameLayer: %s: bullet pattern %d takes no time; the boss fires it once",
                levelFileName().c_str(), pattern);
            boss->runAction(fire);
        }
    } else {
        log("GameLayer: %s: placement %s has no bullet pattern; the boss flies without firing",
            levelFileName().c_str(), describe(placement).c_str());
    }
    return true;
}

void GameLayer::addDaodan(const info_objectsNode& placement) {
    // Counted when the warning starts, before the missile itself exists. The method reports no
    // failure, so spawnPlacement takes every missile as made.
    ++_placementsFlown;
    SoundManager::sharedSoundManager()->effect_redline();
    DaodanWarning* warning = DaodanWarning::create();
    if (!warning) {
        // No warning to wait for: the missile comes at once.
        configDaodan(placement);
        return;
    }
    _bannerLayer->addChild(warning, 2);
    warning->showExplosion(placement);
}

void GameLayer::configDaodan(const info_objectsNode& placement) {
    Enemyies* missile = EnemyController::spawnEnemy(1, 1);
    if (!missile) {
        return;
    }
    missile->setPosition(columnX(placement), kMissileTop);
    missile->setHp(number(placement.Health));
    // The missile starts as an ordinary enemy of id 1 and colour 1; this model id is what sets it
    // apart afterwards.
    missile->setModelId(kMissileId);
    missile->setItemType(integer(placement.ItemsGrade));
    missile->runAction(AIActionManager::sharedAIActionManager()->returnAction_DaoDan(0));
    missile->setRotation3D(Vec3(0, 0, 0));
}

void GameLayer::bossWarning() {
    UIEffectLayer* warning = UIEffectLayer::create(this);
    if (!warning) {
        // Without its overlay the warning cannot end by itself: bring the boss in at once.
        log("GameLayer: the boss warning could not be made; the boss comes at once");
        // LeveLogic has already set kIdle, in which it does nothing, so without this line the
        // battle would stand still before the boss.
        LevelManager::sharedLevelManager()->battlePhase = battle_phase::kBossWave;
        return;
    }
    // Half the field's width to the left and its full kFieldTop down from the middle, which puts
    // the overlay's origin at the lower left corner of the field.
    warning->setPosition(Vec2(-540, -1108.5f));
    warning->DoModal();
    warning->setLocalZOrder(battle_z::kBanner); // over the hero and the bullets
    warning->play();
    warning->setRotation3D(Vec3(30, 0, 0));
}
