#include "storage/level_UIconfig.h"
#include "base/JsonRead.h"
#include "base/JsonText.h"

#include "base/Log.h"

#include <json/json.h>

#include <exception>
#include <memory>

namespace {

std::string memberText(const Json::Value& object, const char* name) {
    const Json::Value& member = engine::json::member(object, name);
    std::string text;
    if (engine::json::readString(member, text)) {
        return text;
    }
    // A number or true/false edited in by hand reads as jsoncpp writes it; arrays and objects
    // (on which asString throws) give the empty text like a missing member.
    if (member.isNumeric() || member.isBool()) {
        return member.asString();
    }
    return std::string();
}

} // namespace

std::vector<level_UIconfig> parseLevelList(const std::string& json) {
    std::vector<level_UIconfig> list;
    if (json.empty()) {
        return list;
    }
    Json::Value root;
    std::string errors;
    if (!engine::parseJson(json, root, errors, false) || !root.isArray()) {
        engine::log("level list is not a JSON array: %s", errors.c_str());
        return list;
    }
    list.reserve(root.size());
    for (const Json::Value& element : root) {
        level_UIconfig entry;
        if (element.isObject()) {
            entry.Level = memberText(element, "Level");
            entry.Star = memberText(element, "Star");
            entry.Ispassed = memberText(element, "Ispassed");
        }
        list.push_back(entry);
    }
    return list;
}

std::string writeLevelList(const std::vector<level_UIconfig>& list) {
    Json::Value root(Json::arrayValue);
    for (const level_UIconfig& entry : list) {
        Json::Value element(Json::objectValue);
        element["Level"] = entry.Level;
        element["Star"] = entry.Star;
        element["Ispassed"] = entry.Ispassed;
        root.append(element);
    }
    // With no indentation the stream writer puts everything on one line with ":" and ","
    // and nothing else; the newline completes jsoncpp's classic compact form.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, root) + "\n";
}
