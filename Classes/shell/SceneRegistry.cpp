/*
 * Maps screen names to factory functions and calls the matching factory for each scene asked for.
 */
#include "shell/SceneRegistry.h"

#include "base/Log.h"
#include "scene/Scene.h"

using namespace engine;

SceneRegistry& SceneRegistry::getInstance() {
    static SceneRegistry instance;
    return instance;
}

void SceneRegistry::registerScene(const std::string& name, Factory factory) {
    if (name.empty() || !factory) {
        log("SceneRegistry: refused a screen without a name or a factory");
        return;
    }
    _factories[name] = std::move(factory);
}

Scene* SceneRegistry::createScene(const std::string& name) const {
    auto found = _factories.find(name);
    if (found == _factories.end()) {
        log("SceneRegistry: no screen named %s", name.c_str());
        return nullptr;
    }
    // Safe to call without a test for an empty function, which would throw: registerScene lets
    // none into the map.
    Scene* scene = found->second();
    if (!scene) {
        log("SceneRegistry: the screen %s could not be built", name.c_str());
    }
    return scene;
}

bool SceneRegistry::hasScene(const std::string& name) const {
    return _factories.count(name) != 0;
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> result;
    // A std::map is walked in key order, so the result needs no sorting.
    for (const auto& entry : _factories) {
        result.push_back(entry.first);
    }
    return result;
}
