/*
 * Turns the JSON text of a skeletal-animation document into an ArmatureFileData. After parseJson,
 * a Reader descends from the root through armatures, bones and displays, then through movements
 * with their bone tracks, key frames and events. Bones come before movements because tracks, key
 * frames and events are checked against them and key frames take their defaults from them. Each
 * step returns false at its first problem, once fail has written the path and reason into the
 * shared error string, and its callers return at once. The result is therefore either complete or,
 * after a failure, reset to empty.
 */
#include "armature/ArmatureFileReader.h"
#include "base/JsonRead.h"
#include "base/JsonText.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <set>
#include <sstream>

namespace engine {

namespace {

// Frame indices above this are taken for corrupt data (hours of animation at 60 fps).
constexpr int kMaxFrame = 1000000;
// Positions, angles and scales beyond this are corrupt too, and would overflow on the way to
// pixels.
constexpr float kMaxNumber = 1e30f;

// Walks the document and keeps the first error, with the path of the member that caused it.
class Reader {
public:
    // The folder is copied, but the error string is held by reference and must outlive the Reader.
    Reader(const std::string& folder, std::string& error) : _folder(folder), _error(error) {}

    // Appends to the lists of `out`, so it needs an empty one, which parse provides.
    bool file(const Json::Value& root, ArmatureFileData& out) {
        if (!root.isObject()) {
            return fail("", "the document is not an object");
        }
        // A document without a version is accepted. The fallback 0 can never pass for version 1.
        if (root.isMember("version") && json::intOr(root["version"], 0) != 1) {
            return fail("version", "only version 1 is known");
        }
        if (!number(root, "frameRate", "", 60, out.frameRate)) {
            return false;
        }
        // number only bounds the magnitude, so zero and negative rates have to be refused here.
        if (out.frameRate <= 0) {
            return fail("frameRate", "must be above 0");
        }
        if (root.isMember("sheets")) {
            const Json::Value& sheets = root["sheets"];
            if (!sheets.isArray()) {
                return fail("sheets", "not an array");
            }
            for (Json::ArrayIndex i = 0; i < sheets.size(); ++i) {
                std::string name;
                if (!text(sheets[i], at("sheets", i), name)) {
                    return false;
                }
                // Joined without a separator, which is why the folder must end in "/": "a/" and
                // "hero.plist" give "a/hero.plist".
                out.sheets.push_back(_folder + name);
            }
        }
        // On a const value, operator[] yields a null value for an absent key instead of inserting
        // one, so the array test below also catches a missing member.
        const Json::Value& armatures = root["armatures"];
        if (!armatures.isArray() || armatures.empty()) {
            return fail("armatures", "missing or not a non-empty array");
        }
        std::set<std::string> names;
        for (Json::ArrayIndex i = 0; i < armatures.size(); ++i) {
            auto armature = std::make_shared<ArmatureData>();
            // The rate stands once in the document, and each armature gets its own copy.
            armature->frameRate = out.frameRate;
            if (!readArmature(armatures[i], at("armatures", i), *armature)) {
                return false;
            }
            // insert reports false in `second` when the name is already there, so the later of two
            // equal names is the one reported.
            if (!names.insert(armature->name).second) {
                return fail(at("armatures", i) + ".name", "\"" + armature->name + "\" twice");
            }
            // Lists each picture once across all armatures, in order of first use. The names
            // already carry the folder, so equal strings mean the same path.
            for (const BoneData& bone : armature->bones) {
                for (const DisplayData& display : bone.displays) {
                    if (display.kind == DisplayData::Kind::PICTURE &&
                        std::find(out.pictures.begin(), out.pictures.end(), display.name) ==
                            out.pictures.end()) {
                        out.pictures.push_back(display.name);
                    }
                }
            }
            out.armatures.push_back(std::move(armature));
        }
        return true;
    }

private:
    // Fills one armature, bones first. An armature without bones or movements is valid, but a
    // track or an event that names a bone then fails.
    bool readArmature(const Json::Value& value, const std::string& path, ArmatureData& out) {
        if (!value.isObject()) {
            return fail(path, "not an object");
        }
        if (!name(value, path, out.name)) {
            return false;
        }
        const Json::Value& bones = value["bones"];
        // Absent and null both count as an empty list: size() of a null value is 0, so the loop
        // does not run.
        if (!bones.isNull() && !bones.isArray()) {
            return fail(path + ".bones", "not an array");
        }
        for (Json::ArrayIndex i = 0; i < bones.size(); ++i) {
            BoneData bone;
            // `out` holds just the bones read so far. The new one is appended after its checks, so
            // it can neither clash with itself nor be its own parent.
            if (!readBone(bones[i], path + at(".bones", i), out, bone)) {
                return false;
            }
            out.bones.push_back(std::move(bone));
        }
        const Json::Value& movements = value["movements"];
        if (!movements.isNull() && !movements.isArray()) {
            return fail(path + ".movements", "not an array");
        }
        for (Json::ArrayIndex i = 0; i < movements.size(); ++i) {
            MovementData movement;
            std::string where = path + at(".movements", i);
            if (!readMovement(movements[i], where, out, movement)) {
                return false;
            }
            // Looked up before the movement is appended, otherwise it would find itself.
            if (out.findMovement(movement.name) >= 0) {
                return fail(where + ".name", "\"" + movement.name + "\" twice");
            }
            out.movements.push_back(std::move(movement));
        }
        return true;
    }

    // Requires a parent to stand before its children, which rules out cycles and lets the list be
    // walked front to back with each parent already met. "hip" followed by "leg" with parent "hip"
    // passes; in the reverse order "leg" fails.
    bool readBone(const Json::Value& value, const std::string& path, const ArmatureData& armature,
                  BoneData& out) {
        if (!value.isObject()) {
            return fail(path, "not an object");
        }
        if (!name(value, path, out.name)) {
            return false;
        }
        if (armature.findBone(out.name) >= 0) {
            return fail(path + ".name", "\"" + out.name + "\" twice");
        }
        if (value.isMember("parent")) {
            // An empty parent is allowed and means the same as none: a root bone.
            if (!text(value["parent"], path + ".parent", out.parent, true)) {
                return false;
            }
            if (!out.parent.empty() && armature.findBone(out.parent) < 0) {
                return fail(path + ".parent", "no bone \"" + out.parent + "\" before it");
            }
        }
        // Absent offsets, rotation and z become 0 and absent scales 1, so a bone with only a name
        // gets a neutral pose. The || chain stops at the first bad member, which keeps its error.
        if (!number(value, "x", path, 0, out.x) || !number(value, "y", path, 0, out.y) ||
            !number(value, "rotation", path, 0, out.rotation) ||
            !number(value, "scaleX", path, 1, out.scaleX) ||
            !number(value, "scaleY", path, 1, out.scaleY) || !integer(value, "z", path, 0, out.z)) {
            return false;
        }
        const Json::Value& displays = value["displays"];
        if (!displays.isNull() && !displays.isArray()) {
            return fail(path + ".displays", "not an array");
        }
        for (Json::ArrayIndex i = 0; i < displays.size(); ++i) {
            DisplayData display;
            if (!readDisplay(displays[i], path + at(".displays", i), display)) {
                return false;
            }
            out.displays.push_back(std::move(display));
        }
        // The displays must be read by now, since their count sets both the default and the limit
        // of the index.
        int count = static_cast<int>(out.displays.size());
        // The default is the first display, or -1 (none shown) for a bone without displays. With 3
        // displays -1 to 2 are valid; with none, only -1.
        if (!integer(value, "display", path, count > 0 ? 0 : -1, out.display)) {
            return false;
        }
        if (out.display < -1 || out.display >= count) {
            return fail(path + ".display", "no display " + std::to_string(out.display));
        }
        return true;
    }

    bool readDisplay(const Json::Value& value, const std::string& path, DisplayData& out) {
        if (!value.isObject()) {
            return fail(path, "not an object");
        }
        // isMember is also true for a member whose value is null, so a null "picture" beside a
        // "frame" counts as both and is refused.
        bool frame = value.isMember("frame");
        bool picture = value.isMember("picture");
        if (frame == picture) {
            return fail(path, "needs exactly one of \"frame\" and \"picture\"");
        }
        if (frame) {
            out.kind = DisplayData::Kind::SPRITE_FRAME;
            if (!text(value["frame"], path + ".frame", out.name)) {
                return false;
            }
        } else {
            out.kind = DisplayData::Kind::PICTURE;
            if (!text(value["picture"], path + ".picture", out.name)) {
                return false;
            }
            // Only pictures get the folder; a sprite frame keeps its name as written. The prefix
            // comes after text has refused an empty name, which it would otherwise hide.
            out.name = _folder + out.name;
        }
        // Without this member the blend keeps the default of DisplayData. The names are compared
        // exactly, including case.
        if (value.isMember("blend")) {
            std::string blend;
            if (!text(value["blend"], path + ".blend", blend)) {
                return false;
            }
            if (blend == "normal") {
                out.blend = DisplayData::Blend::NORMAL;
            } else if (blend == "additive") {
                out.blend = DisplayData::Blend::ADDITIVE;
            } else if (blend == "additiveOne") {
                out.blend = DisplayData::Blend::ADDITIVE_ONE;
            } else {
                return fail(path + ".blend", "\"" + blend + "\" is not a blend");
            }
        }
        return number(value, "x", path, 0, out.x) && number(value, "y", path, 0, out.y) &&
               number(value, "rotation", path, 0, out.rotation) &&
               number(value, "scaleX", path, 1, out.scaleX) &&
               number(value, "scaleY", path, 1, out.scaleY);
    }

    // The order of reading matters: the tracks give the last key frame, which is the default and
    // lower limit of the duration, and the duration in turn limits the events.
    bool readMovement(const Json::Value& value, const std::string& path,
                      const ArmatureData& armature, MovementData& out) {
        if (!value.isObject()) {
            return fail(path, "not an object");
        }
        if (!name(value, path, out.name)) {
            return false;
        }
        if (!flag(value, "loop", path, false, out.loop) ||
            !frameIndex(value, "durationTo", path, 0, out.durationTo)) {
            return false;
        }
        const Json::Value& bones = value["bones"];
        if (!bones.isNull() && !bones.isArray()) {
            return fail(path + ".bones", "not an array");
        }
        int lastFrame = 0;
        for (Json::ArrayIndex i = 0; i < bones.size(); ++i) {
            MovementBoneData bone;
            if (!readMovementBone(bones[i], path + at(".bones", i), armature, out, bone)) {
                return false;
            }
            // back() needs a non-empty list, which readMovementBone guarantees. It also keeps the
            // frames ascending, so the last one is the highest.
            lastFrame = std::max(lastFrame, bone.frames.back().frame);
            out.bones.push_back(std::move(bone));
        }
        // With tracks ending at frames 20 and 35, an absent duration becomes 35, a stated 50 is
        // kept and a stated 30 is refused below.
        if (!frameIndex(value, "duration", path, lastFrame, out.duration)) {
            return false;
        }
        if (out.duration < lastFrame) {
            return fail(path + ".duration",
                        "shorter than its last key frame (" + std::to_string(lastFrame) + ")");
        }
        const Json::Value& events = value["events"];
        if (!events.isNull() && !events.isArray()) {
            return fail(path + ".events", "not an array");
        }
        for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
            FrameEventData event;
            std::string where = path + at(".events", i);
            if (!events[i].isObject()) {
                return fail(where, "not an object");
            }
            // The fallback -1 marks a missing frame. A negative number in the document never gets
            // this far, as frameIndex refuses it with its own message.
            if (!name(events[i], where, event.name) ||
                !frameIndex(events[i], "frame", where, -1, event.frame)) {
                return false;
            }
            // The last frame is included: with a duration of 35, an event at 35 is accepted and
            // one at 36 is not.
            if (event.frame < 0 || event.frame > out.duration) {
                return fail(where + ".frame", "missing or beyond the duration");
            }
            // The bone is optional, but one that is named must exist in this armature.
            if (events[i].isMember("bone")) {
                if (!text(events[i]["bone"], where + ".bone", event.bone)) {
                    return false;
                }
                if (armature.findBone(event.bone) < 0) {
                    return fail(where + ".bone", "no bone \"" + event.bone + "\"");
                }
            }
            out.events.push_back(std::move(event));
        }
        // Puts the events in frame order whatever their order in the document. The stable sort
        // keeps events of the same frame as written: a at 10, b at 5, c at 10 become b, a, c.
        std::stable_sort(
            out.events.begin(), out.events.end(),
            [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
        return true;
    }

    // Reads the key frames of one bone. `movement` holds the tracks accepted so far and serves to
    // refuse a second track for the same bone.
    bool readMovementBone(const Json::Value& value, const std::string& path,
                          const ArmatureData& armature, const MovementData& movement,
                          MovementBoneData& out) {
        if (!value.isObject()) {
            return fail(path, "not an object");
        }
        if (!name(value, path, out.bone)) {
            return false;
        }
        int boneIndex = armature.findBone(out.bone);
        if (boneIndex < 0) {
            return fail(path + ".name", "no bone \"" + out.bone + "\"");
        }
        for (const MovementBoneData& other : movement.bones) {
            if (other.bone == out.bone) {
                return fail(path + ".name", "\"" + out.bone + "\" twice");
            }
        }
        // The reference stays valid because all bones of the armature are read before its first
        // movement, so the vector no longer grows.
        const BoneData& bone = armature.bones[static_cast<std::size_t>(boneIndex)];
        const Json::Value& frames = value["frames"];
        if (!frames.isArray() || frames.empty()) {
            return fail(path + ".frames", "missing or not a non-empty array");
        }
        for (Json::ArrayIndex i = 0; i < frames.size(); ++i) {
            FrameData frame;
            std::string where = path + at(".frames", i);
            if (!readFrame(frames[i], where, bone, frame)) {
                return false;
            }
            // Frames must rise strictly: 0, 10, 10 fails at the third. The first may be later than
            // 0.
            if (!out.frames.empty() && frame.frame <= out.frames.back().frame) {
                return fail(where + ".frame", "not after the key frame before it");
            }
            out.frames.push_back(frame);
        }
        return true;
    }

    // Members left out take the value of the bone's setup pose, not of the key frame before. Given
    // values replace the setup value and are not added to it: with a bone x of 40, a key frame x
    // of 10 is stored as 10.
    bool readFrame(const Json::Value& value, const std::string& path, const BoneData& bone,
                   FrameData& out) {
        if (!value.isObject()) {
            return fail(path, "not an object");
        }
        // As for events, -1 stands for a missing frame; unlike a bone's pose, it has no usable
        // default.
        if (!frameIndex(value, "frame", path, -1, out.frame)) {
            return false;
        }
        if (out.frame < 0) {
            return fail(path + ".frame", "missing");
        }
        if (!number(value, "x", path, bone.x, out.x) || !number(value, "y", path, bone.y, out.y) ||
            !number(value, "rotation", path, bone.rotation, out.rotation) ||
            !number(value, "scaleX", path, bone.scaleX, out.scaleX) ||
            !number(value, "scaleY", path, bone.scaleY, out.scaleY) ||
            !number(value, "opacity", path, 255, out.opacity) ||
            !flag(value, "tween", path, true, out.tween)) {
            return false;
        }
        if (out.opacity < 0 || out.opacity > 255) {
            return fail(path + ".opacity", "outside 0..255");
        }
        // Keeps "says nothing about the display" apart from an explicit -1, which asks for no
        // display.
        out.hasDisplay = value.isMember("display");
        if (out.hasDisplay) {
            if (!integer(value, "display", path, -1, out.display)) {
                return false;
            }
            // The index refers to this bone's own list, so for a bone without displays only -1
            // passes.
            if (out.display < -1 || out.display >= static_cast<int>(bone.displays.size())) {
                return fail(path + ".display", "bone \"" + bone.name + "\" has no display " +
                                                   std::to_string(out.display));
            }
        }
        return true;
    }

    // --- members ---

    bool name(const Json::Value& object, const std::string& path, std::string& out) {
        // An absent key gives a null value here, which text reports as "missing".
        return text(object["name"], path + ".name", out);
    }

    // Tells three failures apart: null or absent is "missing", another type is "not a text", and
    // "" is "empty" unless the caller allows it.
    bool text(const Json::Value& value, const std::string& path, std::string& out,
              bool allowEmpty = false) {
        if (!json::readString(value, out)) {
            return fail(path, value.isNull() ? "missing" : "not a text");
        }
        if (out.empty() && !allowEmpty) {
            return fail(path, "empty");
        }
        return true;
    }

    // The fallback is used only when the key is absent. A present value that readFloat refuses is
    // an error and is not replaced by the default.
    bool number(const Json::Value& object, const char* key, const std::string& path, float fallback,
                float& out) {
        if (!object.isMember(key)) {
            out = fallback;
            return true;
        }
        if (!json::readFloat(object[key], out, -kMaxNumber, kMaxNumber)) {
            return fail(member(path, key), "not a finite number");
        }
        return true;
    }

    bool integer(const Json::Value& object, const char* key, const std::string& path, int fallback,
                 int& out) {
        if (!object.isMember(key)) {
            out = fallback;
            return true;
        }
        // The limit for frame indices also bounds z and display numbers, so each of them lies
        // within -1000000..1000000.
        if (!json::readInt(object[key], out, -kMaxFrame, kMaxFrame)) {
            return fail(member(path, key), "not a whole number in range");
        }
        return true;
    }

    // Refuses negative values only when the key is present, so that a caller's fallback of -1 can
    // come through as a sign that the member is missing.
    bool frameIndex(const Json::Value& object, const char* key, const std::string& path,
                    int fallback, int& out) {
        if (!integer(object, key, path, fallback, out)) {
            return false;
        }
        if (object.isMember(key) && out < 0) {
            return fail(member(path, key), "below 0");
        }
        return true;
    }

    bool flag(const Json::Value& object, const char* key, const std::string& path, bool fallback,
              bool& out) {
        if (!object.isMember(key)) {
            out = fallback;
            return true;
        }
        if (!json::readBool(object[key], out)) {
            return fail(member(path, key), "not true or false");
        }
        return true;
    }

    // Builds one step of an error path. Callers below the root pass a leading dot and put their
    // own path in front: "armatures[0]" and at(".bones", 2) give "armatures[0].bones[2]".
    static std::string at(const std::string& path, Json::ArrayIndex index) {
        return path + "[" + std::to_string(index) + "]";
    }
    // At the root the path is empty and the key stands alone, without a leading dot.
    static std::string member(const std::string& path, const char* key) {
        return path.empty() ? std::string(key) : path + "." + key;
    }

    // Returns false so that a caller can report and leave in one statement. It overwrites the
    // error, so reading on after a failure would lose the first message.
    bool fail(const std::string& path, const std::string& reason) {
        _error = path.empty() ? reason : path + ": " + reason;
        return false;
    }

    std::string _folder;
    std::string& _error;
};

} // namespace

bool ArmatureFileReader::parse(const std::string& text, const std::string& folder,
                               ArmatureFileData& out, std::string& error) {
    // Cleared first, so that nothing from an earlier call survives, even when the text is not
    // valid JSON.
    out = ArmatureFileData();
    error.clear();
    Json::Value root;
    if (!parseJson(text, root, error)) {
        return false;
    }
    Reader walker(folder, error);
    if (!walker.file(root, out)) {
        // The walk fills `out` as it goes. A fault in the second armature would otherwise leave
        // the first one behind.
        out = ArmatureFileData();
        return false;
    }
    return true;
}

// The slash itself is kept, so the result can be put straight in front of a name: in
// "a/b/c.ExportJson" the last slash is at 3 and the first 4 characters give "a/b/".
std::string ArmatureFileReader::folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace engine
