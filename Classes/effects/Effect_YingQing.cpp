/*
 * Keeps a particle jet on a moving node: init attaches the jet and starts a keyed timer, and each
 * tick copies the target's position unconverted.
 */
#include "effects/Effect_YingQing.h"

#include "render/RenderTypes.h"
#include "scene/ParticleSystem.h"

using namespace engine;

namespace {
constexpr const char* kParticle = "effect/effect_engine_lizi_chongci.plist";
constexpr float kParticleScale = 2;
constexpr float kFollowSeconds = 0.016f;
constexpr const char* kFollowKey = "trailFollow";
} // namespace

Effect_YingQing* Effect_YingQing::create(int) {
    return createAutoreleased<Effect_YingQing>();
}

bool Effect_YingQing::init() {
    if (!Armature::init()) {
        return false;
    }
    // Without the jet init still succeeds, and the empty node follows its target all the same.
    if (ParticleSystem* jet = ParticleSystem::create(kParticle)) {
        jet->setScale(kParticleScale);
        jet->setBlendFunc(BlendFunc::ADDITIVE_ONE);
        jet->setPositionType(ParticlePositionType::RELATIVE);
        jet->setAutoRemoveOnFinish(true);
        addChild(jet);
    }
    schedule([this](float dt) { xiyingUpdate(dt); }, kFollowSeconds, kFollowKey);
    return true;
}

void Effect_YingQing::showPosition(const Vec2& position) {
    setPosition(position);
}

void Effect_YingQing::xiyingUpdate(float) {
    // Tested on each tick, since `target` is set from outside after init and may disappear at any
    // time.
    if (target) {
        setPosition(target->getPosition());
    }
}
