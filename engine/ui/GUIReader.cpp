/*
 * Builds a widget tree from the JSON text of a layout and registers the layout's animations. The
 * text is parsed and the root object walked depth first: a node becomes a widget by its type,
 * receives its fields, then its children. A node that cannot be made is logged and left out with
 * its subtree while its siblings are still read, but a failed root makes the whole load return
 * null. Once the tree stands, the timelines are read against it and handed to ActionManagerEx
 * under the file's name.
 */
#include "ui/GUIReader.h"
#include "base/JsonText.h"

#include "base/Log.h"
#include "core/FileUtils.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LayoutFields.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TimelineReader.h"

#include <json/json.h>

#include <memory>
#include <sstream>

namespace engine {
namespace ui {

namespace {

GUIReader* s_reader = nullptr;

// Deeper trees are cut off: no screen nests this far, and it keeps a hostile file from
// exhausting the stack.
constexpr int kMaxDepth = 64;

// Type names must match exactly, including case. A new type needs a line here and, if it has
// fields of its own, a branch in readCommon; without that branch it gets only the fields shared by
// all widgets.
Widget* makeWidget(const std::string& type) {
    if (type == "Widget") {
        return Widget::create();
    }
    if (type == "Layout") {
        return Layout::create();
    }
    if (type == "Button") {
        return Button::create();
    }
    if (type == "ImageView") {
        return ImageView::create();
    }
    if (type == "Text") {
        return Text::create();
    }
    if (type == "LoadingBar") {
        return LoadingBar::create();
    }
    if (type == "ScrollView") {
        return ScrollView::create();
    }
    return nullptr;
}

// Serves ScrollView nodes as well, since a ScrollView is also a Layout.
void readLayout(Layout* layout, const LayoutFields& f) {
    Color3B color;
    // A color in the file also switches the fill to solid. The opacity field below does not, so on
    // its own it leaves the fill type as it was.
    if (f.readColor3("backgroundColor", color)) {
        layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        layout->setBackGroundColor(color);
    }
    uint8_t opacity = 255;
    if (f.readByte("backgroundOpacity", opacity)) {
        layout->setBackGroundColorOpacity(opacity);
    }
    std::string image;
    if (f.readString("backgroundImage", image)) {
        layout->setBackGroundImage(image);
    }
    bool clipping = false;
    if (f.readBool("clipping", clipping)) {
        layout->setClippingEnabled(clipping);
    }
}

void readScrollView(ScrollView* view, const LayoutFields& f) {
    std::string direction;
    if (f.readString("direction", direction)) {
        if (direction == "vertical") {
            view->setDirection(ScrollView::Direction::VERTICAL);
        } else if (direction == "horizontal") {
            view->setDirection(ScrollView::Direction::HORIZONTAL);
        } else if (direction == "both") {
            view->setDirection(ScrollView::Direction::BOTH);
        } else if (direction == "none") {
            view->setDirection(ScrollView::Direction::NONE);
        } else {
            // An unknown word is reported and the view keeps the direction it had.
            f.reject("direction", "\"vertical\", \"horizontal\", \"both\" or \"none\"");
        }
    }
}

void readButton(Button* button, const LayoutFields& f) {
    // The strings start out empty, which Button takes as no picture, so these reads need no check
    // of their results.
    std::string normal, pressed, disabled;
    f.readString("normal", normal);
    f.readString("pressed", pressed);
    f.readString("disabled", disabled);
    button->loadTextures(normal, pressed, disabled);
    // Size and color come before the title because setTitleText creates the label with the stored
    // font size and then updates the content size, while setTitleFontSize does not update the
    // content size itself.
    float size = 0;
    if (f.readFloat("titleFontSize", size, 0, LayoutFields::kMaxFontSize)) {
        button->setTitleFontSize(size);
    }
    Color3B color;
    if (f.readColor3("titleColor", color)) {
        button->setTitleColor(color);
    }
    std::string title;
    if (f.readString("title", title)) {
        button->setTitleText(title);
    }
}

// Gives the position of the matching word, 0 to 2, and callers cast it straight to an alignment
// enum, so the words must be passed in the order of the enum's values. For "hAlign", "center"
// gives 1. On a missing or unknown word it returns false and leaves out alone.
bool readAlignment(const LayoutFields& f, const char* key, const char* first, const char* second,
                   const char* third, int& out) {
    std::string value;
    if (!f.readString(key, value)) {
        return false;
    }
    const char* names[3] = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        if (value == names[i]) {
            out = i;
            return true;
        }
    }
    f.reject(key, "a known alignment");
    return false;
}

void readText(Text* text, const LayoutFields& f) {
    std::string font;
    if (f.readString("fontName", font)) {
        text->setFontName(font);
    }
    float size = 0;
    if (f.readFloat("fontSize", size, 0, LayoutFields::kMaxFontSize)) {
        text->setFontSize(size);
    }
    Color4B color;
    if (f.readColor4("textColor", color)) {
        text->setTextColor(color);
    }
    int align = 0;
    if (readAlignment(f, "hAlign", "left", "center", "right", align)) {
        text->setTextHorizontalAlignment(static_cast<TextHAlignment>(align));
    }
    if (readAlignment(f, "vAlign", "top", "center", "bottom", align)) {
        text->setTextVerticalAlignment(static_cast<TextVAlignment>(align));
    }
    std::string value;
    if (f.readString("text", value)) {
        text->setString(value);
    }
}

void readLoadingBar(LoadingBar* bar, const LayoutFields& f) {
    std::string picture;
    if (f.readString("picture", picture)) {
        bar->loadTexture(picture);
    }
    float percent = 0;
    if (f.readFloat("percent", percent)) {
        bar->setPercent(percent);
    }
    std::string direction;
    if (f.readString("direction", direction)) {
        if (direction == "left") {
            bar->setDirection(LoadingBar::Direction::LEFT);
        } else if (direction == "right") {
            bar->setDirection(LoadingBar::Direction::RIGHT);
        } else {
            f.reject("direction", "\"left\" or \"right\"");
        }
    }
}

// Walks the nodes of one layout by recursion: read makes a widget and readChildren calls read
// again one level deeper. The path passed down serves only to say in log lines where a problem is.
class TreeReader {
public:
    explicit TreeReader(const std::string& file) : _file(file) {}

    /// The widget of `node` with its subtree; null (logged) when it cannot be made.
    Widget* read(const Json::Value& node, const std::string& path, int depth) {
        if (!node.isObject()) {
            log("ui: layout \"%s\": %s is not an object, skipped", _file.c_str(), path.c_str());
            return nullptr;
        }
        // The root has depth 0, so a node at depth 64 is still read and one at 65 is dropped with
        // its subtree.
        if (depth > kMaxDepth) {
            log("ui: layout \"%s\": %s nests deeper than %d, skipped", _file.c_str(), path.c_str(),
                kMaxDepth);
            return nullptr;
        }
        std::string name;
        std::string type;
        // The probe reports problems under the path because the name is not known yet; from then
        // on messages use the name if there is one. A node at "root child 2" named "ok" is logged
        // as widget "ok".
        LayoutFields probe(node, _file, path);
        probe.readString("name", name);
        const std::string where = name.empty() ? path : "widget \"" + name + "\"";
        LayoutFields f(node, _file, where);
        // Only an absent type stops here. One that is present but cannot be read as a string goes
        // on to makeWidget and is handled as an unknown type.
        if (!f.readString("type", type) && !f.has("type")) {
            log("ui: layout \"%s\": %s has no type, skipped", _file.c_str(), where.c_str());
            return nullptr;
        }
        Widget* widget = makeWidget(type);
        if (!widget) {
            log("ui: layout \"%s\": %s has unknown type \"%s\", skipped", _file.c_str(),
                where.c_str(), type.c_str());
            return nullptr;
        }
        // The name has to be set before the fields are read, because Button passes getName() along
        // when it loads its pictures.
        widget->setName(name);
        readCommon(widget, f);
        readChildren(widget, node, where, depth);
        return widget;
    }

private:
    // Applies one node's own fields to its widget. For the shared fields a setter runs only after
    // a successful read, so an absent field leaves the value the widget was created with.
    void readCommon(Widget* widget, const LayoutFields& f) {
        int tag = 0;
        if (f.readInt("tag", tag)) {
            widget->setTag(tag);
        }
        // Pictures and texts first: with no "size" the widget takes their size.
        if (auto* scroll = dynamic_cast<ScrollView*>(widget)) {
            // ScrollView must be tested before Layout: the Layout cast would succeed for it too,
            // and its direction would not be read.
            readLayout(scroll, f);
            readScrollView(scroll, f);
        } else if (auto* layout = dynamic_cast<Layout*>(widget)) {
            readLayout(layout, f);
        } else if (auto* button = dynamic_cast<Button*>(widget)) {
            readButton(button, f);
        } else if (auto* image = dynamic_cast<ImageView*>(widget)) {
            std::string picture;
            if (f.readString("picture", picture)) {
                image->loadTexture(picture);
            }
        } else if (auto* text = dynamic_cast<Text*>(widget)) {
            readText(text, f);
        } else if (auto* bar = dynamic_cast<LoadingBar*>(widget)) {
            readLoadingBar(bar, f);
        }
        Size size;
        if (f.readSize("size", size)) {
            widget->setContentSize(size);
        }
        if (auto* scroll = dynamic_cast<ScrollView*>(widget)) {
            Size inner;
            if (f.readSize("innerSize", inner)) {
                scroll->setInnerContainerSize(inner);
            }
        }
        // Reused for anchor, position and scale; each value is applied right after its own
        // successful read, so none leaks into the next field.
        Vec2 v;
        if (f.readVec2("anchor", v)) {
            widget->setAnchorPoint(v);
        }
        if (f.readVec2("position", v)) {
            widget->setPosition(v);
        }
        if (f.readVec2("scale", v)) {
            widget->setScale(v.x, v.y);
        }
        float rotation = 0;
        if (f.readFloat("rotation", rotation)) {
            widget->setRotation(rotation);
        }
        int z = 0;
        if (f.readInt("zOrder", z)) {
            widget->setLocalZOrder(z);
        }
        bool flag = true;
        if (f.readBool("visible", flag)) {
            widget->setVisible(flag);
        }
        uint8_t opacity = 255;
        if (f.readByte("opacity", opacity)) {
            widget->setOpacity(opacity);
        }
        Color3B color;
        if (f.readColor3("color", color)) {
            widget->setColor(color);
        }
        if (f.readBool("touchEnabled", flag)) {
            widget->setTouchEnabled(flag);
        }
        if (f.readBool("enabled", flag)) {
            widget->setEnabled(flag);
        }
        // Applied after "enabled", so an explicit value has the last word on the flag that Button
        // uses to choose its disabled look.
        if (f.readBool("bright", flag)) {
            widget->setBright(flag);
        }
    }

    void readChildren(Widget* widget, const Json::Value& node, const std::string& where,
                      int depth) {
        // A leaf simply has no such field, so this case is not logged, unlike a field of the wrong
        // kind below.
        if (!node.isMember("children")) {
            return;
        }
        const Json::Value& children = node["children"];
        if (!children.isArray()) {
            log("ui: layout \"%s\": %s: field \"children\" ignored (expected a list)",
                _file.c_str(), where.c_str());
            return;
        }
        for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
            // The index counts skipped entries too, so a path in the log can be matched with the
            // position in the file's list.
            const std::string path = where + " child " + std::to_string(i);
            if (Widget* child = read(children[i], path, depth + 1)) {
                // readCommon has already stored the "zOrder" value in the child; passing it again
                // hands addChild that same order.
                widget->addChild(child, child->getLocalZOrder());
            }
        }
    }

    // A reference, not a copy: the string given to the constructor must outlive the reader, as the
    // caller's argument does in widgetFromJsonString.
    const std::string& _file;
};

} // namespace

GUIReader* GUIReader::getInstance() {
    if (!s_reader) {
        s_reader = new GUIReader();
    }
    return s_reader;
}

void GUIReader::destroyInstance() {
    // Deleting null does nothing, so this may be called when no reader exists; a later getInstance
    // makes a new one.
    delete s_reader;
    s_reader = nullptr;
}

Widget* GUIReader::widgetFromJsonFile(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    // An empty name is turned away before the file system is asked and logged like a missing file.
    if (file.empty() || !files->isFileExist(file)) {
        log("ui: layout \"%s\" not found", file.c_str());
        return nullptr;
    }
    return widgetFromJsonString(files->getStringFromFile(file), file);
}

namespace {
// A widget level takes two JSON levels, its object and its "children" list, so the 64 levels the
// tree reader allows need about 130. That leaves the tree reader's limit to act first on deep
// widget trees, dropping a branch instead of failing the whole document.
constexpr int kJsonDepthLimit = 1000;
} // namespace

// In this function the file name serves as the label in log lines and as the key for the
// animations; the text itself comes from the caller.
Widget* GUIReader::widgetFromJsonString(const std::string& json, const std::string& file) {
    Json::Value document;
    std::string error;
    // Layouts nest widgets deeply; the tree reader has its own, documented depth limit.
    if (!parseJson(json, document, error, true, kJsonDepthLimit)) {
        log("ui: layout \"%s\" is not valid JSON: %s", file.c_str(), error.c_str());
        return nullptr;
    }
    if (!document.isObject() || !document.isMember("root")) {
        log("ui: layout \"%s\" has no root widget", file.c_str());
        return nullptr;
    }
    TreeReader tree(file);
    Widget* root = tree.read(document["root"], "root", 0);
    if (!root) {
        log("ui: layout \"%s\" has no usable root widget", file.c_str());
        return nullptr;
    }
    // Has to follow the tree, since the animations are bound to its widgets. Every failure above
    // returns before this point, so a load that fails leaves the animations of an earlier load
    // registered and running, while a successful one stops and replaces them.
    ActionManagerEx::getInstance()->setActions(file, readTimelineAnimations(document, root, file));
    return root;
}

} // namespace ui
} // namespace engine
