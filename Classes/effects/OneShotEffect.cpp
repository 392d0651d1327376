/*
 * Plays one armature movement and then removes the node. initWithSkeleton must come first, as it
 * ties the movement's end to finish; playOnce finds a parent, places the node and starts the
 * movement, and finish queues the removal and calls the onAnimationEnd hook.
 */
#include "effects/OneShotEffect.h"

#include "battle/GameLayer.h"

#include "actions/DelayTime.h"
#include "actions/RemoveSelf.h"
#include "actions/Sequence.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/Widget.h"

using namespace engine;

namespace {
constexpr float kRemoveDelay = 0.1f;
constexpr const char* kEndKey = "oneShotEnd";
} // namespace

Node* OneShotEffect::effectHost() {
    if (GameLayer* battle = GameLayer::running()) {
        if (Node* banners = battle->getBannerLayer()) {
            return banners;
        }
    }
    return Director::getInstance()->getRunningScene();
}

bool OneShotEffect::initWithSkeleton(const std::string& file, const std::string& name,
                                     float scale) {
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    bool loaded = data->addArmatureFileInfo(file) && data->getArmatureData(name);
    if (!loaded) {
        log("%s: no skeleton %s in %s, the effect shows nothing", name.c_str(), name.c_str(),
            file.c_str());
    }
    if (!Armature::init(loaded ? name : std::string())) {
        return false;
    }
    setScale(scale);
    getAnimation()->setSpeedScale(1);
    getAnimation()->setMovementEventCallFunc(
        [this](Armature*, MovementEventType type, const std::string&) {
            if (type == MovementEventType::COMPLETE) {
                finish();
            }
        });
    return true;
}

void OneShotEffect::playOnce(const Vec2& position, int index) {
    // A parent set beforehand is kept, which lets a subclass choose its own host and z-order.
    if (!getParent()) {
        if (Node* host = effectHost()) {
            host->addChild(this);
        } else {
            log("OneShotEffect: no scene to show the effect on");
        }
    }
    setPosition(position);
    // An index outside the skeleton's movements would bring no COMPLETE event, so the else branch
    // has to call finish itself.
    if (index >= 0 && index < getAnimation()->getMovementCount()) {
        getAnimation()->playWithIndex(index, -1, 0);
    } else {
        // Nothing to wait for: end on the first frame on stage (never inside the caller).
        scheduleOnce([this](float) { finish(); }, 0, kEndKey);
    }
}

void OneShotEffect::finish() {
    // Only the first call acts, so the removal is queued and the hook called just once.
    if (_finished) {
        return;
    }
    _finished = true;
    getAnimation()->stop();
    // The removal waits 0.1 s, so the hook below still runs with the node on stage.
    runAction(Sequence::create(DelayTime::create(kRemoveDelay), RemoveSelf::create()));
    onAnimationEnd();
}
