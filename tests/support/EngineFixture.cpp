/*
 * Brings the engine to the same state before each test and takes it down afterwards, comparing the
 * count of live objects at both ends.
 */
#include "support/EngineFixture.h"

#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "scene/Scene.h"

void EngineFixture::SetUp() {
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getInstance().clear();
    engine::Clock::useFixed(engine::Clock::replayEpoch(0));
    // Counted after the old director and pool are emptied, so objects that outlived an earlier
    // test belong to the baseline and are not blamed on this one.
    _liveAtStart = engine::Ref::liveCount();
}

void EngineFixture::TearDown() {
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getInstance().clear();
    engine::Clock::useSystem();
    if (checkLeaks) {
        EXPECT_EQ(engine::Ref::liveCount(), _liveAtStart) << "engine objects outlived the test";
    }
}

void EngineFixture::stepFrames(int count, float dt) {
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < count; ++i) {
        director->mainLoop(dt);
    }
}

engine::Scene* EngineFixture::runScene(engine::Scene* scene) {
    if (!scene) {
        scene = engine::Scene::create();
    }
    engine::Director::getInstance()->runWithScene(scene);
    stepFrames(1);
    return scene;
}
