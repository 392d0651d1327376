/*
 * Composes engine actions from moves, turns and waits; the caller runs the returned action on a
 * node. Both screen shakes come from shake with a different repeat count. The shakes and the
 * victory exit each take a random draw, so calling them shifts the draws that follow.
 */
#include "battle/AIActionManager.h"

#include "actions/ActionEase.h"
#include "actions/DelayTime.h"
#include "actions/MoveBy.h"
#include "actions/MoveTo.h"
#include "actions/Repeat.h"
#include "actions/RotateBy.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "base/Random.h"

using namespace engine;

AIActionManager* AIActionManager::sharedAIActionManager() {
    static AIActionManager* instance = [] {
        auto* manager = new AIActionManager();
        manager->init();
        return manager;
    }();
    return instance;
}

ActionInterval* AIActionManager::pingmuHuangDong() {
    return shake(2);
}

ActionInterval* AIActionManager::pingmuHuangDong_menu() {
    return shake(14);
}

ActionInterval* AIActionManager::shake(unsigned int pairs) {
    double r = random::nextUnit();
    logDebug("AIActionManager: shake of %u pairs, draw %f", pairs, r);
    // Both axes share one sign, so the shake runs along a diagonal: a draw of 0.5 gives -15, 0.49
    // gives 15.
    float d = r >= 0.5 ? -15.0f : 15.0f;
    MoveBy* move = MoveBy::create(0.02f, Vec2(d, d));
    // Each pair moves by exactly the opposite amount, so the node returns to its start.
    return Repeat::create(Sequence::create(move, move->reverse()), pairs);
}

ActionInterval* AIActionManager::returnAction_DaoDan(int /*unused*/) {
    return Sequence::create(Spawn::create(MoveBy::create(1.0f, Vec2(0, -2500)),
                                          RotateBy::create(10.0f, Vec3(0, 7200, 0))));
}

ActionInterval* AIActionManager::playerWinAction() {
    float roll = static_cast<float>(60.0 * random::nextUnit());
    // The dip is relative, but the exit is a MoveTo and ends at (0, 2400) from any start. A draw
    // of 0.5 rolls 30 degrees.
    return Sequence::create(
        DelayTime::create(0.1f), EaseBackOut::create(MoveBy::create(0.5f, Vec2(0, -100))),
        Spawn::create(EaseSineIn::create(MoveTo::create(3.0f, Vec2(0, 2400))),
                      EaseSineOut::create(RotateBy::create(3.0f, Vec3(0, roll, 0)))));
}
