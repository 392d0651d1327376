/*
 * Turns a bullet pattern into a timed action sequence and spawns the bullets it fires. fireAction
 * converts each point's distance from the origin into a wait followed by a call to shootType01,
 * which aims along the point and takes picture and damage from the shooter. The sequence carries
 * all its data itself and does not refer back to the manager.
 */
#include "battle/AIBulletManager.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "battle/Bosses.h"
#include "battle/Bullet.h"
#include "battle/Enemyies.h"
#include "battle/GameControllers.h"
#include "battle/MovementActions.h"
#include "storage/LevelRecords.h"

#include <cmath>
#include <vector>

using namespace engine;

namespace {
constexpr float kShotSpeed = 1000.0f; // points per second
constexpr float kShotScale = 3.0f;
} // namespace

AIBulletManager::AIBulletManager(AirCraft* owner) : _owner(owner) {}

AIBulletManager* AIBulletManager::create(AirCraft* owner) {
    return createAutoreleased<AIBulletManager>(owner);
}

FiniteTimeAction* AIBulletManager::fireAction(const info_bulletLayersNode& pattern) const {
    std::vector<FiniteTimeAction*> steps;
    // Returning here also protects points.front() below, which needs at least one point.
    if (pattern.objects.empty()) {
        steps.push_back(DelayTime::create(0));
        return Sequence::create(steps);
    }
    const float total = readDecimal(pattern.name, "bullet pattern");
    std::vector<Vec2> points;
    for (const info_bulletNode& node : pattern.objects) {
        points.emplace_back(readDecimal(node.x, "bullet pattern point"),
                            readDecimal(node.y, "bullet pattern point"));
    }
    // The first point is taken as the farthest, without a search, so patterns are expected to list
    // it first.
    const float farthest = points.front().length();
    if (farthest <= 0) {
        log("AIBulletManager: pattern \"%s\" has its farthest point at the origin",
            pattern.name.c_str());
    }
    // Raw in the shots: the sequence runs on the owner, and the action manager keeps it alive.
    AirCraft* owner = _owner.get();
    float previous = 0;
    for (const Vec2& point : points) {
        // A zero farthest point leaves every point at the origin: all fire at the end.
        float at = farthest > 0 ? total * (1.0f - point.length() / farthest) : total;
        // For a 2 s pattern with lengths 400, 200 and 0, the times are 0, 1 and 2 s and the waits
        // 0, 1 and 1 s.
        float wait = at - previous;
        if (wait < 0) {
            wait = 0; // points out of order: fire at once rather than wait a negative time
        } else {
            // Moves on only for points in order: times 1, 0.5 and 2 give waits 1, 0 and 1, so the
            // last shot stays on schedule.
            previous = at;
        }
        steps.push_back(DelayTime::create(wait));
        // The point is captured by value because the local vector is gone when the shot fires.
        steps.push_back(CallFunc::create([owner, point] { shootType01(owner, point); }));
    }
    return Sequence::create(steps);
}

void AIBulletManager::shootType01(AirCraft* owner, const Vec2& direction) {
    if (!owner) {
        return;
    }
    // Only the direction counts, not the length. For (0, 300) theta is 90 degrees, the velocity
    // (0, -1000) and the rotation below -180 degrees.
    const float theta = std::atan2(direction.y, -direction.x);
    const Vec2 velocity(-kShotSpeed * std::cos(theta), -kShotSpeed * std::sin(theta));
    // These defaults stay for an owner that is neither an enemy nor a boss: its bullet does no
    // damage.
    int bulletType = 0;
    float attack = 0;
    if (auto* enemy = dynamic_cast<Enemyies*>(owner)) {
        bulletType = enemy->getBulletType();
        attack = enemy->getAttack();
    } else if (auto* boss = dynamic_cast<Bosses*>(owner)) {
        bulletType = boss->getBulletType();
        attack = boss->getAttack();
    }
    Bullet* bullet = BulletController::spawnBullet(GameEntity::kEnemyBullet, owner->getPosition(),
                                                   velocity, bulletType);
    if (!bullet) {
        return;
    }
    bullet->setScale(kShotScale);
    bullet->setDamage(attack);
    bullet->setRotation(-theta * 180.0f / kPi - 90.0f);
}
