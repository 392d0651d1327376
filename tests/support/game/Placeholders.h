#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

/// Labels a player must never read as the layout has them: a text widget whose layout text only
/// holds its place ("999", "99999", "Lv. 9999", "...") and that is shown with that text still.
/// The rule is the asset check's (tools/check/rules_placeholders.py).
namespace placeholders {

struct Found {
    std::string path; ///< the names from the scene down to the widget, joined by "/"
    std::string text;
};

/// Whether a layout text only holds a widget's place: "..." (or "…"), "Lv." and a number, or
/// any text with a run of three or more 9s; blanks around it do not count.
bool isPlaceholder(const std::string& text);

/// Every shown text widget under `root` (the running scene when null) whose text is a
/// placeholder that some layout of the built assets gives a widget of the same name.
std::vector<Found> shownPlaceholders(engine::Node* root = nullptr);

/// "path "text"" lines, one per widget, for a failure message.
std::string describe(const std::vector<Found>& found);

} // namespace placeholders
