/*
 * Finds labels that still show the dummy text their layout gave them. The layouts in the built
 * assets folder are parsed once into a map from widget name to its placeholder texts, and a walk
 * over the scene tree checks labels against it. A label is reported when its name and its current
 * text match an entry and neither it nor an ancestor is hidden. A real value that merely looks
 * like a placeholder is therefore left alone, unless a layout gives that same text to that name.
 */
#include "support/game/Placeholders.h"

#include "core/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Text.h"

#include <json/reader.h>
#include <json/value.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace placeholders {

namespace {

using Layouts = std::map<std::string, std::set<std::string>>; // widget name -> its texts

void collect(const Json::Value& widget, Layouts& out) {
    // jsoncpp treats a lookup by member name in a number, string or array as an error, so a stray
    // value of that kind has to stop here.
    if (!widget.isObject()) {
        return;
    }
    const Json::Value& name = widget["name"];
    const Json::Value& text = widget["text"];
    if (name.isString() && text.isString() && isPlaceholder(text.asString())) {
        // Several layouts may use one widget name with different texts, so the set keeps them all;
        // the name does not tell which layout a label came from.
        out[name.asString()].insert(text.asString());
    }
    const Json::Value& children = widget["children"];
    if (children.isArray()) {
        for (const Json::Value& child : children) {
            collect(child, out);
        }
    }
}

/// The placeholders of every layout of the built folder, read once.
const Layouts& layouts() {
    // Filled on the first call and kept for the rest of the process, so layouts written later are
    // not seen.
    static const Layouts read = [] {
        Layouts out;
        namespace fs = std::filesystem;
        for (const auto& entry : fs::recursive_directory_iterator(VANTOR_TEST_ASSETS)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            Json::Value doc;
            std::string errors;
            // JSON that does not parse, or has no object under "root", is passed over without a
            // message.
            if (Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors) &&
                doc.isObject() && doc["root"].isObject()) {
                collect(doc["root"], out);
            }
        }
        return out;
    }();
    return read;
}

bool isShown(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

std::string pathOf(const engine::Node* node) {
    std::string path;
    for (; node; node = node->getParent()) {
        if (!node->getName().empty()) {
            path = path.empty() ? node->getName() : node->getName() + "/" + path;
        }
    }
    return path;
}

void walk(engine::Node* node, std::vector<Found>& out) {
    if (const auto* label = dynamic_cast<const engine::ui::Text*>(node)) {
        auto it = layouts().find(label->getName());
        // The comparison is exact, blanks included, because the map holds the layout text
        // untrimmed.
        if (it != layouts().end() && it->second.count(label->getString()) && isShown(label)) {
            out.push_back({pathOf(label), label->getString()});
        }
    }
    for (engine::Node* child : node->getChildren()) {
        walk(child, out);
    }
}

} // namespace

bool isPlaceholder(const std::string& text) {
    static const std::regex level(R"(Lv\.\s*\d+)");
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return false;
    }
    // For " Lv. 5 " the first non-blank is at 1 and the last at 5, so 5 characters are kept.
    const std::string trimmed = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    // The level pattern must cover the whole text: "Lv. 12" matches, "Lv. 12/30" does not. The
    // search for 999 accepts it anywhere, so "1999" counts too.
    return trimmed == "..." || trimmed == "\u2026" || std::regex_match(trimmed, level) ||
           trimmed.find("999") != std::string::npos;
}

std::vector<Found> shownPlaceholders(engine::Node* root) {
    if (!root) {
        root = engine::Director::getInstance()->getRunningScene();
    }
    std::vector<Found> out;
    if (root) {
        walk(root, out);
    }
    return out;
}

std::string describe(const std::vector<Found>& found) {
    std::string lines;
    for (const Found& f : found) {
        lines += "  " + f.path + " \"" + f.text + "\"\n";
    }
    return lines;
}

} // namespace placeholders
