#include "core/Director.h"

#include "actions/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "core/Clock.h"
#include "core/EventDispatcher.h"
#include "core/Scheduler.h"
#include "platform/GLView.h"
#include "render/RenderBackend.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "scene/TransitionScene.h"

#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

Director* gInstance = nullptr;

std::vector<std::function<void()>>& teardownHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void runTeardownHooks() {
    for (const auto& hook : teardownHooks()) {
        hook();
    }
}

constexpr float kFieldOfViewDegrees = 60.0f;
constexpr float kNearPlane = 10.0f;
constexpr float kOrthoDepth = 1024.0f;

// Objects released while draining may autorelease others; a few rounds empty the pool.
void drainPool() {
    AutoreleasePool& pool = AutoreleasePool::getInstance();
    for (int round = 0; round < 16 && pool.size() > 0; ++round) {
        pool.clear();
    }
}

} // namespace

Director* Director::getInstance() {
    if (!gInstance) {
        gInstance = new Director();
    }
    return gInstance;
}

Director* Director::getExistingInstance() {
    return gInstance;
}

void Director::addTeardownHook(std::function<void()> hook) {
    teardownHooks().push_back(std::move(hook));
}

void Director::destroyInstance() {
    if (!gInstance) {
        runTeardownHooks();
        // The caches may have been used without a director (tools, tests).
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        return;
    }
    // The instance stays reachable while the scenes and services go, so that node destructors
    // can still unschedule themselves; the services' pointers are cleared as each one goes.
    gInstance->shutdown();
    Director* director = gInstance;
    gInstance = nullptr;
    director->release();
}

Director::Director() : _renderer(new Renderer()) {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
    ActionManager* actions = _actionManager;
    _scheduler->scheduleUpdate(actions, PRIORITY_SYSTEM, false,
                               [actions](float dt) { actions->update(dt); });
}

Director::~Director() {
    // shutdown() normally ran already; this covers a director released some other way.
    shutdown();
}

void Director::shutdown() {
    if (_nextScene) {
        Scene* pending = _nextScene;
        _nextScene = nullptr;
        pending->cleanup();
        pending->release();
    }
    if (_runningScene) {
        Scene* running = _runningScene;
        _runningScene = nullptr;
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
        running->release();
    }
    runTeardownHooks();
    drainPool();
    // Frames and textures go while the scheduler still exists: the loader's queued callbacks
    // are dropped with it.
    _backend.reset();
    if (_renderer) {
        _renderer->clear();
    }
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    drainPool();

    if (_scheduler) {
        _scheduler->unscheduleAll();
    }
    if (_actionManager) {
        ActionManager* actions = _actionManager;
        _actionManager = nullptr;
        actions->removeAllActions();
        actions->release();
    }
    if (_eventDispatcher) {
        EventDispatcher* dispatcher = _eventDispatcher;
        _eventDispatcher = nullptr;
        dispatcher->removeAllEventListeners();
        dispatcher->release();
    }
    if (_scheduler) {
        Scheduler* scheduler = _scheduler;
        _scheduler = nullptr;
        scheduler->release();
    }
    if (_view) {
        GLView* view = _view;
        _view = nullptr;
        view->release();
    }
    _frameDrawer = nullptr;
    drainPool();
}

void Director::runWithScene(Scene* scene) {
    if (_runningScene) {
        log("Director::runWithScene: a scene is already running; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    if (scene == _nextScene) {
        return;
    }
    if (scene == _runningScene && !_nextScene) {
        log("Director::replaceScene: the scene is already running; ignored");
        return;
    }
    scene->retain();
    if (_nextScene) {
        // Superseded before it ever entered.
        Scene* dropped = _nextScene;
        _nextScene = nullptr;
        if (dropped != _runningScene) {
            dropped->cleanup();
        }
        dropped->release();
    }
    if (scene == _runningScene) {
        // Back to the running scene before the change took effect: nothing to change.
        scene->release();
        return;
    }
    _nextScene = scene;
}

void Director::setNextScene() {
    Scene* next = _nextScene;
    _nextScene = nullptr;

    // A transition still running is brought to its end first, so the scene it brings in is
    // the one that leaves now.
    if (auto* running = dynamic_cast<TransitionScene*>(_runningScene)) {
        running->finish();
    }

    auto* transition = dynamic_cast<TransitionScene*>(next);
    if (_runningScene) {
        Scene* old = _runningScene;
        _runningScene = nullptr;
        if (transition) {
            transition->setOutScene(old); // it exits when the transition says so
        } else {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
        old->release();
    }
    _runningScene = next; // the director's reference moves from _nextScene
    _runningScene->onEnter();
    if (_runningScene == next && next->isRunning()) {
        next->onEnterTransitionDidFinish();
    }
}

void Director::transitionDidFinish(TransitionScene* transition, Scene* scene) {
    if (_runningScene != transition) {
        return;
    }
    scene->retain();
    _runningScene = scene;
    transition->onExitTransitionDidStart();
    transition->onExit();
    transition->cleanup();
    // Still inside the transition's own update: it goes with the pool at the end of the frame.
    transition->autorelease();
}

void Director::mainLoop(float dt) {
    if (!_animating) {
        return;
    }
    Clock::advance(dt);
    if (_nextScene) {
        setNextScene();
    }
    _scheduler->update(dt);
    ++_totalFrames;
    if (_runningScene) {
        drawScene();
    }
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene() {
    Renderer& renderer = *_renderer;
    renderer.clear();
    const Size design = getWinSize();
    // Without a view the world is taken as design coordinates.
    renderer.setViewProjection(design.width > 0 && design.height > 0
                                   ? Renderer::designFromClip(getProjectionMatrix(), design)
                                   : Mat4::identity());
    _runningScene->visit(renderer);
    if (_backend) {
        _backend->render(renderer);
    }
    if (_frameDrawer) {
        _frameDrawer(_runningScene);
    }
}

void Director::setOpenGLView(GLView* view) {
    if (view == _view) {
        return;
    }
    if (view) {
        view->retain();
    }
    if (_view) {
        _view->release();
    }
    _view = view;
}

Size Director::getWinSize() const {
    return _view ? _view->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getVisibleSize() const {
    return _view ? _view->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setProjection(Projection projection) {
    _projection = projection;
}

float Director::getZEye() const {
    return getWinSize().height / 2 / std::tan(degreesToRadians(kFieldOfViewDegrees / 2));
}

Mat4 Director::getProjectionMatrix() const {
    const Size size = getWinSize();
    if (size.width <= 0 || size.height <= 0) {
        return Mat4::identity();
    }
    if (_projection == Projection::_2D) {
        return Mat4::orthographic(0, size.width, 0, size.height, -kOrthoDepth, kOrthoDepth);
    }
    const float zEye = getZEye();
    const Vec3 centre(size.width / 2, size.height / 2, 0);
    const Mat4 view = Mat4::lookAt(centre + Vec3(0, 0, zEye), centre, Vec3(0, 1, 0));
    const Mat4 projection = Mat4::perspective(kFieldOfViewDegrees, size.width / size.height,
                                              kNearPlane, zEye + size.height);
    return projection * view;
}

} // namespace engine
