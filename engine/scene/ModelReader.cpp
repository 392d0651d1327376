/*
 * Turns a JSON model description into ModelData and keeps parsed models by full path. parse()
 * sends a Walker through nodes, meshes and animations in that order, since the later two refer to
 * nodes by name. The first failed check writes the shared error string, and false travels up to
 * parse(), which hands back a model with nothing but its file name. On success texture names are
 * resolved and bounds computed. load() adds the file lookup, logging and the cache, which holds
 * only models that parsed.
 */
#include "scene/ModelReader.h"
#include "base/JsonRead.h"
#include "base/JsonText.h"
#include "base/Log.h"
#include "core/FileUtils.h"

#include <json/json.h>

#include <cmath>
#include <exception>
#include <map>
#include <sstream>
#include <tuple>

namespace engine {

namespace {

// Far beyond any model the game ships; keeps a hostile file from asking for gigabytes.
constexpr std::size_t kMaxVertices = 1u << 20;
// A limit for one mesh, not the model: 3,145,728 indices, or 1,048,576 triangles.
constexpr std::size_t kMaxIndices = 3u << 20;

// Within float range: 1e300 would turn into infinity and poison the bounds and the drawing.
bool finite(const Json::Value& value) {
    float unused = 0;
    return json::readFloat(value, unused);
}

// Callers run finite() on the value first, so bad input is reported and not read as 0.
float number(const Json::Value& value) {
    return json::floatOr(value, 0);
}

/// Reads the members of one document, recording the first fault.
class Walker {
public:
    // Keeps a reference, so the caller's string must outlive the Walker.
    explicit Walker(std::string& error) : _error(error) {}

    // `out` must come in empty, because names are checked against what it already holds.
    bool document(const Json::Value& root, ModelData& out) {
        if (!root.isObject()) {
            return fail("the document is not a JSON object");
        }
        // A missing version reads as 0 and is refused.
        if (json::intOr(root["version"], 0) != 1) {
            return fail("\"version\" must be 1");
        }
        // The || stops at the first failure, so a later section cannot overwrite its message.
        if (!nodes(root["nodes"], out) || !meshes(root["meshes"], out) ||
            !clips(root["animations"], out)) {
            return false;
        }
        return true;
    }

private:
    // Returns false so that a check can record its message and leave in one statement.
    bool fail(const std::string& what) {
        _error = what;
        return false;
    }

    bool vec3(const Json::Value& value, const std::string& where, Vec3& out) {
        if (!value.isArray() || value.size() != 3 || !finite(value[0]) || !finite(value[1]) ||
            !finite(value[2])) {
            return fail(where + " must be an array of three numbers");
        }
        out = Vec3(number(value[0]), number(value[1]), number(value[2]));
        return true;
    }

    bool optionalVec3(const Json::Value& object, const char* key, const std::string& where,
                      Vec3& out) {
        // An absent key succeeds and leaves `out` alone, so the node's initial value stands, such
        // as scale 1, 1, 1. A key that is present but null fails in vec3().
        return !object.isMember(key) || vec3(object[key], where + " \"" + key + "\"", out);
    }

    /// A flat array of numbers whose length is a multiple of `group`.
    bool numbers(const Json::Value& value, const std::string& where, unsigned group,
                 std::vector<float>& out) {
        // An empty array passes, since 0 is a multiple of any group; callers decide what empty
        // means.
        if (!value.isArray() || value.size() % group != 0) {
            return fail(where + " must be an array of numbers in groups of " +
                        std::to_string(group));
        }
        // Tested before the resize, so an oversized array allocates nothing here. The limit counts
        // groups: in threes it allows 3,145,728 floats.
        if (value.size() / group > kMaxVertices) {
            return fail(where + " has too many values");
        }
        out.resize(value.size());
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            if (!finite(value[i])) {
                return fail(where + " holds something that is not a number");
            }
            out[i] = number(value[i]);
        }
        return true;
    }

    bool nodes(const Json::Value& list, ModelData& out) {
        // A model without "nodes" gets one unnamed root at index 0, the node that nodeRef() falls
        // back to.
        if (list.isNull()) {
            out.nodes.push_back(ModelNode());
            return true;
        }
        if (!list.isArray() || list.empty()) {
            return fail("\"nodes\" must be a non-empty array");
        }
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const Json::Value& item = list[i];
            const std::string where = "node " + std::to_string(i);
            if (!item.isObject()) {
                return fail(where + " is not an object");
            }
            ModelNode node;
            if (item.isMember("name")) {
                if (!item["name"].isString()) {
                    return fail(where + " \"name\" is not a string");
                }
                node.name = json::stringOr(item["name"]);
            }
            // Unnamed nodes may repeat. A repeated name is refused because findNode() returns the
            // first match and the second node could not be reached by name.
            if (!node.name.empty() && out.findNode(node.name) >= 0) {
                return fail(where + " repeats the name \"" + node.name + "\"");
            }
            if (item.isMember("parent")) {
                if (!item["parent"].isString()) {
                    return fail(where + " \"parent\" is not a string");
                }
                // Parents come first, so the hierarchy has no cycles by construction.
                const std::string parent = json::stringOr(item["parent"]);
                // Only nodes already stored can be found, so a node that names itself or a later
                // one gets -1 and fails.
                node.parent = out.findNode(parent);
                if (node.parent < 0) {
                    return fail(where + " has no earlier parent \"" + parent + "\"");
                }
            }
            if (!optionalVec3(item, "translation", where, node.translation) ||
                !optionalVec3(item, "rotation", where, node.rotation) ||
                !optionalVec3(item, "scale", where, node.scale)) {
                return false;
            }
            // Stored in list order, so a node's index equals its place in the file.
            out.nodes.push_back(node);
        }
        return true;
    }

    bool nodeRef(const Json::Value& item, const std::string& where, const ModelData& data,
                 int& node) {
        // Without a "node" member the item belongs to node 0, which exists because nodes() stores
        // at least one. An unknown name leaves -1 here, but the false return abandons the model
        // before it is used.
        node = 0;
        if (!item.isMember("node")) {
            return true;
        }
        if (!item["node"].isString()) {
            return fail(where + " \"node\" is not a string");
        }
        const std::string name = json::stringOr(item["node"]);
        node = data.findNode(name);
        if (node < 0) {
            return fail(where + " names the unknown node \"" + name + "\"");
        }
        return true;
    }

    bool meshes(const Json::Value& list, ModelData& out) {
        if (!list.isArray() || list.empty()) {
            return fail("\"meshes\" must be a non-empty array");
        }
        // numbers() limits one array; this total limits the whole model. Two meshes of 600,000
        // vertices pass there but fail here, as 1,200,000 exceeds 1,048,576.
        std::size_t totalVertices = 0;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const Json::Value& item = list[i];
            const std::string where = "mesh " + std::to_string(i);
            if (!item.isObject()) {
                return fail(where + " is not an object");
            }
            ModelMesh mesh;
            // Unlike node and clip names, a mesh name is not checked for its type or for repeats.
            mesh.name = json::stringOr(item["name"]);
            if (!nodeRef(item, where, out, mesh.node)) {
                return false;
            }
            if (item.isMember("texture")) {
                if (!item["texture"].isString()) {
                    return fail(where + " \"texture\" is not a string");
                }
                mesh.texture = json::stringOr(item["texture"]);
            }
            std::vector<float> positions, normals, uvs;
            if (!numbers(item["positions"], where + " \"positions\"", 3, positions)) {
                return false;
            }
            const std::size_t count = positions.size() / 3;
            // Catches the empty array that numbers() lets through; with no vertices, no index
            // could be valid.
            if (count == 0) {
                return fail(where + " has no vertices");
            }
            totalVertices += count;
            if (totalVertices > kMaxVertices) {
                return fail("the model has too many vertices");
            }
            if (item.isMember("normals") &&
                !numbers(item["normals"], where + " \"normals\"", 3, normals)) {
                return false;
            }
            if (item.isMember("uvs") && !numbers(item["uvs"], where + " \"uvs\"", 2, uvs)) {
                return false;
            }
            // An empty normals array counts as none, and the normals are then computed from the
            // triangles.
            if (!normals.empty() && normals.size() != positions.size()) {
                return fail(where + " has " + std::to_string(normals.size() / 3) + " normals for " +
                            std::to_string(count) + " vertices");
            }
            // A uv takes two floats and a position three, so 4 vertices need 8 and 12.
            if (!uvs.empty() && uvs.size() / 2 != count) {
                return fail(where + " has " + std::to_string(uvs.size() / 2) + " uvs for " +
                            std::to_string(count) + " vertices");
            }
            // Has to succeed before computeNormals(), which uses the indices on positions and
            // normals with no range check of its own.
            if (!indices(item["indices"], where, count, mesh.indices)) {
                return false;
            }
            mesh.positions.resize(count);
            // computeNormals() adds onto these entries, so they must start as zero vectors.
            mesh.normals.resize(count);
            mesh.uvs.resize(count);
            for (std::size_t v = 0; v < count; ++v) {
                mesh.positions[v] =
                    Vec3(positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]);
                if (!normals.empty()) {
                    // Brought to unit length so that each given normal weighs the same in the
                    // smooth sums.
                    mesh.normals[v] = Vec3(normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2])
                                          .getNormalized();
                }
                if (!uvs.empty()) {
                    mesh.uvs[v] = Vec2(uvs[v * 2], uvs[v * 2 + 1]);
                }
            }
            if (normals.empty()) {
                computeNormals(mesh);
            }
            // Works from the final vertex normals, so it must follow both ways of getting them.
            computeSmoothNormals(mesh);
            out.meshes.push_back(std::move(mesh));
        }
        return true;
    }

    bool indices(const Json::Value& value, const std::string& where, std::size_t count,
                 std::vector<uint32_t>& out) {
        if (!value.isArray() || value.empty() || value.size() % 3 != 0) {
            return fail(where + " \"indices\" must be a non-empty array of whole triangles");
        }
        if (value.size() > kMaxIndices) {
            return fail(where + " has too many indices");
        }
        out.resize(value.size());
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            int64_t index = 0;
            // The highest index allowed is count - 1: with 4 vertices, 3 passes and 4 fails.
            if (!json::readInt64(value[i], index, 0, static_cast<int64_t>(count) - 1)) {
                return fail(where + " index " + std::to_string(i) + " is not a vertex number");
            }
            out[i] = static_cast<uint32_t>(index);
        }
        return true;
    }

    /// Area-weighted vertex normals for a mesh that ships none.
    static void computeNormals(ModelMesh& mesh) {
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vec3& a = mesh.positions[mesh.indices[i]];
            const Vec3& b = mesh.positions[mesh.indices[i + 1]];
            const Vec3& c = mesh.positions[mesh.indices[i + 2]];
            // Left unnormalised, because its length is twice the triangle's area and gives the
            // weighting. For (0,0,0), (2,0,0), (0,1,0) it is (0,0,2): area 1, facing +z, from
            // where the corners run counter-clockwise.
            const Vec3 face = (b - a).cross(c - a);
            for (int k = 0; k < 3; ++k) {
                mesh.normals[mesh.indices[i + k]] += face;
            }
        }
        for (Vec3& normal : mesh.normals) {
            normal = normal.getNormalized();
        }
    }

    // Gives vertices at the same position one shared normal. A cube corner split into three
    // vertices facing x, y and z gets about (0.577, 0.577, 0.577) on all three. Positions must
    // match exactly; vertices a hair apart are not joined.
    static void computeSmoothNormals(ModelMesh& mesh) {
        std::map<std::tuple<float, float, float>, Vec3> sums;
        for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
            const Vec3& p = mesh.positions[v];
            sums[std::make_tuple(p.x, p.y, p.z)] += mesh.normals[v];
        }
        mesh.smoothNormals.resize(mesh.positions.size());
        for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
            const Vec3& p = mesh.positions[v];
            const Vec3 sum = sums[std::make_tuple(p.x, p.y, p.z)];
            // Opposite normals cancel, as on the two sides of a thin sheet: (0,0,1) + (0,0,-1) has
            // no direction, so the vertex keeps its own.
            mesh.smoothNormals[v] = sum.length() > 1e-6f ? sum.getNormalized() : mesh.normals[v];
        }
    }

    bool keys(const Json::Value& list, const std::string& where, float duration,
              std::vector<ModelKey>& out) {
        // A missing channel leaves `out` empty, which stands for the node's rest value. An array
        // that is present must hold at least one key.
        if (list.isNull()) {
            return true;
        }
        if (!list.isArray() || list.empty()) {
            return fail(where + " must be a non-empty array of keys");
        }
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const Json::Value& key = list[i];
            if (!key.isArray() || key.size() != 4 || !finite(key[0]) || !finite(key[1]) ||
                !finite(key[2]) || !finite(key[3])) {
                return fail(where + " key " + std::to_string(i) +
                            " must be [time, x, y, z] numbers");
            }
            ModelKey value;
            value.time = number(key[0]);
            value.value = Vec3(number(key[1]), number(key[2]), number(key[3]));
            // The slack forgives rounding at the clip's end: in a 1 s clip a key at 1.00005 passes
            // and one at 1.001 fails.
            if (value.time < 0 || value.time > duration + 1e-4f) {
                return fail(where + " key " + std::to_string(i) + " lies outside the clip");
            }
            // sampleModelKeys() relies on this order. Equal times are allowed and make a jump: of
            // two mid-clip keys at 1 s, the first holds at exactly 1 s and the second takes over
            // just after.
            if (!out.empty() && value.time < out.back().time) {
                return fail(where + " keys are not in time order");
            }
            out.push_back(value);
        }
        return true;
    }

    bool clips(const Json::Value& list, ModelData& out) {
        // A model may have no animations, whereas "meshes" is required.
        if (list.isNull()) {
            return true;
        }
        if (!list.isArray()) {
            return fail("\"animations\" must be an array");
        }
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const Json::Value& item = list[i];
            const std::string where = "animation " + std::to_string(i);
            if (!item.isObject()) {
                return fail(where + " is not an object");
            }
            ModelClip clip;
            if (item.isMember("name")) {
                if (!item["name"].isString()) {
                    return fail(where + " \"name\" is not a string");
                }
                clip.name = json::stringOr(item["name"]);
            }
            // The empty name counts too, so a model holds at most one unnamed clip, while unnamed
            // nodes may repeat.
            if (out.findClip(clip.name) >= 0) {
                return fail(where + " repeats the name \"" + clip.name + "\"");
            }
            clip.duration = json::floatOr(item["duration"], 0);
            // A missing duration reads as 0 and fails here. The negated test would also refuse
            // NaN, which `<= 0` would let through.
            if (!(clip.duration > 0)) {
                return fail(where + " \"duration\" must be a positive number of seconds");
            }
            const Json::Value& tracks = item["tracks"];
            // The member is required, but an empty list is accepted and gives a clip that moves
            // nothing.
            if (!tracks.isArray()) {
                return fail(where + " \"tracks\" must be an array");
            }
            for (Json::ArrayIndex t = 0; t < tracks.size(); ++t) {
                const Json::Value& entry = tracks[t];
                const std::string trackWhere = where + " track " + std::to_string(t);
                if (!entry.isObject()) {
                    return fail(trackWhere + " is not an object");
                }
                ModelTrack track;
                // The duration is read before the tracks because keys() checks each key time
                // against it.
                if (!nodeRef(entry, trackWhere, out, track.node) ||
                    !keys(entry["translation"], trackWhere + " \"translation\"", clip.duration,
                          track.translation) ||
                    !keys(entry["rotation"], trackWhere + " \"rotation\"", clip.duration,
                          track.rotation) ||
                    !keys(entry["scale"], trackWhere + " \"scale\"", clip.duration, track.scale)) {
                    return false;
                }
                clip.tracks.push_back(std::move(track));
            }
            out.clips.push_back(std::move(clip));
        }
        return true;
    }

    std::string& _error;
};

/// Rest-pose bounds of every mesh in model space.
void computeBounds(ModelData& data) {
    std::vector<Mat4> world(data.nodes.size());
    for (std::size_t i = 0; i < data.nodes.size(); ++i) {
        const ModelNode& node = data.nodes[i];
        const Mat4 local = modelNodeMatrix(node.translation, node.rotation, node.scale);
        // A parent has a lower index than its children, so its matrix is ready and one pass is
        // enough. With a parent moved 10 along x and a child moved 2, the child's vertex at x = 1
        // lands at 13.
        world[i] = node.parent >= 0 ? world[static_cast<std::size_t>(node.parent)] * local : local;
    }
    bool first = true;
    for (const ModelMesh& mesh : data.meshes) {
        const Mat4& m = world[static_cast<std::size_t>(mesh.node)];
        for (const Vec3& p : mesh.positions) {
            const Vec3 q = m.transformPoint(p);
            // Both corners start from a real vertex. Starting from the origin would stretch the
            // box: a model from x = 5 to 7 would report 0 to 7.
            if (first) {
                data.boundsMin = data.boundsMax = q;
                first = false;
            }
            data.boundsMin =
                Vec3(std::fmin(data.boundsMin.x, q.x), std::fmin(data.boundsMin.y, q.y),
                     std::fmin(data.boundsMin.z, q.z));
            data.boundsMax =
                Vec3(std::fmax(data.boundsMax.x, q.x), std::fmax(data.boundsMax.y, q.y),
                     std::fmax(data.boundsMax.z, q.z));
        }
    }
}

std::string folderOf(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    // The slash is kept so that a file name can be appended directly: "models/hero.json" gives
    // "models/".
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

} // namespace

bool ModelReader::parse(const std::string& text, const std::string& file, ModelData& out,
                        std::string& error) {
    // Clears what an earlier parse left, which would otherwise count as repeated names or as valid
    // parents.
    out = ModelData();
    out.file = file;
    error.clear();
    Json::Value root;
    if (!parseJson(text, root, error)) {
        return false;
    }
    Walker walker(error);
    if (!walker.document(root, out)) {
        // The Walker fills `out` as it goes, so a failure leaves part of a model behind, which is
        // dropped here.
        out = ModelData();
        out.file = file;
        return false;
    }
    const std::string folder = folderOf(file);
    // For "models/hero.json", "skin.png" becomes "models/skin.png" if that file exists. Otherwise
    // the name stays as written and is left to the normal asset lookup.
    for (ModelMesh& mesh : out.meshes) {
        // Pictures sit next to the model unless the name says otherwise.
        if (!mesh.texture.empty() && !folder.empty() && mesh.texture[0] != '/' &&
            FileUtils::getInstance()->isFileExist(folder + mesh.texture)) {
            mesh.texture = folder + mesh.texture;
        }
    }
    // Needs the node and mesh indices that the Walker has checked, since it uses them without
    // range checks.
    computeBounds(out);
    return true;
}

std::shared_ptr<const ModelData> ModelReader::load(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    // The full path is the cache key, so different names for one file share a model. Its `file`
    // member keeps the name it was first loaded by.
    const std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        log("Model \"%s\": file not found", file.c_str());
        return nullptr;
    }
    auto& kept = cache();
    auto found = kept.find(path);
    if (found != kept.end()) {
        return found->second;
    }
    auto data = std::make_shared<ModelData>();
    std::string error;
    if (!parse(files->getStringFromFile(file), file, *data, error)) {
        log("Model \"%s\": %s", file.c_str(), error.c_str());
        // A failure is not cached, so the next call reads the file and logs again.
        return nullptr;
    }
    // All callers share this one object, which is why it is handed out as const.
    kept[path] = data;
    return data;
}

void ModelReader::clearCache() {
    // Models still held elsewhere live on through their shared_ptr. A later load() reads the file
    // again and returns a separate object.
    cache().clear();
}

std::map<std::string, std::shared_ptr<const ModelData>>& ModelReader::cache() {
    // Built on first use, so a load during static initialisation would still find a constructed
    // map.
    static std::map<std::string, std::shared_ptr<const ModelData>> models;
    return models;
}

} // namespace engine
