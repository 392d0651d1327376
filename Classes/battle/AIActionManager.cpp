#include "battle/AIActionManager.h"

#include "actions/MoveBy.h"
#include "actions/Repeat.h"
#include "actions/Sequence.h"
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
    log("%f", r);
    float d = r >= 0.5 ? -15.0f : 15.0f;
    MoveBy* move = MoveBy::create(0.02f, Vec2(d, d));
    // Each pair moves by exactly the opposite amount, so the node returns to its start.
    return Repeat::create(Sequence::create(move, move->reverse()), pairs);
}
