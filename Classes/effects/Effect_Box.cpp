/*
 * Plays a chest's opening, idle and closing movements and holds one of twelve reward pictures on a
 * bone. init loads the skeleton and fills the bone's display list; showPosition starts the opening
 * and sets a keyed timer for the loop, and playIndex_end cancels that timer before it closes the
 * chest. A skeleton that fails to load is logged but does not by itself make init fail.
 */
#include "effects/Effect_Box.h"

#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "armature/Bone.h"
#include "base/Log.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <cstdio>

using namespace engine;

namespace {
constexpr const char* kFile = "effect/Box/Box.ExportJson";
constexpr const char* kArmature = "Box";
constexpr const char* kRewardBone = "Layer2";
constexpr float kScale = 0.5f;
constexpr float kOpenSeconds = 1.3f;
constexpr const char* kLoopKey = "boxLoop";
constexpr int kOpen = 0;
constexpr int kLoop = 1;
constexpr int kClose = 2;
} // namespace

Effect_Box* Effect_Box::create(int chestIndex) {
    return createAutoreleased<Effect_Box>(chestIndex);
}

bool Effect_Box::init() {
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    bool loaded = data->addArmatureFileInfo(kFile) && data->getArmatureData(kArmature);
    if (!loaded) {
        log("Effect_Box: no skeleton %s in %s, the chest shows nothing", kArmature, kFile);
    }
    if (!Armature::init(loaded ? kArmature : std::string())) {
        return false;
    }
    setScale(kScale);
    getAnimation()->setSpeedScale(1);
    addRewardPictures();
    return true;
}

void Effect_Box::addRewardPictures() {
    Bone* bone = getBone(kRewardBone);
    if (!bone) {
        // Logged only when there is skeleton data; otherwise init has already reported the missing
        // skeleton.
        if (getArmatureData()) {
            log("Effect_Box: the skeleton has no bone %s for the reward picture", kRewardBone);
        }
        return;
    }
    // The pictures must land on indices 1 … 12, whatever the bone brings of its own.
    while (bone->getDisplayCount() < 1) {
        bone->addDisplay(Node::create(), bone->getDisplayCount());
    }
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (int i = 1; i <= kChestCount; ++i) {
        char name[32];
        // The number is padded to two digits and equals the display index: i = 3 gives
        // "item_baoxiang_03.png" on display 3.
        std::snprintf(name, sizeof name, "item_baoxiang_%02d.png", i);
        Node* picture = nullptr;
        if (SpriteFrame* frame = frames->getSpriteFrameByName(name)) {
            picture = Sprite::createWithSpriteFrame(frame);
        } else {
            log("Effect_Box: no sprite frame %s", name);
            picture = Node::create(); // keeps the later pictures on their indices
        }
        bone->addDisplay(picture, i);
    }
    // Display 0 is the bone's own, so the rewards count from 1: 1 and 12 are accepted, while 0 and
    // 13 are logged and leave the display unchanged.
    if (chestIndex >= 1 && chestIndex <= kChestCount) {
        // Forced: the key frames of the movements must not swap the reward away.
        bone->changeDisplayWithIndex(chestIndex, true);
    } else {
        log("Effect_Box: no chest picture %d (1 to %d)", chestIndex, kChestCount);
    }
}

void Effect_Box::showPosition(const Vec2& position) {
    setPosition(position);
    play(kOpen, false);
    // The switch is driven by time, not by the end of the movement, so kOpenSeconds has to fit the
    // length of movement 0: a longer opening would be cut off by the loop after 1.3 s.
    scheduleOnce([this](float) { play(kLoop, true); }, kOpenSeconds, kLoopKey);
}

void Effect_Box::playIndex_end(Node*) {
    // A window closed during the opening must not see the loop start after the close.
    unschedule(kLoopKey);
    play(kClose, false);
}

void Effect_Box::play(int index, bool loop) {
    // A movement the skeleton lacks is skipped without a log line: with only two movements, kClose
    // (2) plays nothing and the current movement goes on.
    if (index < getAnimation()->getMovementCount()) {
        getAnimation()->playWithIndex(index, -1, loop ? 1 : 0);
    }
}
