#include "Script.h"
#include "ScriptRunner.h"

#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

#include "shell/MainScene.h"
#include "storage/LevelManager.h"

#include "core/FileUtils.h"
#include "core/UserDefault.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

/// A first session from an empty folder, the guide skipped: the daily sign-in in the hangar,
/// level 1 with a row of purchases in its item shop (the script gives the coins), the battle with
/// bombs and a shield used, won, its rewards taken, then back in the hangar level-ups (the
/// script opens the fighter bay). The purchases and level-ups come in dense runs, so that many
/// kills land inside their commits.
const char kSession[] = R"(await 10 scene MainScene
tap Button_start
await 3 scene PlaneConfigScene
tap Button_huoyue
wait 0.5
tap btn_sure
expect window LoginGetSuccess
key back
wait 1
key back
wait 1
store money_jinbi 20000
wait 0.05
tap Button_start
await 3 scene MapSelectScene
tap #101
wait 1
tap DuihuaLayer/Button_skip
await 3 visible ItemsBuyLayer/Button_start
tap Image_list02/Button_buy
tap Image_list03/Button_buy
tap Image_list02/Button_buy
tap Image_list03/Button_buy
tap Image_list02/Button_buy
tap Image_list03/Button_buy
tap Image_list02/Button_buy
tap Image_list03/Button_buy
tap Image_list02/Button_buy
tap Image_list03/Button_buy
tap Image_list02/Button_buy
tap Image_list03/Button_buy
expect store money_items_baodan 9
tap ItemsBuyLayer/Button_start
await 3 scene GameScene
wait 3
key 2
expect store money_items_baodan 8
drag 540 500 440 500 1
drag 440 500 640 500 2
key 3
expect store money_items_hudun 8
drag 640 500 540 500 1
drag 540 500 440 500 1
drag 440 500 640 500 2
drag 640 500 540 500 1
key 2
drag 540 500 440 500 1
drag 440 500 640 500 2
drag 640 500 540 500 1
drag 540 500 440 500 1
drag 440 500 640 500 2
drag 640 500 540 500 1
drag 540 500 440 500 1
drag 440 500 640 500 2
drag 640 500 540 500 1
drag 540 500 440 500 1
drag 440 500 640 500 2
drag 640 500 540 500 1
await 40 scene GameWinScene
expect store complateLevel 1
tap Button_jixu
await 3 scene MapSelectScene
wait 0.5
tap Button_back
await 3 scene PlaneConfigScene
wait 0.5
store complateLevel 2
wait 0.05
tap Button_zhanji
await 2 scene PlaneConfigZhanjiScene
tap Button_shengji
tap Button_shengji
tap Button_shengji
tap Button_shengji
tap Button_shengji
tap Button_shengji
expect store hero_dengji_01 7
key back
await 2 scene PlaneConfigScene
wait 0.5
quit
)";

constexpr int kMaxFrames = 60 * 120;

/// What a kill can leave on disk: every row of the store and the user-defaults file.
struct Saved {
    std::vector<std::string> rows;
    std::string defaults;
    bool operator<(const Saved& other) const {
        return std::tie(rows, defaults) < std::tie(other.rows, other.defaults);
    }
    bool operator==(const Saved& other) const {
        return rows == other.rows && defaults == other.defaults;
    }
};

/// Called between frames with the frames run so far (0 right after the launch) and the wall
/// seconds the last one took (the script's taps, whose actions run there, and the step).
using FrameHook = std::function<void(int frame, double seconds)>;

/// Plays the session in `folder` with the game's fixed clock and seed, calling `afterFrame`
/// between frames; "" when the script ran to its end, else its failure.
std::string playSession(const std::string& folder, const FrameHook& afterFrame) {
    Script script;
    std::vector<ScriptError> errors = parseScript(kSession, "session.vts", script);
    if (!errors.empty()) {
        return errors[0].message;
    }
    GameLaunch game(folder);
    if (!game.launch()) {
        return "the game did not launch";
    }
    afterFrame(0, 0);
    // As --skip-guide does: the screens open without the guide's talks.
    LevelManager* profile = LevelManager::sharedLevelManager();
    profile->gConfig_setNewuserguideType(std::max(5, profile->gConfig_getNewuserguideType()));
    afterFrame(0, 0);
    ScriptRunner runner(std::move(script), nullptr);
    float elapsed = 0;
    for (int i = 0; i < kMaxFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (runner.advance(elapsed) != ScriptRunner::Status::Running) {
            break;
        }
        screenprobe::stepFrame(game);
        afterFrame(i + 1,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        elapsed = 1.0f / 60;
    }
    if (runner.status() == ScriptRunner::Status::Running) {
        return "the session did not end in " + std::to_string(kMaxFrames) + " frames";
    }
    return runner.status() == ScriptRunner::Status::Failed ? runner.failure() : "";
}

/// The moments the data base syncs to disk, for the reference run: the default file system of
/// SQLite wrapped so that every sync is timed. A commit spends most of its time there.
namespace syncs {
using Clock = std::chrono::steady_clock;
std::vector<std::pair<Clock::time_point, double>> seen; // start, seconds
sqlite3_vfs wrapped;
sqlite3_vfs* original = nullptr;
// Each method table the files come with (the main file and its journal differ) has its copy
// with the timed sync.
std::vector<std::pair<const sqlite3_io_methods*, std::unique_ptr<sqlite3_io_methods>>> tables;
int (*originalSync)(sqlite3_file*, int) = nullptr;
/// Called before every sync, when set.
std::function<void()> beforeSync;

int timedSync(sqlite3_file* file, int flags) {
    if (beforeSync) {
        beforeSync();
    }
    const auto start = Clock::now();
    const int result = originalSync(file, flags);
    seen.emplace_back(start, std::chrono::duration<double>(Clock::now() - start).count());
    return result;
}

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const int result = original->xOpen(original, name, file, flags, outFlags);
    if (result != SQLITE_OK || !file->pMethods) {
        return result;
    }
    if (!originalSync) {
        originalSync = file->pMethods->xSync;
    }
    if (file->pMethods->xSync != originalSync) {
        return result;
    }
    for (const auto& [from, copy] : tables) {
        if (from == file->pMethods) {
            file->pMethods = copy.get();
            return result;
        }
    }
    auto copy = std::make_unique<sqlite3_io_methods>(*file->pMethods);
    copy->xSync = timedSync;
    tables.emplace_back(file->pMethods, std::move(copy));
    file->pMethods = tables.back().second.get();
    return result;
}

/// From now on, in this process, every data base opened syncs through `timedSync`.
void install() {
    original = sqlite3_vfs_find(nullptr);
    wrapped = *original;
    wrapped.zName = "timed-syncs";
    wrapped.xOpen = open;
    sqlite3_vfs_register(&wrapped, 1);
}
} // namespace syncs

/// The store as a relaunch would find it: opened for writing, so that a journal left by the
/// kill is rolled back first. `integrity` gets the integrity check's answer ("" when there is
/// no data base yet).
std::vector<std::string> readStore(const std::string& path, std::string& integrity) {
    std::vector<std::string> rows;
    integrity.clear();
    if (!testsupport::fileExists(path)) {
        return rows;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        integrity = std::string("does not open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    auto query = [db](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            return false;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            row(statement);
        }
        sqlite3_finalize(statement);
        return true;
    };
    auto text = [](sqlite3_stmt* statement, int column) {
        const unsigned char* t = sqlite3_column_text(statement, column);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    if (!query("PRAGMA integrity_check", [&](sqlite3_stmt* s) { integrity += text(s, 0); })) {
        integrity = std::string("no integrity check: ") + sqlite3_errmsg(db);
    }
    // A file the kill left before the table was made holds no rows yet.
    query("SELECT key, value FROM data ORDER BY key",
          [&](sqlite3_stmt* s) { rows.push_back(text(s, 0) + "=" + text(s, 1)); });
    sqlite3_close(db);
    return rows;
}

Saved readSaved(const std::string& folder, std::string& integrity) {
    Saved saved;
    saved.rows = readStore(folder + "vantor.db3", integrity);
    const std::string defaults = folder + engine::UserDefault::fileName();
    if (testsupport::fileExists(defaults)) {
        saved.defaults = testsupport::readFile(defaults);
    }
    return saved;
}

// A length before every field, so any bytes survive the trip from the reference child.
void put(std::string& out, const std::string& field) {
    out += std::to_string(field.size()) + ':' + field;
}
bool take(std::istream& in, std::string& field) {
    std::size_t size = 0;
    char colon = 0;
    if (!(in >> size) || !in.get(colon) || colon != ':') {
        return false;
    }
    field.resize(size);
    return static_cast<bool>(in.read(field.data(), static_cast<std::streamsize>(size)));
}

std::string encode(const std::vector<Saved>& states) {
    std::string out;
    for (const Saved& state : states) {
        put(out, std::to_string(state.rows.size()));
        for (const std::string& row : state.rows) {
            put(out, row);
        }
        put(out, state.defaults);
    }
    return out;
}
std::vector<Saved> decode(const std::string& text) {
    std::vector<Saved> states;
    std::istringstream in(text);
    std::string count;
    while (take(in, count)) {
        Saved state;
        state.rows.resize(std::stoul(count));
        for (std::string& row : state.rows) {
            take(in, row);
        }
        take(in, state.defaults);
        states.push_back(std::move(state));
    }
    return states;
}

/// The keys whose rows differ between two stores.
std::string differingKeys(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    auto split = [](const std::vector<std::string>& rows) {
        std::map<std::string, std::string> values;
        for (const std::string& row : rows) {
            const std::size_t eq = row.find('=');
            values[row.substr(0, eq)] = row.substr(eq + 1);
        }
        return values;
    };
    std::map<std::string, std::string> left = split(a), right = split(b);
    std::string keys;
    int shown = 0;
    auto note = [&keys, &shown](const std::string& key, const std::string& was,
                                const std::string& is) {
        auto cut = [](const std::string& value) {
            return value.size() > 40 ? value.substr(0, 40) + "..." : value;
        };
        if (++shown <= 12) {
            keys += " " + key + ": " + cut(was) + " -> " + cut(is) + ";";
        } else if (shown == 13) {
            keys += " ...";
        }
    };
    for (const auto& [key, value] : right) {
        if (!left.count(key)) {
            note(key, "(absent)", value);
        }
    }
    for (const auto& [key, value] : left) {
        auto found = right.find(key);
        if (found == right.end()) {
            note(key, value, "(absent)");
        } else if (found->second != value) {
            note(key, value, found->second);
        }
    }
    return keys;
}

/// The states a player can leave on disk: the store and the user defaults after every frame
/// of one run of the session, and the two mixed across one change (the files are two, so a kill
/// can fall between the writes of one frame to each).
/// One sync of the data base in the reference run: `offset` seconds after the end of frame
/// `frame` (-1: after the start of the session), lasting `seconds`.
struct Sync {
    int frame = 0;
    double offset = 0;
    double seconds = 0;
};

struct Reference {
    std::vector<Saved> sequence;
    std::vector<Sync> syncs;
    std::set<Saved> allowed;
    std::set<std::vector<std::string>> stores;
    std::set<std::string> defaults;
    /// The frames whose step changed what is on disk, with the wall seconds each took.
    std::vector<std::pair<int, double>> writes;
    int frames = 0;
    double launchSeconds = 0;

    void build() {
        Saved previous; // the empty folder
        allowed.insert(previous);
        // The launch writes both files in no order a kill could not cut: the seed, the store
        // after the launch and the user defaults of either moment go together in any pairing.
        for (std::size_t s = 0; s < std::min<std::size_t>(2, sequence.size()); ++s) {
            for (std::size_t d = 0; d < std::min<std::size_t>(2, sequence.size()); ++d) {
                allowed.insert(Saved{sequence[s].rows, sequence[d].defaults});
                allowed.insert(Saved{sequence[s].rows, ""});
                allowed.insert(Saved{{}, sequence[d].defaults});
            }
        }
        for (const Saved& state : sequence) {
            allowed.insert(state);
            allowed.insert(Saved{previous.rows, state.defaults});
            allowed.insert(Saved{state.rows, previous.defaults});
            stores.insert(state.rows);
            defaults.insert(state.defaults);
            previous = state;
        }
        stores.insert(std::vector<std::string>());
        defaults.insert(std::string());
    }

    /// What is wrong with `found`; "" when a player could have left it.
    std::string judge(const Saved& found) const {
        std::string wrong;
        if (!stores.count(found.rows)) {
            const std::vector<std::string>* nearest = nullptr;
            std::size_t best = SIZE_MAX;
            for (const Saved& state : sequence) {
                std::vector<std::string> diff;
                std::set_symmetric_difference(state.rows.begin(), state.rows.end(),
                                              found.rows.begin(), found.rows.end(),
                                              std::back_inserter(diff));
                if (diff.size() < best) {
                    best = diff.size();
                    nearest = &state.rows;
                }
            }
            wrong += "the store is no state of the session; from the nearest:" +
                     (nearest ? differingKeys(*nearest, found.rows) : std::string()) + "\n";
        }
        if (!defaults.count(found.defaults)) {
            pugi::xml_document document;
            const bool parses = document.load_string(found.defaults.c_str());
            wrong += std::string("the user defaults are no state of the session (") +
                     (parses ? "it parses" : "it does not parse") + "):\n" + found.defaults + "\n";
        }
        if (wrong.empty() && !allowed.count(found)) {
            wrong += "the store and the user defaults come from different moments\n";
        }
        return wrong;
    }
};

/// The files of `folder` copied into `into` as a kill at this moment would leave them: the data
/// base with its journal (a relaunch rolls a hot one back) and the user defaults.
void copySaveFiles(const std::string& folder, const std::string& into) {
    std::filesystem::create_directories(into);
    const std::vector<std::string> names = {"vantor.db3", "vantor.db3-journal",
                                            engine::UserDefault::fileName()};
    for (const std::string& name : names) {
        if (testsupport::fileExists(folder + name)) {
            testsupport::writeFile(into + name, testsupport::readFile(folder + name));
        }
    }
}

/// Plays the reference session. With `writePoints`, the save files are also copied into
/// FOLDER/points/N/ before every sync of the data base and every file write (the user defaults,
/// the seed's copy): every moment at which a write is about to reach the disk, in order.
Reference playReference(testsupport::TempDir* writePoints = nullptr) {
    testsupport::TempDir folder;
    testsupport::ChildResult child = testsupport::runInChild([&folder, writePoints] {
        syncs::install();
        int point = 0;
        auto copyNow = [&folder, &point, writePoints] {
            copySaveFiles(folder.path(), writePoints->path() + std::to_string(point++) + "/");
        };
        if (writePoints) {
            syncs::beforeSync = copyNow;
            engine::FileUtils::setWriteFault(
                [copyNow, &folder](const std::string& path, engine::FileUtils::WriteStep step) {
                    // Only the game's own writes: the copies go through the test's helpers.
                    if (step == engine::FileUtils::WriteStep::Create &&
                        path.rfind(folder.path(), 0) == 0) {
                        copyNow();
                    }
                    return 0;
                });
        }
        std::vector<Saved> states;
        std::ostringstream report, timed;
        Saved last;
        int frames = 0;
        const auto start = syncs::Clock::now();
        auto frameStart = start; // where a child waiting for the next frame's signal starts
        std::size_t timedSoFar = 0;
        std::string failure = playSession(folder.path(), [&](int frame, double seconds) {
            if (frame == 0 && report.tellp() == 0) {
                report << std::chrono::duration<double>(syncs::Clock::now() - start).count();
            }
            // The syncs since the last frame, as offsets from its start (-1: the launch's).
            for (; timedSoFar < syncs::seen.size(); ++timedSoFar) {
                const auto& [at, took] = syncs::seen[timedSoFar];
                timed << (frame == 0 && frameStart == start ? -1 : frame - 1) << ' '
                      << std::chrono::duration<double>(at - frameStart).count() << ' ' << took
                      << '\n';
            }
            std::string integrity;
            Saved now = readSaved(folder.path(), integrity);
            if (!(now == last)) {
                if (frame > 0) {
                    report << ' ' << frame << ' ' << seconds;
                }
                states.push_back(now);
                last = std::move(now);
            }
            frames = frame;
            syncs::seen.erase(syncs::seen.begin(), syncs::seen.end());
            timedSoFar = 0;
            frameStart = syncs::Clock::now();
        });
        if (!failure.empty()) {
            return "failed: " + failure;
        }
        testsupport::writeFile(folder.file("states"), encode(states));
        testsupport::writeFile(folder.file("syncs"), timed.str());
        return std::to_string(frames) + ' ' + report.str();
    });
    Reference reference;
    EXPECT_TRUE(child.exited && child.status == 0) << child.report;
    if (child.report.rfind("failed", 0) == 0 || child.report.empty()) {
        ADD_FAILURE() << child.report;
        return reference;
    }
    std::istringstream in(child.report);
    in >> reference.frames >> reference.launchSeconds;
    int frame = 0;
    double seconds = 0;
    while (in >> frame >> seconds) {
        reference.writes.emplace_back(frame, seconds);
    }
    std::istringstream timed(testsupport::readFile(folder.file("syncs")));
    Sync sync;
    while (timed >> sync.frame >> sync.offset >> sync.seconds) {
        reference.syncs.push_back(sync);
    }
    // A first launch copies the shipped data base in before its first transaction.
    testsupport::TempDir seed;
    testsupport::writeFile(seed.file("vantor.db3"),
                           testsupport::readFile(std::string(VANTOR_TEST_ASSETS) + "/vantor.db3"));
    std::string integrity;
    reference.sequence.push_back(readSaved(seed.path(), integrity));
    for (Saved& state : decode(testsupport::readFile(folder.file("states")))) {
        reference.sequence.push_back(std::move(state));
    }
    reference.build();
    return reference;
}

int setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultKills = 30;
#else
constexpr int kDefaultKills = 150;
#endif

/// When one child is killed: `frame` frames into the session (-1: counting from its start,
/// inside the launch), then `delay` seconds on.
struct Moment {
    int frame;
    double delay;
};

/// Half the kills go into the data base's syncs (a commit spends its time there, and two commits
/// of one action are two syncs), a quarter anywhere in the frames that write, the rest anywhere
/// in the launch or the session.
Moment pickMoment(const Reference& reference, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double kind = unit(random);
    if (kind < 0.5 && !reference.syncs.empty()) {
        std::uniform_int_distribution<std::size_t> which(0, reference.syncs.size() - 1);
        const Sync& sync = reference.syncs[which(random)];
        // From just before the sync to just after it: the frames of the children vary a little.
        const double margin = std::max(sync.seconds, 0.0005);
        return {sync.frame,
                std::max(0.0, sync.offset - margin + unit(random) * (sync.seconds + 2 * margin))};
    }
    if (kind < 0.75 && !reference.writes.empty()) {
        std::uniform_int_distribution<std::size_t> which(0, reference.writes.size() - 1);
        const auto& [frame, seconds] = reference.writes[which(random)];
        return {frame - 1, unit(random) * seconds * 1.2};
    }
    if (kind < 0.85) {
        return {-1, unit(random) * reference.launchSeconds * 1.2};
    }
    std::uniform_int_distribution<int> frame(0, reference.frames);
    return {frame(random), unit(random) * 0.002};
}

using Clock = std::chrono::steady_clock;

Clock::time_point after(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

/// A session in its own folder, killed at its moment. The child writes a byte to `signal`
/// when it reaches the moment's frame.
struct Victim {
    pid_t pid = -1;
    int signal = -1;
    std::unique_ptr<testsupport::TempDir> folder;
    Moment moment{};
    bool armed = false;
    Clock::time_point deadline;
};

Victim startVictim(const Moment& moment) {
    Victim victim;
    victim.folder = std::make_unique<testsupport::TempDir>();
    victim.moment = moment;
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return victim;
    }
    const std::string path = victim.folder->path();
    std::cout.flush();
    victim.pid = fork();
    if (victim.pid == 0) {
        ::close(pipe[0]);
        const int out = pipe[1];
        std::string failure = playSession(path, [out, &moment](int frame, double) {
            if (frame == moment.frame) {
                const char byte = 1;
                (void)!::write(out, &byte, 1);
            }
        });
        _exit(failure.empty() ? 0 : 1);
    }
    ::close(pipe[1]);
    victim.signal = pipe[0];
    if (moment.frame < 0) {
        victim.armed = true;
        victim.deadline = after(moment.delay);
    }
    return victim;
}

/// Waits until the first armed child's deadline, arming those that signal meanwhile; the index
/// of the child to kill.
std::size_t nextToKill(std::vector<Victim>& victims) {
    for (;;) {
        auto first = victims.end();
        for (auto v = victims.begin(); v != victims.end(); ++v) {
            if (v->armed && (first == victims.end() || v->deadline < first->deadline)) {
                first = v;
            }
        }
        if (first != victims.end() && first->deadline <= Clock::now()) {
            return static_cast<std::size_t>(first - victims.begin());
        }
        std::vector<pollfd> waiting;
        for (const Victim& v : victims) {
            if (!v.armed) {
                waiting.push_back({v.signal, POLLIN, 0});
            }
        }
        timespec limit{1, 0};
        if (first != victims.end()) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(first->deadline -
                                                                                   Clock::now());
            limit = {static_cast<time_t>(left.count() / 1000000000),
                     static_cast<long>(left.count() % 1000000000)};
        }
        ::ppoll(waiting.data(), waiting.size(), &limit, nullptr);
        for (const pollfd& p : waiting) {
            if (!p.revents) {
                continue;
            }
            for (Victim& v : victims) {
                if (v.signal == p.fd) {
                    char byte = 0;
                    v.armed = true;
                    // The end of the pipe without a byte: the child ended first; it is
                    // looked at as it is.
                    v.deadline =
                        ::read(v.signal, &byte, 1) == 1 ? after(v.moment.delay) : Clock::now();
                }
            }
        }
    }
}

/// A relaunch in the killed folder reaches the title.
std::string relaunchReachesTitle(const std::string& path) {
    testsupport::ChildResult relaunch = testsupport::runInChild([&path] {
        GameLaunch game(path);
        if (!game.launch()) {
            return std::string("the relaunch failed");
        }
        const bool title = screenprobe::stepUntil(
            game, 900, [] { return screenprobe::screen<MainScene>("MainScene") != nullptr; });
        return std::string(title ? "" : "the relaunch did not reach the title");
    });
    if (!relaunch.exited) {
        return "the relaunch crashed";
    }
    return relaunch.report;
}

// Kills the session at random moments, several children at once, and looks at what each left.
TEST(Kill, EveryKillLeavesASoundStoreAndWholeActions) {
    Reference reference = playReference();
    ASSERT_GT(reference.writes.size(), 20u) << "the session saved too little to test";

    const int kills = setting("VANTOR_KILLS", kDefaultKills);
    const int together = std::max(1, setting("VANTOR_KILL_JOBS", 6));
    const unsigned seed = static_cast<unsigned>(
        setting("VANTOR_KILL_SEED", static_cast<int>(std::random_device()() & 0x7fffffff)));
    std::mt19937 random(seed);
    std::cout << "kill seed " << seed << " (VANTOR_KILL_SEED replays it), " << kills << " kills, "
              << reference.writes.size() << " frames that write, " << reference.syncs.size()
              << " syncs\n";

    int started = 0, checked = 0, survived = 0, failures = 0;
    std::vector<Victim> victims;
    while (checked < kills && failures < 3) {
        while (started < kills && static_cast<int>(victims.size()) < together) {
            victims.push_back(startVictim(pickMoment(reference, random)));
            ASSERT_GT(victims.back().pid, 0);
            ++started;
        }
        Victim& victim = victims[nextToKill(victims)];
        kill(victim.pid, SIGKILL);
        int status = 0;
        waitpid(victim.pid, &status, 0);
        ::close(victim.signal);
        if (WIFEXITED(status)) {
            ++survived;
            EXPECT_EQ(WEXITSTATUS(status), 0) << "a session that was not killed failed";
        }
        std::string integrity;
        const Saved found = readSaved(victim.folder->path(), integrity);
        std::string wrong;
        if (!integrity.empty() && integrity != "ok") {
            wrong += "integrity check: " + integrity + "\n";
        }
        wrong += reference.judge(found);
        // A relaunch costs as much as a kill; one in ten.
        if (wrong.empty() && checked % 10 == 0) {
            wrong += relaunchReachesTitle(victim.folder->path());
        }
        if (!wrong.empty()) {
            ++failures;
            ADD_FAILURE() << "kill " << checked << " at frame " << victim.moment.frame << " + "
                          << victim.moment.delay * 1000 << " ms (seed " << seed << "):\n"
                          << wrong;
        }
        ++checked;
        victims.erase(victims.begin() + static_cast<std::ptrdiff_t>(&victim - victims.data()));
    }
    for (Victim& left : victims) {
        kill(left.pid, SIGKILL);
        waitpid(left.pid, nullptr, 0);
        ::close(left.signal);
    }
    std::cout << checked << " kills checked, " << survived << " sessions ended before theirs\n";
}

// Every moment at which a write of the session is about to reach the disk, copied as a kill
// there would leave the files: each copy must be a state a player can leave. Random kills rarely
// fall between two commits that follow each other closely; this finds every such split.
TEST(Kill, AKillBeforeAnyWriteLeavesWholeActions) {
    testsupport::TempDir points;
    Reference reference = playReference(&points);
    ASSERT_GT(reference.writes.size(), 20u) << "the session saved too little to test";
    int checked = 0, failures = 0;
    for (;; ++checked) {
        const std::string folder = points.path() + std::to_string(checked) + "/";
        if (!std::filesystem::exists(folder) || failures >= 3) {
            break;
        }
        std::string integrity;
        const Saved found = readSaved(folder, integrity);
        std::string wrong;
        if (!integrity.empty() && integrity != "ok") {
            wrong += "integrity check: " + integrity + "\n";
        }
        wrong += reference.judge(found);
        if (!wrong.empty()) {
            ++failures;
            ADD_FAILURE() << "before write " << checked << ":\n" << wrong;
        }
    }
    // Every sync is a point, and so is every file write.
    EXPECT_GE(checked, static_cast<int>(reference.syncs.size()));
    std::cout << checked << " write points checked\n";
}

} // namespace
