/*
 * Turns the "animations" list of a parsed layout into ActionObjects whose timelines point at
 * widgets of an already built tree. For each animation the name, speed and loop flag are read,
 * then readTimeline() finds the target widget and spreads every frame entry over separate tracks
 * for position, scale, rotation, opacity and visibility. Errors stay local: a bad key, timeline or
 * animation is logged and dropped while its neighbours are still read. The widget tree must exist
 * before this runs, because names are looked up during reading.
 */
#include "ui/TimelineReader.h"

#include "base/Log.h"
#include "ui/Helper.h"
#include "ui/LayoutFields.h"
#include "ui/Widget.h"

#include <json/json.h>

#include <algorithm>

namespace engine {
namespace ui {

namespace {

template <class T>
void addKey(std::vector<TimelineKey<T>>& track, int frame, const T& value, bool tween) {
    TimelineKey<T> key;
    key.frame = frame;
    key.value = value;
    key.tween = tween;
    track.push_back(key);
}

// Puts keys in frame order, whatever order the document lists them in. The sort is stable, so two
// keys on the same frame keep their document order.
template <class T> void sortTrack(std::vector<TimelineKey<T>>& track) {
    std::stable_sort(
        track.begin(), track.end(),
        [](const TimelineKey<T>& a, const TimelineKey<T>& b) { return a.frame < b.frame; });
}

// Fills `out` and returns true, or logs the reason and returns false. On false `out` may already
// hold the widget name, so the caller must discard it. A timeline whose keys were all skipped
// still counts as read, with empty tracks.
bool readTimeline(const Json::Value& node, Widget* root, const std::string& file,
                  const std::string& where, Timeline& out) {
    if (!node.isObject()) {
        log("ui: layout \"%s\": %s is not an object, skipped", file.c_str(), where.c_str());
        return false;
    }
    LayoutFields f(node, file, where);
    if (!f.readString("widget", out.widgetName)) {
        log("ui: layout \"%s\": %s names no widget, skipped", file.c_str(), where.c_str());
        return false;
    }
    out.target = Helper::seekWidgetByName(root, out.widgetName);
    if (!out.target) {
        log("ui: layout \"%s\": %s: no widget \"%s\" in the layout, skipped", file.c_str(),
            where.c_str(), out.widgetName.c_str());
        return false;
    }
    // A missing member reads as a null value here, so the array check covers both an absent and a
    // mistyped list.
    const Json::Value& frames = node["frames"];
    if (!frames.isArray()) {
        log("ui: layout \"%s\": %s has no list of frames, skipped", file.c_str(), where.c_str());
        return false;
    }
    for (Json::ArrayIndex i = 0; i < frames.size(); ++i) {
        const std::string keyWhere = where + " frame " + std::to_string(i);
        LayoutFields k(frames[i], file, keyWhere);
        // Starts below the valid range; frame 0 is the first one accepted.
        int frame = -1;
        if (!frames[i].isObject() || !k.readInt("frame", frame) || frame < 0) {
            log("ui: layout \"%s\": %s has no frame number of 0 or more, skipped", file.c_str(),
                keyWhere.c_str());
            continue;
        }
        // One flag serves the whole entry and defaults to true when the field is absent.
        bool tween = true;
        k.readBool("tween", tween);
        Vec2 v;
        // Only fields that are present add a key, so an entry with position and opacity adds one
        // key to each of those two tracks and leaves the other three alone.
        if (k.readVec2("position", v)) {
            addKey(out.position, frame, v, tween);
        }
        if (k.readVec2("scale", v)) {
            addKey(out.scale, frame, v, tween);
        }
        float f1 = 0;
        if (k.readFloat("rotation", f1)) {
            addKey(out.rotation, frame, f1, tween);
        }
        uint8_t opacity = 0;
        if (k.readByte("opacity", opacity)) {
            // Read as a byte but stored as a float, the value type of the opacity track.
            addKey(out.opacity, frame, static_cast<float>(opacity), tween);
        }
        bool shown = true;
        if (k.readBool("visible", shown)) {
            // A bool has no values in between, so the entry's tween flag is not used.
            addKey(out.visible, frame, shown, false);
        }
    }
    sortTrack(out.position);
    sortTrack(out.scale);
    sortTrack(out.rotation);
    sortTrack(out.opacity);
    sortTrack(out.visible);
    return true;
}

} // namespace

std::vector<std::shared_ptr<ActionObject>>
readTimelineAnimations(const Json::Value& document, Widget* root, const std::string& file) {
    std::vector<std::shared_ptr<ActionObject>> actions;
    // No "animations" field is a normal layout and gives an empty result without a log line.
    if (!document.isMember("animations")) {
        return actions;
    }
    const Json::Value& list = document["animations"];
    if (!list.isArray()) {
        log("ui: layout \"%s\": field \"animations\" ignored (expected a list)", file.c_str());
        return actions;
    }
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& node = list[i];
        std::string where = "animation " + std::to_string(i);
        LayoutFields f(node, file, where);
        std::string name;
        if (!node.isObject() || !f.readString("name", name) || name.empty()) {
            log("ui: layout \"%s\": %s has no name, skipped", file.c_str(), where.c_str());
            continue;
        }
        where = "animation \"" + name + "\"";
        // A second reader, so that messages from here on give the animation's name instead of its
        // index.
        LayoutFields named(node, file, where);
        float fps = 60;
        if (named.readFloat("fps", fps) && fps <= 0) {
            named.reject("fps", "a number above 0");
            // The rejected value is still in `fps`, so the default has to be put back: a document
            // value of 0 or -5 plays at 60.
            fps = 60;
        }
        bool loop = false;
        named.readBool("loop", loop);
        std::vector<Timeline> timelines;
        const Json::Value& tracks = node["timelines"];
        // An absent list takes neither branch, and the animation is kept with no timelines.
        if (node.isMember("timelines") && !tracks.isArray()) {
            named.reject("timelines", "a list");
        } else if (tracks.isArray()) {
            for (Json::ArrayIndex t = 0; t < tracks.size(); ++t) {
                Timeline timeline;
                if (readTimeline(tracks[t], root, file, where + " timeline " + std::to_string(t),
                                 timeline)) {
                    timelines.push_back(std::move(timeline));
                }
            }
        }
        // Checked only after the timelines are read, so a duplicate can still log problems of its
        // own before it is dropped.
        auto duplicate = std::find_if(
            actions.begin(), actions.end(),
            [&name](const std::shared_ptr<ActionObject>& a) { return a->getName() == name; });
        if (duplicate != actions.end()) {
            log("ui: layout \"%s\": %s defined twice, the first is kept", file.c_str(),
                where.c_str());
            continue;
        }
        actions.push_back(std::make_shared<ActionObject>(name, fps, loop, std::move(timelines)));
    }
    return actions;
}

} // namespace ui
} // namespace engine
