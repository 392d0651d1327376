/*
 * Holds the pending events in memory and mirrors each kind to the local store through zrAnalysis.
 * The first access creates the object and loads the arrays; a push or a clear changes the array
 * and then writes it back with store. Loading and saving follow the reporter's encoding switch, so
 * that must be set before the first access.
 */
#include "analytics/zrDataVector.h"

#include "analytics/zrAnalysis.h"

#include "base/JsonText.h"
#include "base/Log.h"

#include <json/writer.h>

using namespace engine;

namespace {
// Returns a reference to the pointer, so that creation and destroyInstance both change the one
// static.
zrDataVector*& instance() {
    static zrDataVector* shared = nullptr;
    return shared;
}

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}
} // namespace

zrDataVector* zrDataVector::sharedzrDataVector() {
    if (!instance()) {
        instance() = new zrDataVector();
    }
    return instance();
}

void zrDataVector::destroyInstance() {
    if (instance()) {
        instance()->release();
        instance() = nullptr;
    }
}

zrDataVector::zrDataVector() {
    for (int i = 0; i < kKindCount; ++i) {
        _events[i] = load(i);
    }
}

Json::Value zrDataVector::load(int index) const {
    const std::string text = zrAnalysis::sharedzrAnalysis()->loadDataFromLocal(kKinds[index]);
    // Empty text is also what store writes for an empty array, so it is a normal case and is not
    // logged.
    if (text.empty()) {
        return Json::Value(Json::arrayValue);
    }
    Json::Value parsed;
    std::string error;
    if (!parseJson(text, parsed, error) || !parsed.isArray()) {
        log("analytics: the pending \"%s\" events do not read (%s); they are dropped",
            kKinds[index], error.empty() ? "not a list" : error.c_str());
        return Json::Value(Json::arrayValue);
    }
    return parsed;
}

void zrDataVector::store(int index) {
    zrAnalysis::sharedzrAnalysis()->savedataToLocal(
        kKinds[index], _events[index].empty() ? std::string() : compact(_events[index]));
}

void zrDataVector::push_vector_game_start(const std::string& time) {
    zrAnalysis* analysis = zrAnalysis::sharedzrAnalysis();
    Json::Value& starts = _events[0];
    // The stored list replaces the one in memory, so anything not yet stored is lost here.
    starts = load(0);
    Json::Value event(Json::objectValue);
    event[analysis->zrMD5Encode("start_time")] = analysis->zrToEncode(time);
    starts.append(event);
    if (starts.size() > kMostPending) {
        // With 101 events one is dropped and indices 1 to 100 are kept, the newest being at the
        // end.
        const Json::ArrayIndex drop = starts.size() - kMostPending;
        Json::Value kept(Json::arrayValue);
        for (Json::ArrayIndex i = drop; i < starts.size(); ++i) {
            kept.append(starts[i]);
        }
        starts = kept;
        log("analytics: %u launches waiting to be sent; the oldest %u dropped", kMostPending, drop);
    }
    store(0);
}

void zrDataVector::clearAll() {
    for (int i = 0; i < kKindCount; ++i) {
        _events[i] = Json::Value(Json::arrayValue);
        store(i);
    }
}
