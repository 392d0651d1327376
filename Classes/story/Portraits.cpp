/*
 * Builds a portrait's file path from two tables: the speaker's name selects the base, and the mood
 * digit selects the suffix. Values that match neither table are reported through a set that lasts
 * for the whole run.
 */
#include "story/Portraits.h"

#include "base/Log.h"

#include <cstdio>
#include <set>

using namespace engine;

namespace {
struct Speaker {
    const char* name;
    const char* base;
};
const Speaker kSpeakers[] = {
    {"Yuki", "lucy"},     {"Robin", "robin"},       {"Alice", "alice"}, {"Jones", "jones"},
    {"Sophie", "babala"}, {"Edison", "xxxcaptain"}, {"Herny", "jack"},  {"Blues", "blues"},
};
// The order matters: portraitFor uses the digit minus one as the index, so "3" gives kMoods[2],
// "angry". A new mood also needs the upper bound '4' there raised.
const char* const kMoods[] = {"normal", "happy", "angry", "sad"};
constexpr const char* kPortrait = "DuihuaNodeUIXLayer/%s_%s.png";

/// Logs `what` the first time it is seen in this run: a dialogue repeats its speakers.
void logOnce(const std::string& what) {
    static std::set<std::string> logged;
    if (logged.insert(what).second) {
        log("%s", what.c_str());
    }
}
} // namespace

std::string portraitFor(const std::string& name, const std::string& iconIndex) {
    const char* base = nullptr;
    for (const Speaker& speaker : kSpeakers) {
        if (name == speaker.name) {
            base = speaker.base;
        }
    }
    if (!base) {
        logOnce("dialogue: no portrait for the speaker \"" + name + "\"; shown without a face");
        return std::string();
    }
    const char* mood = kMoods[0];
    // The size test comes first, so an empty text is never indexed and "10" is not taken for "1".
    if (iconIndex.size() == 1 && iconIndex[0] >= '1' && iconIndex[0] <= '4') {
        mood = kMoods[iconIndex[0] - '1'];
    } else {
        logOnce("dialogue: no mood \"" + iconIndex + "\"; the normal face is shown");
    }
    char path[96];
    std::snprintf(path, sizeof path, kPortrait, base, mood);
    return path;
}
