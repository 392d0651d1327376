/*
 * Builds explosions from one cached frame animation and four particle definitions. sharedExplosion
 * has to run before the first blast, since addBlastSprite looks the animation up by name; init
 * reads the definitions that addBurst later turns into particle systems. The new nodes become
 * children of the caller's parent, not of the Effect, and their actions capture nothing from it,
 * so they do not depend on its lifetime.
 */
#include "effects/Effect.h"

#include "sound/SoundManager.h"
#include "storage/LevelManager.h"

#include "actions/Animate.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/RemoveSelf.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/FileUtils.h"
#include "scene/AnimationCache.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <cstdio>
#include <functional>
#include <vector>

using namespace engine;

namespace {
constexpr const char* kSheet = "explosion.plist";
constexpr int kFrameCount = 34;
constexpr float kFrameSeconds = 0.01f;
constexpr float kSpriteScale = 3;
constexpr int kBurstZ = 2;
const char* const kBurstFiles[4] = {
    "effect/boom_lizi/boom_lizi01.plist", "effect/boom_lizi/boom_lizi02.plist",
    "effect/boom_lizi/boom_lizi03.plist", "effect/boom_lizi/boom_lizi04.plist"};
} // namespace

void Effect::sharedExplosion() {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (!frames->addSpriteFramesWithFile(kSheet)) {
        log("Effect: no explosion animation without %s", kSheet);
        return;
    }
    std::vector<SpriteFrame*> sequence;
    for (int i = 1; i <= kFrameCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "explosion_%02d.png", i);
        // A frame the sheet lacks is skipped, which shortens the animation: with 30 of the 34
        // frames found it lasts 0.30 s, not 0.34 s.
        if (SpriteFrame* frame = frames->getSpriteFrameByName(name)) {
            sequence.push_back(frame);
        }
    }
    if (sequence.empty()) {
        log("Effect: %s holds no explosion frame", kSheet);
        return;
    }
    AnimationCache::getInstance()->addAnimation(
        Animation::createWithSpriteFrames(sequence, kFrameSeconds, 1), kAnimationName);
}

Effect* Effect::create() {
    return createAutoreleased<Effect>();
}

bool Effect::init() {
    if (!Node::init()) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        // A missing file is logged by the reader.
        _particles[i] = FileUtils::getInstance()->getPlistFromFile(kBurstFiles[i]);
    }
    return true;
}

void Effect::explode(Node* parent, const Vec2& position) {
    if (!parent) {
        log("Effect: explosion without a parent");
        return;
    }
    addBlastSprite(parent, position, nullptr);
    addBurst(parent, 0, position, 1);
    // The result is tested because a burst may be missing; only this second burst is turned, by a
    // random angle, so that repeated explosions differ.
    if (Node* burst = addBurst(parent, 3, position, 1)) {
        burst->setRotation(random::rand01() * 360.0f);
    }
}

void Effect::explodeBaoDan(Node* parent, const Vec2& position) {
    if (!parent) {
        log("Effect: bomb blast without a parent");
        return;
    }
    // Raised before the blast is built and lowered by the callback given to addBlastSprite, which
    // also runs when there is no animation to play. The callback reaches the level manager through
    // its singleton and so needs no live Effect.
    LevelManager::sharedLevelManager()->setState_BaoDan();
    SoundManager::sharedSoundManager()->effect_baozha03();
    addBlastSprite(parent, position,
                   [] { LevelManager::sharedLevelManager()->setState_BaoDan_False(); });
    // One scale for each burst file, in the order of kBurstFiles: the second burst is the largest
    // at 4, the last the smallest at 2.
    const float scales[4] = {3, 4, 3, 2};
    for (int i = 0; i < 4; ++i) {
        addBurst(parent, i, Vec2(0, 0), scales[i]);
    }
}

void Effect::addBlastSprite(Node* parent, const Vec2& position, std::function<void()> done) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(kAnimationName);
    // The sprite needs both the cached animation and the first frame. If either is missing, the
    // else branch below runs the same sequence on an empty node.
    Sprite* sprite = animation ? Sprite::createWithSpriteFrameName(kFirstFrame) : nullptr;
    std::vector<FiniteTimeAction*> steps;
    Node* runner = sprite;
    if (sprite && animation) {
        steps.push_back(Animate::create(animation));
        sprite->setScale(kSpriteScale);
        sprite->setPosition(position);
        parent->addChild(sprite);
    } else {
        // Nothing to show, but whoever waits for the end of the blast still gets it on time.
        runner = Node::create();
        parent->addChild(runner);
        // 34 × 0.01 s = 0.34 s, the length of the complete animation.
        steps.push_back(DelayTime::create(kFrameCount * kFrameSeconds));
    }
    if (done) {
        steps.push_back(CallFunc::create(std::move(done)));
    }
    // Removal is the last step, so `done` has already been called when the node leaves its parent.
    steps.push_back(RemoveSelf::create());
    runner->runAction(Sequence::create(steps));
}

Node* Effect::addBurst(Node* parent, int index, const Vec2& position, float scale) {
    // `index` is not range-checked and must be 0 to 3. A definition that is not a dictionary gives
    // no burst, and the callers go on without it.
    if (!_particles[index].isDict()) {
        return nullptr;
    }
    ParticleSystem* burst =
        ParticleSystem::createWithDictionary(_particles[index], kBurstFiles[index]);
    if (!burst) {
        return nullptr;
    }
    burst->setPosition(position);
    burst->setScale(scale);
    burst->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Nobody keeps track of the burst after this, so it has to take itself off the parent when its
    // particles are done.
    burst->setAutoRemoveOnFinish(true);
    parent->addChild(burst, kBurstZ);
    return burst;
}
