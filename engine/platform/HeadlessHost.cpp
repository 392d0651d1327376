/*
 * Drives an application frame by frame without a window. `launch` sets up paths, clock and view
 * before the application's start-up, the step methods all end in `stepFrame`, and touches go
 * straight to the director's event dispatcher. `shutdown` takes the engine's singletons down in a
 * fixed order.
 */
#include "platform/HeadlessHost.h"

#include "armature/ArmatureDataManager.h"
#include "audio/AudioEngine.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/FileUtils.h"
#include "core/InputObserver.h"
#include "core/NotificationCenter.h"
#include "core/UserDefault.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "scene/AnimationCache.h"
#include "scene/TextRasterizer.h"
#include "scene/TextureCache.h"
#include "ui/ActionManagerEx.h"
#include "ui/GUIReader.h"

#include <cmath>

namespace engine {

HeadlessHost::HeadlessHost(Application& app, Config config)
    : _app(app), _config(std::move(config)) {}

HeadlessHost::~HeadlessHost() {
    shutdown();
}

// The order matters: paths and clock are in place before the director is first used here, and the
// view is set before the start-up code runs and may ask for it.
bool HeadlessHost::launch() {
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths(_config.assetPaths);
    if (!_config.writablePath.empty()) {
        // Made absolute first: a relative folder must not be looked up in the asset paths.
        files->setWritablePath(_config.writablePath);
        if (!files->isDirectoryExist(files->getWritablePath())) {
            files->createDirectory(files->getWritablePath());
        }
    }
    if (_config.fixedClock) {
        // The seed alone fixes the random sequence; a given start only moves the calendar.
        Clock::useFixed(_config.clockStart.value_or(Clock::replayEpoch(_config.seed)));
        Clock::fixRandomSeed(static_cast<long>(Clock::replayEpoch(_config.seed)));
    } else {
        Clock::useSystem();
    }

    Director* director = Director::getInstance();
    director->setOpenGLView(GLView::createWithRect(
        "Vantor", Rect(0, 0, _config.frameSize.width, _config.frameSize.height)));
    _launched = _app.applicationDidFinishLaunching();
    return _launched;
}

void HeadlessHost::stepFrames(int count) {
    Director* director = Director::getInstance();
    // The end request is checked before each frame, so none is stepped once the game has asked to
    // end.
    for (int i = 0; i < count && !director->isEndRequested(); ++i) {
        stepFrame(_config.frameInterval);
    }
}

void HeadlessHost::stepFrame(float seconds) {
    Director::getInstance()->mainLoop(seconds);
    ++_frames;
    // Waiting after the main loop catches the loads this very frame requested, so their results
    // are ready for the next one.
    if (_config.waitForLoads) {
        waitForLoads();
    }
}

void HeadlessHost::waitForLoads() {
    // A skeleton's decode queues its picture loads, so it is waited for first.
    ArmatureDataManager::getInstance()->waitForAsyncLoads();
    TextureCache::getInstance()->waitForAsyncLoads();
}

void HeadlessHost::stepSeconds(float seconds) {
    // Rounded so that 1.0 s at 1/60 s is 60 frames, not 59 from float error.
    stepFrames(static_cast<int>(std::lround(seconds / _config.frameInterval)));
}

void HeadlessHost::touchBegan(const Vec2& point, int id) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(id, point);
}

void HeadlessHost::touchMoved(const Vec2& point, int id) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(id, point);
}

void HeadlessHost::touchEnded(const Vec2& point, int id) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(id, point);
}

// The frame in between lets the game run once with the touch held down. No frame follows the end,
// so whatever the release sets off in later updates needs another step from the caller.
void HeadlessHost::tap(const Vec2& point, int id) {
    touchBegan(point, id);
    stepFrames(1);
    touchEnded(point, id);
}

// The observer is told before the application reacts, so the event is noted ahead of anything the
// application does in response.
void HeadlessHost::enterBackground() {
    ObservedInput input;
    if (InputObserver* observer = input.observer()) {
        observer->background();
    }
    _app.applicationDidEnterBackground();
}

void HeadlessHost::enterForeground() {
    ObservedInput input;
    if (InputObserver* observer = input.observer()) {
        observer->foreground();
    }
    _app.applicationWillEnterForeground();
}

void HeadlessHost::shutdown() {
    if (_shutDown) {
        return;
    }
    // Set before the teardown begins, so the destructor does nothing after an explicit call.
    _shutDown = true;
    // Caches first: they hold frames and textures the director's teardown accounts for.
    ArmatureDataManager::destroyInstance();
    ui::ActionManagerEx::destroyInstance();
    ui::GUIReader::destroyInstance();
    AnimationCache::destroyInstance();
    TextRasterizer::purgeCache();
    Director::destroyInstance();
    NotificationCenter::destroyInstance();
    AudioEngine::end();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    // Emptied after the singletons are gone, so objects autoreleased during their teardown are
    // released too.
    AutoreleasePool::getInstance().clear();
    // Undoes the fixed clock that `launch` may have set, since the clock is process-wide.
    Clock::useSystem();
}

} // namespace engine
