#pragma once

#include <string>

namespace Json {
class Value;
}

namespace engine {
namespace ui {

class Widget;

/// Reads our JSON layout files (docs/formats.md, "UI layout"): a widget tree and its named
/// timeline animations.
class GUIReader {
public:
    static GUIReader* getInstance();
    static void destroyInstance();

    /// The root widget of the layout `file` (an asset name), auto-released, with its
    /// animations registered in ActionManagerEx under the file's name. Null, with a log line
    /// naming the file, when the file is missing, is not JSON or has no usable root widget.
    /// Widgets of unknown type are left out (with their subtree) and fields of the wrong type
    /// keep their default, each with a log line; a missing picture leaves its widget in place.
    Widget* widgetFromJsonFile(const std::string& file);
    /// The same from a document already in memory; `file` names it in log lines and in
    /// ActionManagerEx.
    Widget* widgetFromJsonString(const std::string& json, const std::string& file);

private:
    GUIReader() = default;
};

} // namespace ui
} // namespace engine
