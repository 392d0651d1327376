/*
 * Picks a parent for the banner itself, because only the running scene needs the high z-order; the
 * battle's banner layer takes the node at its default order. The base class then plays the
 * movement, and the shake runs on the scene, not on the banner.
 */
#include "effects/BulletExplosion.h"

#include "battle/AIActionManager.h"

#include "actions/Action.h"
#include "core/Director.h"
#include "scene/Scene.h"

using namespace engine;

namespace {
constexpr const char* kFile =
    "effect/wenziEffect_shengjichenggong/wenziEffect_shengjichenggong.ExportJson";
constexpr const char* kArmature = "wenziEffect_shengjichenggong";
constexpr float kScale = 1.5f;
// Menu screens carry their tap feedback at 9999 too; the banner is added later, so it is drawn
// over it.
constexpr int kOverMenus = 9999;
} // namespace

BulletExplosion* BulletExplosion::create() {
    return createAutoreleased<BulletExplosion>();
}

bool BulletExplosion::init() {
    return initWithSkeleton(kFile, kArmature, kScale);
}

void BulletExplosion::showExplosion(const Vec2& position, int animationIndex) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!getParent()) {
        Node* host = effectHost();
        if (host && host == scene) {
            host->addChild(this, kOverMenus);
        } else if (host) {
            host->addChild(this);
        }
    }
    // The node normally has its parent by now, so playOnce leaves the z-order chosen above alone
    // and only places the node and starts the movement.
    playOnce(position, animationIndex);
    if (scene) {
        scene->runAction(AIActionManager::sharedAIActionManager()->pingmuHuangDong());
    }
}
