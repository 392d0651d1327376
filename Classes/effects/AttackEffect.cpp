#include "effects/AttackEffect.h"

#include "battle/AIActionManager.h"

#include "actions/Action.h"
#include "core/Director.h"
#include "scene/Scene.h"

using namespace engine;

namespace {
constexpr const char* kFile = "effect/HeroAttacked/HeroAttacked.ExportJson";
constexpr const char* kArmature = "HeroAttacked";
constexpr float kScale = 2;
} // namespace

AttackEffect* AttackEffect::create() {
    return createAutoreleased<AttackEffect>();
}

bool AttackEffect::init() {
    return initWithSkeleton(kFile, kArmature, kScale);
}

void AttackEffect::showExplosion(const Vec2& position) {
    playOnce(position, 0);
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        scene->runAction(AIActionManager::sharedAIActionManager()->pingmuHuangDong());
    }
}
