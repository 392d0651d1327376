#pragma once

#include "support/EngineFixture.h"

#include "actions/CallFunc.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <string>
#include <vector>

/// A running scene with one node in it, frames counted from 1 and calls recorded as
/// "label@frame" in the order they happen.
class ActionsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        node = engine::Node::create();
        scene->addChild(node);
    }

    /// Steps `count` frames of the director; `frameNumber` is the number of the last one.
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            ++frameNumber;
            stepFrames(1, dt);
        }
    }

    /// A call that records "label@frame".
    engine::CallFunc* mark(const std::string& label) {
        return engine::CallFunc::create(
            [this, label] { calls.push_back(label + "@" + std::to_string(frameNumber)); });
    }

    engine::Scene* scene = nullptr;
    engine::Node* node = nullptr;
    int frameNumber = 0;
    std::vector<std::string> calls;
};
