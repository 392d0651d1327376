#include "SceneQuery.h"

#include "scene/Label.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/TransitionScene.h"
#include "ui/Button.h"
#include "ui/Text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <vector>

using namespace engine;

namespace scenequery {

namespace {

constexpr const char* kEngineNamespace = "engine::";

std::string demangled(const Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

bool isEngineClass(const Node* node) {
    return demangled(node).rfind(kEngineNamespace, 0) == 0;
}

/// Every node of the subtree in draw order (children with z < 0, the node, the others).
void collectInDrawOrder(Node* node, const std::string& name, std::vector<Node*>& out) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) {
        collectInDrawOrder(children.at(i), name, out);
    }
    if (node->getName() == name) {
        out.push_back(node);
    }
    for (; i < children.size(); ++i) {
        collectInDrawOrder(children.at(i), name, out);
    }
}

} // namespace

std::string className(const Node* node) {
    std::string name = demangled(node);
    std::size_t last = name.rfind("::");
    return last == std::string::npos ? name : name.substr(last + 2);
}

std::string screenClass(const Scene* scene) {
    if (!scene) {
        return "none";
    }
    if (dynamic_cast<const TransitionScene*>(scene) || !isEngineClass(scene)) {
        return className(scene);
    }
    for (Node* child : scene->getChildren()) {
        if (!isEngineClass(child)) {
            return className(child);
        }
    }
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

Node* findWidget(Node* root, const std::string& name, bool shownOnly) {
    if (!root || name.empty()) {
        return nullptr;
    }
    std::vector<Node*> found;
    collectInDrawOrder(root, name, found);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (!shownOnly || isShown(*it)) {
            return *it;
        }
    }
    return nullptr;
}

Vec2 centreOf(const Node* node) {
    const Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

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
