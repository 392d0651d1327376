#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

/// Screens by their class name (the scenes:: names of Navigation.h), so that a screen changes
/// scene by name (`navigateTo`) and the desktop's `--scene NAME` can start at any screen. Each
/// screen registers its `createScene` in `registerGameScenes` (GameScenes.cpp), which the
/// start-up runs. Main thread only.
class SceneRegistry {
public:
    /// Makes a fresh, auto-released scene; null when the screen could not be built.
    using Factory = std::function<engine::Scene*()>;

    static SceneRegistry& getInstance();

    /// Registers (or replaces) the factory of `name`. An empty name or factory is refused with
    /// a log line.
    void registerScene(const std::string& name, Factory factory);
    /// A new scene of the screen `name`; null (with a log line) for an unknown name or a screen
    /// that failed to build.
    engine::Scene* createScene(const std::string& name) const;
    bool hasScene(const std::string& name) const;
    /// Registered names in alphabetical order (for the usage text and error messages).
    std::vector<std::string> names() const;
    /// Forgets every factory (tests).
    void clear() { _factories.clear(); }

private:
    SceneRegistry() = default;
    std::map<std::string, Factory> _factories;
};

/// Registers every screen of the game that can be started on its own; idempotent.
void registerGameScenes();
