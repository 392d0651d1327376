#pragma once

#include "Script.h"

#include "base/Math.h"

#include <json/value.h>

#include <string>
#include <vector>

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

/// The node at `path` under `root` (root included): a node matching the last step below one
/// matching the step before, and so on up to the first. With `shownOnly` the front-most match
/// that is shown (drawn last, so a pop-up's button wins over the screen's), else the front-most
/// of any. Null when there is none.
engine::Node* findWidget(engine::Node* root, const std::vector<WidgetStep>& path, bool shownOnly);
/// The same for a path as written ("Image_list02/Button_buy", "#1002"); null when it does not
/// read.
engine::Node* findWidget(engine::Node* root, const std::string& path, bool shownOnly);

/// Every node of the subtree of `root` (root included) in draw order, the front-most last.
std::vector<engine::Node*> inDrawOrder(engine::Node* root);

/// Centre of the node's content rectangle in design coordinates (the scene's space).
engine::Vec2 centreOf(const engine::Node* node);

/// The smallest upright rectangle holding the node's content rectangle on screen, in design
/// coordinates.
engine::Rect screenRect(const engine::Node* node);

/// The subtree of `node` as JSON, children in draw order: per node "class", "name", "tag",
/// "shown", "x", "y", "width", "height" (its screenRect), "text" when it shows one, and
/// "children".
Json::Value describeTree(const engine::Node* node);

/// Writes {"scene": screenClass, "root": describeTree(scene)} of the running scene to `path`;
/// false with `error` when there is no scene or the file cannot be written.
bool dumpRunningScene(const std::string& path, std::string& error);

/// The text a player reads on `node` (a text widget, a label, a button's title); false when the
/// node shows no text.
bool textOf(const engine::Node* node, std::string& text);

} // namespace scenequery
