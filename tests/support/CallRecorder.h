#pragma once

#include "scene/Node.h"
#include "scene/Scene.h"

#include <functional>
#include <string>
#include <vector>

/// Lifecycle calls in the order they happened, as "name.call" (e.g. "child.onEnter").
using CallLog = std::vector<std::string>;

/// A node type `Base` that appends its lifecycle calls to a shared log. Each override calls
/// the base first, like game code does, then records; so a parent's entry comes after its
/// subtree's. An optional hook runs right after recording, to act from inside the callback.
template <class Base> class Recording : public Base {
public:
    using Hook = std::function<void(Recording*)>;

    static Recording* create(const std::string& name, CallLog* log) {
        auto* node = new Recording(name, log);
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }

    Hook onEnterHook, onExitHook;

    void onEnter() override {
        Base::onEnter();
        record("onEnter");
        if (onEnterHook) {
            onEnterHook(this);
        }
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        record("onEnterTransitionDidFinish");
    }
    void onExitTransitionDidStart() override {
        Base::onExitTransitionDidStart();
        record("onExitTransitionDidStart");
    }
    void onExit() override {
        Base::onExit();
        record("onExit");
        if (onExitHook) {
            onExitHook(this);
        }
    }
    void cleanup() override {
        Base::cleanup();
        record("cleanup");
    }

private:
    Recording(const std::string& name, CallLog* log) : _log(log) { this->setName(name); }
    void record(const char* call) { _log->push_back(this->getName() + "." + call); }
    CallLog* _log;
};

using RecordingNode = Recording<engine::Node>;
using RecordingScene = Recording<engine::Scene>;
