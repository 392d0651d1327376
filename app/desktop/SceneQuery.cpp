/*
 * Answers questions about a live scene tree: what class a node has, which node a widget path
 * means, where it lies on screen and what text it shows. One depth-first walk in draw order feeds
 * both the path search and the plain listing, so the front-most node is the last in the result.
 * The JSON dump recurses by itself but sorts siblings the same way. No state is kept between
 * calls, and the node pointers handed out still belong to the scene.
 */
#include "SceneQuery.h"

#include "core/Director.h"
#include "scene/Label.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/TransitionScene.h"
#include "ui/Button.h"
#include "ui/Text.h"

#include <json/writer.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>
#include <vector>

using namespace engine;

namespace scenequery {

namespace {

constexpr const char* kEngineNamespace = "engine::";

// `typeid` on the dereferenced pointer gives the dynamic class, so `node` must not be null.
std::string demangled(const Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // With no buffer passed in, `__cxa_demangle` allocates the result with malloc, so it is freed
    // here after the copy; on failure the pointer is null and free does nothing.
    std::free(readable);
    return name;
}

// `rfind` from position 0 can match only at the start. "engine::ui::Button" counts as an engine
// class too.
bool isEngineClass(const Node* node) {
    return demangled(node).rfind(kEngineNamespace, 0) == 0;
}

/// The children as they are drawn: by z order, ties in the order they were added.
std::vector<Node*> childrenInDrawOrder(const Node* node) {
    // Sorts a copy, leaving the node's own list as it is.
    std::vector<Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    return children;
}

bool matches(const Node* node, const WidgetStep& step) {
    return step.byTag ? node->getTag() == step.tag : node->getName() == step.name;
}

/// Whether the ancestors of `node` up to `root` (included) match the steps before the last,
/// the nearest ancestor for the latest step.
bool ancestorsMatch(const Node* node, const Node* root, const std::vector<WidgetStep>& path) {
    // Needs a path of at least one step, or the subtraction wraps. For A/B/C it starts at 2: an
    // ancestor matching B lowers it to 1, a higher one matching A to 0. Ancestors matching nothing
    // are passed over, so steps need not be direct parents.
    std::size_t step = path.size() - 1;
    for (const Node* up = node; step > 0 && up != root;) {
        // Climbs before comparing, so `node` is not tested against an earlier step, while `root`
        // still is before the loop ends.
        up = up->getParent();
        if (!up) {
            return false;
        }
        if (matches(up, path[step - 1])) {
            --step;
        }
    }
    return step == 0;
}

/// Every node of the subtree matching `last` (every node when null), in draw order (children
/// with z < 0, the node, the others).
void collectInDrawOrder(Node* node, const WidgetStep* last, std::vector<Node*>& out) {
    std::vector<Node*> children = childrenInDrawOrder(node);
    std::size_t i = 0;
    // The index carries over to the second loop, splitting the sorted children around the node: z
    // values 1, -1, 0 come out as -1, the node, 0, 1.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectInDrawOrder(children[i], last, out);
    }
    if (!last || matches(node, *last)) {
        out.push_back(node);
    }
    for (; i < children.size(); ++i) {
        collectInDrawOrder(children[i], last, out);
    }
}

} // namespace

// Cuts after the last "::", so a game class in a namespace loses its prefix as well.
std::string className(const Node* node) {
    std::string name = demangled(node);
    std::size_t last = name.rfind("::");
    return last == std::string::npos ? name : name.substr(last + 2);
}

std::string screenClass(const Scene* scene) {
    if (!scene) {
        return "none";
    }
    // Must come before the child search: a transition is an engine class and would otherwise be
    // named after one of its children.
    if (dynamic_cast<const TransitionScene*>(scene) || !isEngineClass(scene)) {
        return className(scene);
    }
    for (Node* child : scene->getChildren()) {
        if (!isEngineClass(child)) {
            return className(child);
        }
    }
    // With engine classes alone on stage, the first child that has a name stands for the screen.
    for (Node* child : scene->getChildren()) {
        if (!child->getName().empty()) {
            return child->getName();
        }
    }
    return className(scene);
}

bool isShown(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// A hidden match in front does not block a shown one behind it: the search goes on to the next
// candidate.
Node* findWidget(Node* root, const std::vector<WidgetStep>& path, bool shownOnly) {
    if (!root || path.empty()) {
        return nullptr;
    }
    std::vector<Node*> found;
    collectInDrawOrder(root, &path.back(), found);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if ((!shownOnly || isShown(*it)) && ancestorsMatch(*it, root, path)) {
            return *it;
        }
    }
    return nullptr;
}

// The parse error is dropped, so a malformed path looks the same to the caller as a missing
// widget.
Node* findWidget(Node* root, const std::string& path, bool shownOnly) {
    std::vector<WidgetStep> steps;
    std::string error;
    return parseWidgetPath(path, steps, error) ? findWidget(root, steps, shownOnly) : nullptr;
}

// The midpoint is taken in the node's own space, (50, 20) for a 100 by 40 node, and then
// converted.
Vec2 centreOf(const Node* node) {
    const Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

std::vector<Node*> inDrawOrder(Node* root) {
    std::vector<Node*> out;
    if (root) {
        collectInDrawOrder(root, nullptr, out);
    }
    return out;
}

Rect screenRect(const Node* node) {
    const Size& size = node->getContentSize();
    const Vec2 corners[] = {node->convertToWorldSpace(Vec2(0, 0)),
                            node->convertToWorldSpace(Vec2(size.width, 0)),
                            node->convertToWorldSpace(Vec2(0, size.height)),
                            node->convertToWorldSpace(Vec2(size.width, size.height))};
    // Starts from a real corner; starting from zero would stretch every rectangle to the origin.
    // All four corners are needed because rotation can make any of them the extreme: a 100 by 40
    // node turned a quarter becomes 40 wide and 100 high.
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const Vec2& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y);
        top = std::max(top, corner.y);
    }
    return Rect(left, bottom, right - left, top - bottom);
}

Json::Value describeTree(const Node* node) {
    Json::Value out(Json::objectValue);
    out["class"] = className(node);
    out["name"] = node->getName();
    out["tag"] = node->getTag();
    out["shown"] = isShown(node);
    const Rect rect = screenRect(node);
    out["x"] = rect.origin.x;
    out["y"] = rect.origin.y;
    out["width"] = rect.size.width;
    out["height"] = rect.size.height;
    std::string text;
    if (textOf(node, text)) {
        out["text"] = text;
    }
    // A leaf gets an empty array, whereas "text" is left out when the node has none.
    Json::Value children(Json::arrayValue);
    for (const Node* child : childrenInDrawOrder(node)) {
        children.append(describeTree(child));
    }
    out["children"] = children;
    return out;
}

bool dumpRunningScene(const std::string& path, std::string& error) {
    const Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        error = "no scene is running";
        return false;
    }
    Json::Value doc(Json::objectValue);
    doc["scene"] = screenClass(scene);
    doc["root"] = describeTree(scene);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = " ";
        std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
        writer->write(doc, &file);
        file << "\n";
    }
    // A failed open skips the writing and ends here too, as the stream is already in a failed
    // state.
    if (!file.good()) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

// `text` is left untouched when the result is false. True with an empty string means a text node
// that is blank at the moment.
bool textOf(const Node* node, std::string& text) {
    if (const auto* label = dynamic_cast<const ui::Text*>(node)) {
        text = label->getString();
        return true;
    }
    if (const auto* label = dynamic_cast<const Label*>(node)) {
        text = label->getString();
        return true;
    }
    if (const auto* button = dynamic_cast<const ui::Button*>(node)) {
        text = button->getTitleText();
        return true;
    }
    return false;
}

} // namespace scenequery
