// The player's saved game: every value of the store is outside data (an edited or damaged file
// of the player's). The game is launched once; each input restores the first launch's store,
// writes its own values over it and opens screens on them.
//
// Input: one line each, "KEY VALUE" (the value may hold blanks) or "@SCREEN" (a screen to open,
// by its class name; the hangar and the map when none is named).
#include "FuzzTarget.h"

#include "shell/AppDelegate.h"
#include "shell/Navigation.h"
#include "storage/LocalStorage.h"

#include "base/Log.h"
#include "core/Director.h"
#include "platform/HeadlessHost.h"
#include "render/NullRenderBackend.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Frames a screen gets: its fade in and a moment of its own timers. Only the last is drawn
// (into nothing): building the draw list of every frame would be most of the time.
constexpr int kFramesPerScreen = 32;
constexpr std::size_t kMaxLines = 64;

struct Game {
    AppDelegate app;
    std::unique_ptr<engine::HeadlessHost> host;
    std::map<std::string, std::string> firstLaunch;
    std::set<std::string> written; // keys an input added beyond the first launch's
    std::shared_ptr<engine::NullRenderBackend> drawing =
        std::make_shared<engine::NullRenderBackend>();
};

Game& game() {
    static Game* made = new Game(); // outlives the fuzzer; never torn down mid-run
    return *made;
}

std::map<std::string, std::string> readStore(const std::string& path) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM data;", -1, &select, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                auto text = [&](int column) {
                    const unsigned char* value = sqlite3_column_text(select, column);
                    return value ? std::string(reinterpret_cast<const char*>(value)) : "";
                };
                rows[text(0)] = text(1);
            }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return rows;
}

void setUp() {
    engine::setLogSink([](const std::string&) {});
    Game& g = game();
    engine::HeadlessHost::Config config;
    config.writablePath = fuzzing::scratchFolder();
    config.assetPaths = {VANTOR_FUZZ_ASSETS};
    config.seed = 1;
    g.host = std::make_unique<engine::HeadlessHost>(g.app, config);
    if (!g.host->launch()) {
        std::abort();
    }
    g.host->stepFrames(10);
    g.firstLaunch = readStore(config.writablePath + AppDelegate::kDataBaseName);
    if (g.firstLaunch.empty()) {
        std::abort();
    }
}

void show(const std::string& screen) {
    engine::Director* director = engine::Director::getInstance();
    if (!navigateTo(screen)) {
        return;
    }
    director->setRenderBackend(nullptr);
    game().host->stepFrames(kFramesPerScreen - 1);
    director->setRenderBackend(game().drawing);
    game().host->stepFrames(1);
}

} // namespace

VANTOR_FUZZ_TARGET(saved_game, setUp)(const std::uint8_t* data, std::size_t size) {
    Game& g = game();
    std::map<std::string, std::string> values;
    std::vector<std::string> screens;
    std::istringstream lines(fuzzing::text(data, size));
    std::string line;
    for (std::size_t n = 0; n < kMaxLines && std::getline(lines, line); ++n) {
        if (!line.empty() && line[0] == '@') {
            screens.push_back(line.substr(1));
            continue;
        }
        const std::size_t blank = line.find(' ');
        if (blank != std::string::npos && blank > 0) {
            values[line.substr(0, blank)] = line.substr(blank + 1);
        }
    }
    if (screens.empty()) {
        screens = {scenes::kHangar, scenes::kMap};
    }

    // Back to the first launch's store, with this input's values over it, in one write.
    localStorageBeginTransaction();
    for (const std::string& key : g.written) {
        localStorageRemoveItem(key);
    }
    g.written.clear();
    for (const auto& [key, value] : g.firstLaunch) {
        localStorageSetItem(key, value);
    }
    for (const auto& [key, value] : values) {
        localStorageSetItem(key, value);
        if (g.firstLaunch.count(key) == 0) {
            g.written.insert(key);
        }
    }
    localStorageEndTransaction();

    for (const std::string& screen : screens) {
        show(screen);
    }
    show(scenes::kTitle);
}
