/*
 * Counts running seconds and turns each full minute into stamina. The shared instance is made on
 * first request, schedules itself on the director's scheduler, and is released by a teardown hook,
 * so a later request builds a fresh one.
 */
#include "shop/onLineTimer.h"

#include "storage/LevelManager.h"

#include "core/Director.h"
#include "core/Scheduler.h"

using namespace engine;

namespace {
constexpr const char* kTickerKey = "online_ticker";

onLineTimer* g_instance = nullptr;

/// The timer goes with the engine: a later launch in the same process gets a new counter and a
/// new director, and the old one's ticks never reach it.
void registerTeardown() {
    static bool registered = false;
    // The hook is added once per process, however many timers are made over successive launches.
    if (registered) {
        return;
    }
    registered = true;
    Director::addTeardownHook([] {
        if (g_instance) {
            onLineTimer* timer = g_instance;
            // Cleared before the release so that no one can fetch the timer while it is being
            // destroyed.
            g_instance = nullptr;
            timer->release();
        }
    });
}
} // namespace

onLineTimer* onLineTimer::sharedonLineTimer() {
    if (!g_instance) {
        registerTeardown();
        g_instance = new onLineTimer();
        g_instance->init();
    }
    return g_instance;
}

onLineTimer* onLineTimer::getExistingInstance() {
    return g_instance;
}

bool onLineTimer::init() {
    _seconds = 0;
    Director::getInstance()->getScheduler()->schedule([this](float dt) { online_ticker(dt); }, this,
                                                      kTickSeconds, REPEAT_FOREVER, 0.0f, false,
                                                      kTickerKey);
    return true;
}

onLineTimer::~onLineTimer() {
    // Asks for an existing director only, since destruction must not create a new one during
    // teardown.
    if (Director* director = Director::getExistingInstance()) {
        if (Scheduler* scheduler = director->getScheduler()) {
            scheduler->unscheduleAllForTarget(this);
        }
    }
}

void onLineTimer::online_ticker(float) {
    ++_seconds;
    // The count is raised before the test, so 0 never gains: second 59 gives nothing, 60 and 120
    // give 2 each.
    if (_seconds % kSecondsPerGain == 0) {
        LevelManager::sharedLevelManager()->gConfig_addTiLi(kStaminaGain);
    }
}
