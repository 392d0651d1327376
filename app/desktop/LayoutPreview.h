#pragma once

#include <string>

namespace engine {
class Scene;
}

/// A developer screen for `--layout`: one layout file alone on a dark screen, optionally with
/// one of its timeline animations playing, so a layout can be looked at before (or without)
/// the screen that uses it.
namespace layoutpreview {

/// The scene, or null with `error` set (one line) when the layout cannot be read or has no
/// animation of that name. `animation` may be empty.
engine::Scene* createScene(const std::string& layoutFile, const std::string& animation,
                           std::string& error);

} // namespace layoutpreview
