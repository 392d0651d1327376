#pragma once

#include "ui/ActionObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace engine {
namespace ui {

class Widget;

/// The "animations" list of a layout document, bound to the widgets of `root` by name.
/// Broken animations, timelines and keys are left out with a log line naming `file`; a
/// timeline whose widget is not in the tree is left out too.
std::vector<std::shared_ptr<ActionObject>>
readTimelineAnimations(const Json::Value& document, Widget* root, const std::string& file);

} // namespace ui
} // namespace engine
