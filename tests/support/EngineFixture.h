#pragma once

#include <gtest/gtest.h>

#include <cstddef>

namespace engine {
class Scene;
}

/// Starts each test with a fresh engine (no director, empty autorelease pool, a fixed clock)
/// and ends it with Director::destroyInstance, checking that every Ref created meanwhile is
/// gone. Frames are stepped explicitly at 1/60 s.
class EngineFixture : public ::testing::Test {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs `count` frames of the director's main loop.
    static void stepFrames(int count, float dt = kFrame);
    /// Makes `scene` (a new plain scene when null) the running scene and steps the one frame
    /// in which it enters. Returns it.
    static engine::Scene* runScene(engine::Scene* scene = nullptr);

    /// Set to false in a test that leaves objects on purpose in process-wide caches.
    bool checkLeaks = true;

private:
    std::size_t _liveAtStart = 0;
};
