/*
 * Pulls a dropped pick-up toward its owner and plays out its collection. The timer set up in init
 * calls xiyingUpdate, which moves kNormal to kXiying and queues two actions: setGensui takes one
 * step, then the state returns to kNormal for the next tick. destoryBaoDan sets kCollected, after
 * which ticks only copy the owner's position until explosionFinished removes the node. The queued
 * steps run later than the code that queued them, so each checks _itemState again before acting.
 */
#include "items/Items_Base.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "battle/Player.h"
#include "storage/LevelManager.h"

const char* const Items_Base::kAnimationFile = "items/item_zuanshi/item_zuanshi.ExportJson";

namespace {
const char* const kSkeleton = "item_zuanshi";
const char* const kPullTimer = "xiyingUpdate";
constexpr float kPullInterval = 0.016f;
constexpr float kCollectSeconds = 3;
} // namespace

Items_Base::Items_Base(Player* owner) : _owner(owner) {}

Items_Base::~Items_Base() = default;

bool Items_Base::init() {
    if (!engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kAnimationFile)) {
        engine::log("Items: cannot load %s", kAnimationFile);
        return false;
    }
    if (!engine::Armature::init(kSkeleton)) {
        engine::log("Items: no skeleton %s in %s", kSkeleton, kAnimationFile);
        return false;
    }
    setScale(0.8f);
    getAnimation()->setSpeedScale(1.0f);
    schedule([this](float dt) { xiyingUpdate(dt); }, kPullInterval, kPullTimer);
    return true;
}

void Items_Base::showPosition(const engine::Vec2& position) {
    setPosition(position);
    getAnimation()->playWithIndex(idleIndex());
}

void Items_Base::xiyingUpdate(float) {
    // While the game is paused the pull speed does not grow either, so a pause does not make the
    // item faster afterwards.
    if (!_owner || LevelManager::sharedLevelManager()->isPaused) {
        return;
    }
    if (_itemState == kNormal) {
        _itemState = kXiying;
        // Raised before the step is taken: from the initial 10, the first step covers 11 points
        // and the second 12.
        _pullSpeed += 1;
        // The step may run after a collection in the same frame: it must not undo that.
        runAction(engine::Sequence::create(engine::CallFunc::create([this] { setGensui(); }),
                                           engine::CallFunc::create([this] {
                                               if (_itemState == kXiying) {
                                                   setStateNormal();
                                               }
                                           })));
    } else if (_itemState == kCollected) {
        setPosition(_owner->getPosition());
    }
}

void Items_Base::setGensui() {
    if (_itemState != kXiying || !_owner || !inPool()) {
        return;
    }
    engine::Vec2 toOwner = _owner->getPosition() - getPosition();
    float length = toOwner.length();
    if (length <= 0) {
        return; // already on the hero: no direction to go
    }
    // Dividing by the length leaves only the direction: with the owner 30 right and 40 up, length
    // is 50, and a speed of 11 moves the item by (6.6, 8.8).
    setPosition(getPosition() + toOwner * (_pullSpeed / length));
}

void Items_Base::destoryBaoDan() {
    // Set before anything is queued, so a pull step still waiting in this frame finds kCollected
    // and leaves the item alone.
    _itemState = kCollected;
    playPickupCue();
    runAction(
        engine::Sequence::create(engine::CallFunc::create([this] { willFinished(this); }),
                                 engine::DelayTime::create(kCollectSeconds),
                                 engine::CallFunc::create([this] { explosionFinished(this); })));
}

void Items_Base::willFinished(engine::Node*) {
    if (_itemState != kCollected) {
        return;
    }
    getAnimation()->setSpeedScale(0.5f);
    getAnimation()->playWithIndex(collectIndex());
}

void Items_Base::explosionFinished(engine::Node*) {
    if (_itemState != kCollected) {
        return;
    }
    stopAllActions();
    unscheduleAllCallbacks();
    removeFromParentAndCleanup(true);
}

void Items_Base::update(float dt) {
    engine::Armature::update(dt);
}
