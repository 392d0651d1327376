/*
 * Turns JSON assets into the record tables that LevelManager keeps in memory. Data flows one way:
 * readAsset loads the text, parseLayers extracts the "layers" array, and property and valueText
 * turn the values into the texts stored in the records. A missing or malformed asset is not
 * reported to the caller; it leaves an empty table and a log line. The bindings replace their
 * table's previous content, so they can be run again, but the level binding depends on the level
 * type and number being set beforehand. The plane summary is the exception, being copied from
 * profile values instead of JSON.
 */
#include "base/JsonRead.h"
#include "base/JsonText.h"
#include "base/Log.h"
#include "core/FileUtils.h"
#include "storage/DataConfigManager.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const int kPlaneCount = 10;

std::string numberText(double number) {
    return DataConfigManager::sharedDataConfigManager()->convertToString(number);
}

// A JSON value as a record text: strings unchanged, numbers with 6 significant digits,
// booleans "true"/"false"; null, arrays, objects and numbers past double range (1e400) the
// empty text, which the consumers read as 0.
std::string valueText(const Json::Value& value) {
    std::string text;
    if (engine::json::readString(value, text)) {
        return text;
    }
    bool flag = false;
    // Booleans are tried before numbers, so true becomes "true" whatever readDouble would make of
    // a boolean.
    if (engine::json::readBool(value, flag)) {
        return flag ? "true" : "false";
    }
    double number = 0;
    if (engine::json::readDouble(value, number)) {
        return numberText(number);
    }
    return std::string();
}

using engine::json::member;

// The element list of an array member; empty for anything else.
const Json::Value& arrayMember(const Json::Value& object, const char* name) {
    // Static because the function returns a reference: the fallback has to outlive the call.
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& value = member(object, name);
    return value.isArray() ? value : empty;
}

// A property of a "properties" value, in either form a level may hold: an object of
// name -> value as our tools write it, or the array of {"name","type","value"} Tiled saves.
std::string property(const Json::Value& properties, const char* name) {
    // In the array form the entries are searched in order, so with duplicate names the first one
    // wins; a name that is not found gives the empty text.
    if (properties.isArray()) {
        for (const Json::Value& entry : properties) {
            if (engine::json::stringOr(member(entry, "name")) == name) {
                return valueText(member(entry, "value"));
            }
        }
        return std::string();
    }
    return valueText(member(properties, name));
}

// The file's text in full, or the empty text when it is missing, empty or starts with a zero
// byte. A missing file is logged: the game then plays with an empty table.
std::string readAsset(const std::string& file) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->fullPathForFilename(file).empty()) {
        engine::log("LevelManager: \"%s\" not found", file.c_str());
        return std::string();
    }
    std::string text = files->getStringFromFile(file);
    if (text.empty() || text[0] == '\0') {
        engine::log("LevelManager: \"%s\" is empty", file.c_str());
        return std::string();
    }
    return text;
}

// The "layers" of a table or level text; empty (with a log line) when the text is not JSON.
Json::Value parseLayers(const std::string& text, const std::string& file) {
    Json::Value root;
    std::string error;
    // readAsset has already logged a missing or empty asset, so empty text gives an empty array
    // without a second log line.
    if (text.empty()) {
        return Json::Value(Json::arrayValue);
    }
    if (!engine::parseJson(text, root, error)) {
        engine::log("LevelManager: \"%s\": %s", file.c_str(), error.c_str());
        return Json::Value(Json::arrayValue);
    }
    const Json::Value& layers = member(root, "layers");
    if (!layers.isArray()) {
        engine::log("LevelManager: \"%s\" has no \"layers\" array", file.c_str());
        return Json::Value(Json::arrayValue);
    }
    // Returned by value, because layers refers into root, which is destroyed on return.
    return layers;
}

// Used only to order points, so the square root is left out: it would not change which point is
// farther. The point (3, 4) gives 25. Text that is not a number counts as 0.
float squaredDistance(const info_bulletNode& node) {
    float x = std::strtof(node.x.c_str(), nullptr);
    float y = std::strtof(node.y.c_str(), nullptr);
    return x * x + y * y;
}

std::vector<hero_xunzhang> bindMedals(const std::string& file) {
    std::vector<hero_xunzhang> rows;
    // The loop keeps the array returned by parseLayers alive until it ends, so the references to
    // its layers and properties stay valid inside the body.
    for (const Json::Value& layer : parseLayers(readAsset(file), file)) {
        const Json::Value& properties = member(layer, "properties");
        // A row is added even when both properties are missing, as two empty texts; skipping it
        // would shift the later grades, which are found by position.
        rows.push_back({property(properties, "Cost"), property(properties, "Property")});
    }
    return rows;
}

// The level file of a level type and number; empty for a type with no file.
std::string levelFile(int levelType, int mainLevel, int sideLevel) {
    char name[64];
    if (levelType == 1) {
        // The number is padded to at least two digits: level 3 gives "wav03.json", level 12
        // "wav12.json" and level 100 "wav100.json".
        std::snprintf(name, sizeof name, "wav%02d.json", mainLevel);
    } else if (levelType == 2) {
        std::snprintf(name, sizeof name, "zhixianwav%02d.json", sideLevel);
    } else {
        return std::string();
    }
    return name;
}

// The layers of a level text and the count of its enemies (placements not marked 99).
std::vector<info_LayersNode> bindLevel(const std::string& text, const std::string& file,
                                       int& enemyTotal) {
    std::vector<info_LayersNode> layers;
    enemyTotal = 0;
    for (const Json::Value& layer : parseLayers(text, file)) {
        info_LayersNode record;
        record.name = valueText(member(layer, "name"));
        const Json::Value& layerProperties = member(layer, "properties");
        // The test is for presence, not content: even an empty properties object makes this a file
        // layer, whose record keeps an empty placement list and adds nothing to enemyTotal.
        if (!layerProperties.isNull()) {
            // A file layer: its objects are not placements.
            record.file = property(layerProperties, "file");
            layers.push_back(record);
            continue;
        }
        for (const Json::Value& object : arrayMember(layer, "objects")) {
            const Json::Value& p = member(object, "properties");
            info_objectsNode node;
            // The first eight fields come from the object's properties, while x and y further down
            // are members of the object itself.
            node.enemyID = property(p, "enemyID");
            node.enemyColor = property(p, "enemyColor");
            node.AIAction = property(p, "AIAction");
            node.BulletAction = property(p, "BulletAction");
            node.Health = property(p, "Health");
            node.Attack = property(p, "Attack");
            node.ItemsGrade = property(p, "ItemsGrade");
            node.distance = property(p, "distance");
            node.x = valueText(member(object, "x"));
            node.y = valueText(member(object, "y"));
            // The id is compared as a number, so "99" and "99.0" are both left out of the count. A
            // missing id reads as 0 and is counted.
            if (std::atof(node.enemyID.c_str()) != 99) {
                ++enemyTotal;
            }
            record.objects.push_back(node);
        }
        // Orders the placements by ascending y, whatever their order in the file. std::sort does
        // not promise to keep placements with equal y in file order.
        std::sort(record.objects.begin(), record.objects.end(), LevelManager::SortByM1);
        layers.push_back(record);
    }
    return layers;
}

} // namespace

// --- File reads ----------------------------------------------------------------------------

std::string LevelManager::readJsonToVector() {
    std::string file = levelFile(gConfig_getLevelType(), gConfig_getCurrentLevel(),
                                 gConfig_getCurrentZhiXianLevel());
    // A level type without a file ends here with empty text, so readAsset is not asked for an
    // empty name.
    if (file.empty()) {
        return std::string();
    }
    return readAsset(file);
}

std::string LevelManager::readJson_hero_properties() {
    return readAsset("wavhero.json");
}

std::string LevelManager::readJson_hero_xunzhang_a() {
    return readAsset("hero_add_a.json");
}

std::string LevelManager::readJson_hero_xunzhang_b() {
    return readAsset("hero_add_b.json");
}

std::string LevelManager::readJson_hero_xunzhang_c() {
    return readAsset("hero_add_c.json");
}

std::string LevelManager::readJson_hero_xunzhang_d() {
    return readAsset("hero_add_d.json");
}

std::string LevelManager::readJsonToVector_Action() {
    return readAsset("action.json");
}

std::string LevelManager::readJsonToVector_Bullet() {
    return readAsset("bullettype.json");
}

// --- Bindings ------------------------------------------------------------------------------

void LevelManager::jsonBinding() {
    // The name is needed here only for parseLayers' log messages; readJsonToVector works it out
    // again from the same settings, so the two calls must keep the same arguments.
    std::string file = levelFile(gConfig_getLevelType(), gConfig_getCurrentLevel(),
                                 gConfig_getCurrentZhiXianLevel());
    layers = bindLevel(readJsonToVector(), file, enemyTotal);
    // Both counters belong to the level just bound, so they restart together with layers and
    // enemyTotal, which bindLevel sets through its reference parameter.
    killedCount = 0;
    passedCount = 0;
}

void LevelManager::jsonBinding_hero_properties() {
    // Cleared first because the loop appends. Without this a second binding would double the rows,
    // and after a failed read the old ones would remain.
    heroProperties.clear();
    for (const Json::Value& layer : parseLayers(readJson_hero_properties(), "wavhero.json")) {
        const Json::Value& properties = member(layer, "properties");
        // The values fill hero_properties by position. All four fields are strings, so a changed
        // order here or in the struct would still compile and silently swap the stats.
        heroProperties.push_back({property(properties, "HP"), property(properties, "Attack"),
                                  property(properties, "ShanBi"),
                                  property(properties, "JianShang")});
    }
}

void LevelManager::jsonBinding_hero_xunzhang_a() {
    // bindMedals reads the asset itself, not through readJson_hero_xunzhang_a, so a new file name
    // has to be entered in both places. The same holds for tracks b to d.
    xunzhang_a = bindMedals("hero_add_a.json");
}

void LevelManager::jsonBinding_hero_xunzhang_b() {
    xunzhang_b = bindMedals("hero_add_b.json");
}

void LevelManager::jsonBinding_hero_xunzhang_c() {
    xunzhang_c = bindMedals("hero_add_c.json");
}

void LevelManager::jsonBinding_hero_xunzhang_d() {
    xunzhang_d = bindMedals("hero_add_d.json");
}

void LevelManager::jsonBinding_Action() {
    actionLayers.clear();
    for (const Json::Value& layer : parseLayers(readJsonToVector_Action(), "action.json")) {
        info_LayersNode_Action record;
        record.name = valueText(member(layer, "name"));
        std::vector<std::vector<info_Node_Action>> paths;
        // An object without a polyline still adds an empty path, so path positions match object
        // positions in the layer. The object's own x and y are not read; Tiled stores polyline
        // points relative to them.
        for (const Json::Value& object : arrayMember(layer, "objects")) {
            std::vector<info_Node_Action> path;
            for (const Json::Value& point : arrayMember(object, "polyline")) {
                path.push_back({valueText(member(point, "x")), valueText(member(point, "y"))});
            }
            paths.push_back(path);
        }
        // The whole path list is wrapped as a single element, so a point is reached as
        // objects[0][path][point].
        record.objects.push_back(paths);
        actionLayers.push_back(record);
    }
}

void LevelManager::jsonBinding_Bullet() {
    bulletLayers.clear();
    for (const Json::Value& layer : parseLayers(readJsonToVector_Bullet(), "bullettype.json")) {
        info_bulletLayersNode record;
        record.name = valueText(member(layer, "name"));
        for (const Json::Value& object : arrayMember(layer, "objects")) {
            record.objects.push_back(
                {valueText(member(object, "x")), valueText(member(object, "y"))});
        }
        // Farthest point first; stable so equal distances keep the file's order.
        std::stable_sort(record.objects.begin(), record.objects.end(),
                         [](const info_bulletNode& a, const info_bulletNode& b) {
                             // The comparison must stay strict, since sorting with >= would break
                             // the ordering std::stable_sort requires. For example, (0, 6) with 36
                             // comes before (3, 4) with 25.
                             return squaredDistance(a) > squaredDistance(b);
                         });
        bulletLayers.push_back(record);
    }
}

void LevelManager::memBinding_hero_UIconfig() {
    heroUIconfig.clear();
    // Planes are numbered from 1 in the profile calls, so plane n lands in row n - 1. The rows are
    // copies: later profile changes show up only after this method runs again.
    for (int n = 1; n <= kPlaneCount; ++n) {
        hero_UIconfig row;
        row.level = gConfig_returnHeroDengji(n)->getValue();
        row.starGrade = gConfig_returnHeroXingji(n)->getValue();
        row.owned = gConfig_returnHeroLocked(n)->getValue();
        row.medal_a = gConfig_returnHeroXunZhang(n, 1)->getValue();
        row.medal_b = gConfig_returnHeroXunZhang(n, 2)->getValue();
        row.medal_c = gConfig_returnHeroXunZhang(n, 3)->getValue();
        row.medal_d = gConfig_returnHeroXunZhang(n, 4)->getValue();
        heroUIconfig.push_back(row);
    }
}

// Compares y as numbers, because as texts "10" would sort before "9". An empty or non-numeric y
// counts as 0 and so comes before positive values.
bool LevelManager::SortByM1(const info_objectsNode& a, const info_objectsNode& b) {
    return std::atof(a.y.c_str()) < std::atof(b.y.c_str());
}

// --- Inspection ----------------------------------------------------------------------------

std::string LevelManager::dumpLevel(const std::string& json) {
    // Runs the given text through the same bindLevel as the game and keeps the result in locals,
    // so the level currently bound and its counters are untouched.
    int total = 0;
    std::vector<info_LayersNode> level = bindLevel(json, "level", total);
    Json::Value root(Json::objectValue);
    Json::Value layerList(Json::arrayValue);
    for (const info_LayersNode& layer : level) {
        Json::Value out(Json::objectValue);
        out["name"] = layer.name;
        out["file"] = layer.file;
        Json::Value placements(Json::arrayValue);
        // Placements appear in sorted order, not file order, and their values are written as JSON
        // strings because the records hold texts; enemyTotal is written as a number. A file layer
        // gets an empty list.
        for (const info_objectsNode& node : layer.objects) {
            Json::Value p(Json::objectValue);
            p["enemyID"] = node.enemyID;
            p["enemyColor"] = node.enemyColor;
            p["AIAction"] = node.AIAction;
            p["BulletAction"] = node.BulletAction;
            p["Health"] = node.Health;
            p["Attack"] = node.Attack;
            p["ItemsGrade"] = node.ItemsGrade;
            p["distance"] = node.distance;
            p["x"] = node.x;
            p["y"] = node.y;
            placements.append(p);
        }
        out["placements"] = placements;
        layerList.append(out);
    }
    root["layers"] = layerList;
    root["enemyTotal"] = total;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    // JsonCpp keeps object members sorted by name, so the order of the assignments above does not
    // affect the output. writeString adds no final newline, hence the one appended here.
    return Json::writeString(builder, root) + "\n";
}

// Tracks 1 to 3 select tables a to c, and every other value, not just 4, gives d. The result
// refers to the member itself, so binding that track again changes what the caller sees and
// invalidates references to its rows.
const std::vector<hero_xunzhang>& LevelManager::medalTable(int track) const {
    switch (track) {
    case 1:
        return xunzhang_a;
    case 2:
        return xunzhang_b;
    case 3:
        return xunzhang_c;
    default:
        return xunzhang_d;
    }
}
