/*
 * Runs the change from one scene to another on a clock advanced by update: first the swap, then
 * the end, with onProgress called along the way for subclasses. It holds its own reference to each
 * scene and gives it up when that scene's part is over, the outgoing one at the swap and the
 * incoming one at the end.
 */
#include "scene/TransitionScene.h"

#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"

#include <algorithm>

namespace engine {

namespace {
// Same slack as the scheduler's timers: 0.5 s at 1/60 s ends on the 30th frame.
constexpr double kTolerance = 1e-6;
} // namespace

TransitionScene::~TransitionScene() {
    if (_inScene) {
        _inScene->release();
    }
    if (_outScene) {
        _outScene->release();
    }
}

bool TransitionScene::initWithDuration(float duration, Scene* scene, float swapAt) {
    if (!scene) {
        log("Transition: no incoming scene");
        return false;
    }
    if (!Scene::init()) {
        return false;
    }
    _duration = std::max(0.0f, duration);
    _swapAt = std::clamp(swapAt, 0.0f, 1.0f);
    _inScene = scene;
    _inScene->retain();
    return true;
}

void TransitionScene::setOutScene(Scene* scene) {
    if (scene) {
        // Retained before the old one is released, so setting the same scene again cannot destroy
        // it.
        scene->retain();
    }
    if (_outScene) {
        _outScene->release();
    }
    _outScene = scene;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (_outScene && _outScene->isRunning()) {
        _outScene->onExitTransitionDidStart();
    }
    onProgress(0);
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (_finished) {
        return;
    }
    _elapsed += dt;
    const double duration = _duration;
    // With a duration of 0.5 s and a swap point of 0.5 this is due at 0.25 s. A long frame, or a
    // duration of 0, passes both tests in one update, and the swap still comes before the end.
    if (!_swapped && _elapsed + kTolerance >= duration * _swapAt) {
        swapScenes();
    }
    onProgress(duration > 0 ? static_cast<float>(std::min(1.0, _elapsed / duration)) : 1.0f);
    if (_elapsed + kTolerance >= duration) {
        finish();
    }
}

void TransitionScene::swapScenes() {
    _swapped = true;
    if (_outScene) {
        // Keeps the outgoing scene alive through onExit and cleanup, after the transition has
        // given up its own reference and cleared the field.
        RefPtr<Scene> out(_outScene);
        _outScene->release();
        _outScene = nullptr;
        if (out->isRunning()) {
            out->onExit();
        }
        out->cleanup();
    }
    if (_inScene && !_inScene->isRunning()) {
        _inScene->onEnter();
    }
}

void TransitionScene::finish() {
    if (_finished) {
        return;
    }
    if (!_swapped) {
        swapScenes();
    }
    // Set before the calls below, so that a nested finish or update returns at once.
    _finished = true;
    onProgress(1);
    unscheduleUpdate();
    // Holds the incoming scene until the director has been handed it.
    RefPtr<Scene> in(_inScene);
    _inScene->release();
    _inScene = nullptr;
    if (in->isRunning()) {
        in->onEnterTransitionDidFinish();
    }
    if (Director* director = Director::getExistingInstance()) {
        director->transitionDidFinish(this, in);
    }
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Ended early (the director is going away): the scene on stage leaves with it.
    if (_outScene && _outScene->isRunning()) {
        _outScene->onExit();
    }
    // The incoming scene never finished entering, so it gets no onExitTransitionDidStart.
    if (_inScene && _inScene->isRunning()) {
        _inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_outScene) {
        _outScene->cleanup();
    }
    if (_inScene) {
        _inScene->cleanup();
    }
}

void TransitionScene::visit(Renderer& renderer, const Mat4& parentTransform) {
    if (!isVisible()) {
        return;
    }
    Scene* onStage = _swapped ? _inScene : _outScene;
    if (onStage) {
        onStage->visit(renderer, parentTransform);
    }
    Scene::visit(renderer, parentTransform);
}

void TransitionScene::onProgress(float) {}

} // namespace engine
