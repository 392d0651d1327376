/*
 * Finds a widget by name or tag: both lookups hand their test as a lambda to one recursive
 * template, which stops at the first match.
 */
#include "ui/Helper.h"

#include "ui/Widget.h"

namespace engine {
namespace ui {

namespace {

template <class Match> Widget* seek(Node* node, const Match& match) {
    if (!node) {
        return nullptr;
    }
    // Only widgets are tested; for a plain node the cast gives null and the search goes on into
    // its children.
    if (auto* widget = dynamic_cast<Widget*>(node)) {
        if (match(widget)) {
            return widget;
        }
    }
    for (Node* child : node->getChildren()) {
        if (Widget* found = seek(child, match)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    return seek(root, [&name](const Widget* w) { return w->getName() == name; });
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return seek(root, [tag](const Widget* w) { return w->getTag() == tag; });
}

} // namespace ui
} // namespace engine
