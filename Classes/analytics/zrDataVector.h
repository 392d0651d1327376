#pragma once

#include "base/Ref.h"

#include <json/value.h>

#include <string>
#include <vector>

/// The analytics events not yet accepted by the server, one JSON array per kind, each kept in
/// the user defaults under its kind name (through zrAnalysis::savedataToLocal, so encoded when
/// the reporter encodes), so they survive restarts until an upload is answered "0".
///
/// Only "game_start" receives events: {"start_time": launch time in whole seconds}. A player
/// who is never online would grow the queue for ever: it keeps the newest kMostPending events
/// of a kind and drops the oldest (logged).
class zrDataVector : public engine::Ref {
public:
    static constexpr const char* kKinds[] = {"game_start", "levels_info", "items_info",
                                             "share_info", "coins_info",  "hero_info"};
    static constexpr int kKindCount = 6;
    static constexpr unsigned kMostPending = 100;

    static zrDataVector* sharedzrDataVector();
    /// Forgets the in-memory arrays; the next sharedzrDataVector reads them again (tests,
    /// a relaunch in one process).
    static void destroyInstance();

    /// Re-reads "game_start", appends the event, stores the array.
    void push_vector_game_start(const std::string& time);
    /// The pending array of kind `index` (0 … kKindCount - 1), as it will be sent.
    const Json::Value& events(int index) const { return _events[index]; }
    /// Empties every array in memory and in the store.
    void clearAll();

private:
    zrDataVector();
    /// The stored array of kind `index`; empty when absent or not an array (logged).
    Json::Value load(int index) const;
    void store(int index);

    Json::Value _events[kKindCount];
};
