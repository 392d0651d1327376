#pragma once

#include "base/Math.h"

#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine

/// What a script reads from the running game: screens by class name, widgets by node name.
namespace scenequery {

/// The class name of a node's dynamic type without the engine's namespace, e.g. "MainScene",
/// "TransitionFade".
std::string className(const engine::Node* node);

/// The class of the screen on stage: for a scene made by a screen's `createScene` (an engine
/// Scene holding the screen's layer) the class of its first child that is a game class, for a
/// scene subclass its own class; a transition in progress gives the transition's class, and
/// "none" without a running scene.
std::string screenClass(const engine::Scene* scene);

/// Whether `node` and all its ancestors are visible.
bool isShown(const engine::Node* node);

/// The node named `name` under `root` (root included): with `shownOnly` the front-most one that
/// is shown (drawn last, so a pop-up's button wins over the screen's), else the front-most of
/// any. Null when there is none.
engine::Node* findWidget(engine::Node* root, const std::string& name, bool shownOnly);

/// Centre of the node's content rectangle in design coordinates (the scene's space).
engine::Vec2 centreOf(const engine::Node* node);

/// The text a player reads on `node` (a text widget, a label, a button's title); false when the
/// node shows no text.
bool textOf(const engine::Node* node, std::string& text);

} // namespace scenequery
