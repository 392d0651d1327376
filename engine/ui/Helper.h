#pragma once

#include <string>

namespace engine {

class Node;

namespace ui {

class Widget;

/// Lookups in a widget tree. Screens find the widgets of a loaded layout by the names the
/// layout gives them.
class Helper {
public:
    /// `root` itself when it has the name, else the first widget of that name in its subtree,
    /// depth first (a child's subtree before the next child, children in child order). Plain
    /// nodes in between are searched through. Null when there is none or `root` is null.
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    /// The same by tag.
    static Widget* seekWidgetByTag(Node* root, int tag);
};

} // namespace ui
} // namespace engine
