/*
 * Fires one volley of hero bullets through BulletController, unless the plane is out of control or
 * the battle is paused.
 */
#include "battle/FireTimer.h"

#include "battle/GameControllers.h"
#include "battle/GameEntity.h"
#include "storage/LevelManager.h"

bool fireVolley(bool canControl, const std::vector<VolleyShot>& volley, const engine::Vec2& origin,
                int kindBase) {
    if (!canControl || LevelManager::sharedLevelManager()->isPaused) {
        return false;
    }
    for (const VolleyShot& shot : volley) {
        // Shot kind 2 with kindBase 100 spawns bullet type 102.
        BulletController::spawnBullet(GameEntity::kHeroBullet, origin + shot.offset, shot.vector,
                                      kindBase + shot.kind);
    }
    return true;
}
