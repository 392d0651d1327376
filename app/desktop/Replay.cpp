/*
 * Records a run of the game as lines of text and checks a later run against them. Recorder gathers
 * inputs and finished frames in a Recording, writeRecording turns it into text and parseRecording
 * reads it back. Checker then feeds the inputs in again and compares frame fingerprints up to the
 * first mismatch. An input carries the number of frames done before it; in the text, its place
 * among the frame lines says the same. Saved rows travel as a Store, kept in an SQLite file.
 * Writer and reader must change together, since each line form is spelled out in both.
 */
#include "Replay.h"

#include "SceneQuery.h"

#include "storage/DataConfigManager.h"

#include "core/BackKey.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/KeyPress.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <typeinfo>

using engine::EventTouch;

namespace replay {

namespace {

constexpr const char* kMagic = "vantor-replay";
constexpr int kVersion = 1;
// Larger than any screen; a frame size beyond it is a broken line, not a window.
constexpr float kMaxFrameSide = 16384;
// A window's frames are capped at 0.1 s; a recorded step beyond a second is broken.
constexpr float kMaxStep = 1.0f;

Recorder* g_active = nullptr;

// --- words -------------------------------------------------------------------------------------

// A word holds no blank: blanks, control bytes, quotes and backslashes are written \xHH
// (a backslash also \\), the empty text "".
std::string escape(const std::string& text) {
    // The empty text needs a mark of its own. No other text can produce it, because a quote inside
    // a text is written \x22.
    if (text.empty()) {
        return "\"\"";
    }
    std::string out;
    // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and pass
    // the test for blanks. As it is they go through unchanged, while a blank becomes \x20 and a
    // newline \x0a, so a text stays one word on one line.
    for (unsigned char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c <= ' ' || c == '"' || c == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes escape(). Fails on a bare quote, a lone backslash or an \x without two hex digits, and
// `out` may then hold the part read so far.
bool unescape(const std::string& word, std::string& out) {
    out.clear();
    if (word == "\"\"") {
        return true;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c == '"') {
            return false;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // For \x20 the sum is 2 * 16 + 0 = 32, a blank; i skips three characters and the loop's
        // own step takes the fourth.
        if (i + 1 < word.size() && word[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < word.size() && word[i + 1] == 'x' && hexDigit(word[i + 2]) >= 0 &&
                   hexDigit(word[i + 3]) >= 0) {
            out += static_cast<char>(hexDigit(word[i + 2]) * 16 + hexDigit(word[i + 3]));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// Nine significant digits bring a finite float back bit for bit through readFloat(): 0.1f is
// written 0.100000001. Fewer could shift touch positions and steps on replay. A double needs 17
// for the same.
std::string floatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string doubleText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Reads a decimal whole number from `low` to `high`, both included; `out` keeps its old value on
// failure.
bool readLong(const std::string& word, long low, long high, long& out) {
    if (word.empty()) {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so an older error would fail
    // a good word. The test of *end refuses trailing text, as in 12x.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool readDouble(const std::string& word, double& out) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    // A word too large, such as 1e999, comes back as infinity, so isfinite covers overflow as well
    // as the words inf and nan, which strtod accepts.
    if (*end != '\0' || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

bool readFloat(const std::string& word, float& out) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtof and not strtod with a cast: rounding first to double and then to float can land on a
    // neighbouring value.
    float value = std::strtof(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

// Takes exactly eight digits, as %08x writes them, so the value cannot overflow 32 bits. 0000001f
// reads as 1 * 16 + 15 = 31.
bool readHash(const std::string& word, uint32_t& out) {
    if (word.size() != 8) {
        return false;
    }
    uint32_t value = 0;
    for (char c : word) {
        int digit = hexDigit(c);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    out = value;
    return true;
}

const char* phaseName(EventTouch::EventCode phase) {
    switch (phase) {
    case EventTouch::EventCode::BEGAN:
        return "began";
    case EventTouch::EventCode::MOVED:
        return "moved";
    case EventTouch::EventCode::ENDED:
        return "ended";
    case EventTouch::EventCode::CANCELLED:
        break;
    }
    return "cancelled";
}

// Compares with phaseName()'s own words, so reading and writing cannot drift apart.
bool readPhase(const std::string& word, EventTouch::EventCode& out) {
    for (EventTouch::EventCode phase :
         {EventTouch::EventCode::BEGAN, EventTouch::EventCode::MOVED, EventTouch::EventCode::ENDED,
          EventTouch::EventCode::CANCELLED}) {
        if (word == phaseName(phase)) {
            out = phase;
            return true;
        }
    }
    return false;
}

// --- the fingerprint ---------------------------------------------------------------------------

struct Hash {
    // The starting value and the order in bytes(), xor before multiply, are part of the recording
    // format: changing either makes existing recordings diverge.
    uint32_t value = 2166136261u; // FNV-1a

    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value = (value ^ p[i]) * 16777619u;
        }
    }
    // The zero byte marks the end of the text. Without it the neighbours "ab", "c" and "a", "bc"
    // would hash alike.
    void text(const std::string& s) {
        bytes(s.data(), s.size());
        bytes("", 1);
    }
    // Hashes the bytes as they lie in memory, so type size and byte order are part of the result.
    // T must have no padding, whose content is not defined.
    template <class T> void number(T v) { bytes(&v, sizeof v); }
};

// --- the store ---------------------------------------------------------------------------------

struct Db {
    sqlite3* handle = nullptr;
    // A failed open can still leave a handle that has to be closed; closing null does nothing.
    ~Db() { sqlite3_close(handle); }
};

// Declare a Statement after its Db: locals are destroyed in reverse order, and sqlite3_close
// refuses a connection that still has unfinalized statements.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

std::string sqlError(sqlite3* db, const std::string& path) {
    return path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

std::string column(sqlite3_stmt* statement, int index) {
    // The text is fetched before its length, because fetching may convert the value and change its
    // byte count. Taking the length keeps zero bytes inside the text; SQL NULL becomes the empty
    // string.
    const unsigned char* text = sqlite3_column_text(statement, index);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, index)))
                : std::string();
}

} // namespace

// Keeps three good outcomes apart: no file leaves `store` unset, a file without the data table
// gives a Store with no rows, and otherwise the rows are loaded. A failure leaves `store` unset
// too, so only the return value tells it from a missing file.
bool readStore(const std::string& path, std::optional<Store>& store, std::string& error) {
    store.reset();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return true;
    }
    Db db;
    if (sqlite3_open_v2(path.c_str(), &db.handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = sqlError(db.handle, path);
        return false;
    }
    // count(*) gives one row even when nothing matches, so anything but a row is an error. Asking
    // first keeps a missing table from ending as a failed SELECT.
    Statement table;
    if (sqlite3_prepare_v2(db.handle,
                           "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='data'",
                           -1, &table.handle, nullptr) != SQLITE_OK ||
        sqlite3_step(table.handle) != SQLITE_ROW) {
        error = sqlError(db.handle, path);
        return false;
    }
    Store rows;
    if (sqlite3_column_int(table.handle, 0) > 0) {
        Statement select;
        if (sqlite3_prepare_v2(db.handle, "SELECT key, value FROM data", -1, &select.handle,
                               nullptr) != SQLITE_OK) {
            error = sqlError(db.handle, path);
            return false;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(select.handle)) == SQLITE_ROW) {
            rows[column(select.handle, 0)] = column(select.handle, 1);
        }
        if (step != SQLITE_DONE) {
            error = sqlError(db.handle, path);
            return false;
        }
    }
    store = std::move(rows);
    return true;
}

// Creates the file and the table when needed and writes the rows in one transaction. A row under
// the same key is replaced; rows under other keys stay.
bool writeStore(const std::string& path, const Store& store, std::string& error) {
    Db db;
    if (sqlite3_open_v2(path.c_str(), &db.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db.handle,
                     "BEGIN; CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value TEXT);",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlError(db.handle, path);
        return false;
    }
    Statement insert;
    if (sqlite3_prepare_v2(db.handle, "REPLACE INTO data(key, value) VALUES(?, ?)", -1,
                           &insert.handle, nullptr) != SQLITE_OK) {
        error = sqlError(db.handle, path);
        return false;
    }
    for (const auto& [key, value] : store) {
        // A statement that has been stepped must be reset before it takes new bindings; on the
        // first round this changes nothing.
        sqlite3_reset(insert.handle);
        sqlite3_bind_text(insert.handle, 1, key.data(), static_cast<int>(key.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.handle, 2, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        // Returning before COMMIT closes the connection, and SQLite then rolls back, so the file
        // does not keep half of the rows.
        if (sqlite3_step(insert.handle) != SQLITE_DONE) {
            error = sqlError(db.handle, path);
            return false;
        }
    }
    if (sqlite3_exec(db.handle, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlError(db.handle, path);
        return false;
    }
    return true;
}

namespace {

// Children as the node keeps them, sorted by z and arrival: the order they are drawn in, and
// the same whether or not a frame was drawn.
void hashTree(const engine::Node* node, Hash& hash) {
    // The mangled name: the same in every run of a build, and no demangling on every frame.
    hash.text(typeid(*node).name());
    hash.text(node->getName());
    hash.number(node->getTag());
    const engine::Vec3 position = node->getPosition3D();
    const engine::Vec3& rotation = node->getRotation3D();
    for (float v : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z,
                    node->getScaleX(), node->getScaleY(), node->getScaleZ()}) {
        hash.number(v == 0 ? 0.0f : v); // -0 is 0: a rotation set back reads as unturned
    }
    hash.number(node->isVisible());
    hash.number(node->getOpacity());
    std::string text;
    if (scenequery::textOf(node, text)) {
        hash.text(text);
    }
    const auto& children = node->getChildren();
    // The count keeps the shape of the tree in the hash. A node with children B and C gives the
    // counts 2, 0, 0; with C inside B they are 1, 1, 0, though the nodes come in the same order.
    hash.number(children.size());
    for (const engine::Node* child : children) {
        hashTree(child, hash);
    }
}

} // namespace

uint32_t fingerprint(const engine::Scene* scene) {
    Hash hash;
    hash.text(scenequery::screenClass(scene));
    if (scene) {
        hashTree(scene, hash);
    }
    return hash.value;
}

// parseRecording() refuses a file line with a name not listed here, so another file to be carried
// must be added to this list.
const std::vector<std::string>& carriedFiles() {
    // The player's settings (the music switch) and the analytics' user defaults.
    static const std::vector<std::string> names = {"settings.ini", "UserDefault.xml"};
    return names;
}

// --- writing -----------------------------------------------------------------------------------

namespace {

// One input without its newline, for instance `touch began 0 12.5 40`. The frame is not written,
// since the line's place among the f lines carries it. parseRecording() reads these forms back in
// its last branch.
std::string eventLine(const Event& e) {
    switch (e.kind) {
    case Event::Kind::Touch:
        return std::string("touch ") + phaseName(e.phase) + " " + std::to_string(e.id) + " " +
               floatText(e.x) + " " + floatText(e.y);
    case Event::Kind::Key:
        return "key " + escape(e.name);
    case Event::Kind::Back:
        return "back";
    case Event::Kind::Background:
        return "background";
    case Event::Kind::Foreground:
        return "foreground";
    case Event::Kind::FrameSize:
        return "resize " + floatText(e.x) + " " + floatText(e.y);
    case Event::Kind::Store:
        return "set " + escape(e.name) + " " + escape(e.value);
    case Event::Kind::Clock:
        return "clock " + doubleText(e.clock);
    }
    return "";
}

} // namespace

// The order matters: parseRecording() refuses header lines after the first input or frame, and
// store lines before `profile saved`. Level 0, an empty scene name and switches that are off are
// left out, and the reader then does not touch those fields.
std::string writeRecording(const Recording& r) {
    std::ostringstream out;
    out << kMagic << " " << kVersion << "\n";
    out << "seed " << r.seed << "\n";
    if (r.clockStart) {
        out << "clock-start " << doubleText(*r.clockStart) << "\n";
    }
    out << "size " << floatText(r.width) << " " << floatText(r.height) << "\n";
    out << "step " << floatText(r.step) << "\n";
    if (r.level) {
        out << "level " << r.level << "\n";
    }
    if (r.sideLevel) {
        out << "side-level " << r.sideLevel << "\n";
    }
    if (!r.scene.empty()) {
        out << "scene " << escape(r.scene) << "\n";
    }
    if (r.skipGuide) {
        out << "skip-guide\n";
    }
    if (r.mute) {
        out << "mute\n";
    }
    for (const auto& [name, text] : r.files) {
        out << "file " << escape(name) << " " << escape(text) << "\n";
    }
    out << "profile " << (r.store ? "saved" : "fresh") << "\n";
    if (r.store) {
        for (const auto& [key, value] : *r.store) {
            out << "store " << escape(key) << " " << escape(value) << "\n";
        }
    }
    std::size_t next = 0;
    std::string screen;
    // Runs one round more than there are frames. With two frames, i = 0 writes the inputs before
    // the first, i = 1 those between them and i = 2 those after the last, then breaks. `next` only
    // moves forward, so the events must be sorted by frame.
    for (std::size_t i = 0; i <= r.frames.size(); ++i) {
        for (; next < r.events.size() && r.events[next].frame <= static_cast<long>(i); ++next) {
            out << eventLine(r.events[next]) << "\n";
        }
        if (i == r.frames.size()) {
            break;
        }
        const Frame& f = r.frames[i];
        char hash[9];
        std::snprintf(hash, sizeof hash, "%08x", f.print);
        out << "f " << hash;
        // Frames at the recording's step need no step of their own.
        if (std::memcmp(&f.step, &r.step, sizeof f.step) != 0) {
            out << " " << floatText(f.step);
        }
        out << "\n";
        // `screen` holds the last name written, so a stretch of frames on one screen costs one
        // line. The reader fills the gaps from the frame before.
        if (f.screen != screen) {
            screen = f.screen;
            out << "screen " << escape(screen) << "\n";
        }
    }
    out << "end " << r.frames.size() << " " << escape(r.endScreen) << "\n";
    if (r.endStore) {
        for (const auto& [key, value] : *r.endStore) {
            out << "final " << escape(key) << " " << escape(value) << "\n";
        }
    }
    return out.str();
}

// --- reading -----------------------------------------------------------------------------------

bool parseRecording(const std::string& text, const std::string& fileName, Recording& out,
                    std::string& error) {
    // Must start empty: the header branches below take a text in `error` as a message that
    // header() has already set.
    error.clear();
    // Filled apart from `out`, which is assigned only after the last check, so a failed parse
    // leaves the caller's recording as it was.
    Recording r;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool sawSeed = false, sawSize = false, sawProfile = false, started = false, ended = false;
    auto fail = [&](const std::string& why) {
        error = fileName + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Lets a file with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> w;
        std::size_t at = 0;
        // Splits at each single blank and keeps empty words, so a doubled blank spoils the word
        // counts tested below. `at` may equal the length, which gives an empty line one empty
        // word; w[0] therefore exists.
        while (at <= line.size()) {
            std::size_t space = line.find(' ', at);
            if (space == std::string::npos) {
                space = line.size();
            }
            w.push_back(line.substr(at, space - at));
            at = space + 1;
        }
        if (number == 1) {
            long version = 0;
            if (w.size() != 2 || w[0] != kMagic) {
                return fail("not a recording (its first line is not \"vantor-replay 1\")");
            }
            if (!readLong(w[1], 0, LONG_MAX, version) || version != kVersion) {
                return fail("a recording of version " + w[1] + "; this game reads version " +
                            std::to_string(kVersion));
            }
            continue;
        }
        const std::string& kind = w[0];
        auto words = [&](std::size_t count) { return w.size() == count + 1; };
        // Start values must be settled before the first frame or input. The step shows why: each f
        // line copies r.step as it is read, so a later change would miss the frames before it.
        auto header = [&]() {
            if (started) {
                return fail("'" + kind + "' after the first input or frame");
            }
            return true;
        };
        // Nothing but final rows may follow the end line, so the frame count checked there stays
        // true.
        if (ended && kind != "final") {
            return fail("'" + kind + "' after the end line");
        }
        if (kind == "seed" && words(1)) {
            // header() runs first. If it fails, its message is kept; if the value fails, `error`
            // is still empty and gets a message of its own. Other header branches follow the same
            // pattern.
            if (!header() || !readLong(w[1], LONG_MIN, LONG_MAX, r.seed)) {
                return error.empty() ? fail("the seed is not a whole number") : false;
            }
            sawSeed = true;
        } else if (kind == "clock-start" && words(1)) {
            double start = 0;
            if (!header() || !readDouble(w[1], start) || start < 0) {
                return error.empty() ? fail("the clock start is not a moment") : false;
            }
            r.clockStart = start;
        } else if (kind == "size" && words(2)) {
            if (!header() || !readFloat(w[1], r.width) || !readFloat(w[2], r.height) ||
                !(r.width >= 1 && r.width <= kMaxFrameSide && r.height >= 1 &&
                  r.height <= kMaxFrameSide)) {
                return error.empty() ? fail("the frame size is not a size") : false;
            }
            sawSize = true;
        } else if (kind == "step" && words(1)) {
            if (!header() || !readFloat(w[1], r.step) || !(r.step > 0 && r.step <= kMaxStep)) {
                return error.empty() ? fail("the step is not a frame time") : false;
            }
        } else if ((kind == "level" || kind == "side-level") && words(1)) {
            long level = 0;
            // Zero is out of range because writeRecording() uses it for no level and leaves the
            // line out.
            if (!header() || !readLong(w[1], 1, 1000, level)) {
                return error.empty() ? fail("the level is not a level number") : false;
            }
            (kind == "level" ? r.level : r.sideLevel) = static_cast<int>(level);
        } else if (kind == "scene" && words(1)) {
            if (!header() || !unescape(w[1], r.scene)) {
                return error.empty() ? fail("the screen's name does not read") : false;
            }
        } else if ((kind == "skip-guide" || kind == "mute") && words(0)) {
            if (!header()) {
                return false;
            }
            (kind == "mute" ? r.mute : r.skipGuide) = true;
        } else if (kind == "file" && words(2)) {
            std::string name, content;
            if (!header() || !unescape(w[1], name) || !unescape(w[2], content)) {
                return error.empty() ? fail("the file does not read") : false;
            }
            const auto& known = carriedFiles();
            if (std::find(known.begin(), known.end(), name) == known.end()) {
                return fail("'" + name +
                            "' is not a file of the player's folder a recording "
                            "carries");
            }
            r.files[name] = content;
        } else if (kind == "profile" && words(1) && (w[1] == "fresh" || w[1] == "saved")) {
            if (!header()) {
                return false;
            }
            // A saved profile starts as a store without rows, which stays distinct from a fresh
            // one. A second profile line drops the rows read so far.
            if (w[1] == "saved") {
                r.store.emplace();
            } else {
                r.store.reset();
            }
            sawProfile = true;
        } else if (kind == "store" && words(2)) {
            std::string key, value;
            if (!header()) {
                return false;
            }
            if (!r.store) {
                return fail("a store line without 'profile saved' before it");
            }
            if (!unescape(w[1], key) || !unescape(w[2], value)) {
                return fail("the store line does not read");
            }
            (*r.store)[key] = value;
        } else if (kind == "f" && (words(1) || words(2))) {
            Frame f;
            f.step = r.step;
            if (!readHash(w[1], f.print)) {
                return fail("the fingerprint is not 8 hex digits");
            }
            if (w.size() == 3 &&
                (!readFloat(w[2], f.step) || !(f.step > 0 && f.step <= kMaxStep))) {
                return fail("the frame's step is not a frame time");
            }
            // The frame takes over the previous name, as writeRecording() names a screen only when
            // it changes. A screen line after it corrects this one.
            f.screen = r.frames.empty() ? std::string() : r.frames.back().screen;
            r.frames.push_back(f);
            started = true;
        } else if (kind == "screen" && words(1)) {
            if (r.frames.empty()) {
                return fail("a screen line before the first frame");
            }
            if (!unescape(w[1], r.frames.back().screen)) {
                return fail("the screen's name does not read");
            }
        } else if (kind == "end" && words(2)) {
            long frames = 0;
            if (!readLong(w[1], 0, LONG_MAX, frames) ||
                frames != static_cast<long>(r.frames.size())) {
                return fail("the end line's frame count is not the " +
                            std::to_string(r.frames.size()) + " frames recorded");
            }
            if (!unescape(w[2], r.endScreen)) {
                return fail("the screen's name does not read");
            }
            // Created here so that the final lines have a store to fill; if none follow, it stays
            // empty.
            r.endStore.emplace();
            ended = true;
        } else if (kind == "final" && words(2)) {
            std::string key, value;
            if (!ended) {
                return fail("a final line before the end line");
            }
            if (!unescape(w[1], key) || !unescape(w[2], value)) {
                return fail("the final line does not read");
            }
            (*r.endStore)[key] = value;
        } else {
            // What is left is an input or unreadable. A kind handled above but with the wrong
            // number of words ends up here too and is refused.
            Event e;
            // Counts the f lines so far: an input after the third gets 3 and is played by
            // playInputs(3), one before the first frame gets 0.
            e.frame = static_cast<long>(r.frames.size());
            bool known = true;
            // This branch does not set e.kind, so it relies on a new Event being a Touch, as
            // Recorder::touch() does.
            if (kind == "touch" && words(4)) {
                long id = 0;
                if (!readPhase(w[1], e.phase) || !readLong(w[2], INT_MIN, INT_MAX, id) ||
                    !readFloat(w[3], e.x) || !readFloat(w[4], e.y)) {
                    return fail("the touch does not read (touch began|moved|ended|cancelled ID X "
                                "Y)");
                }
                e.id = static_cast<int>(id);
            } else if (kind == "key" && words(1)) {
                e.kind = Event::Kind::Key;
                if (!unescape(w[1], e.name) || e.name.empty()) {
                    return fail("the key's name does not read");
                }
            } else if ((kind == "back" || kind == "background" || kind == "foreground") &&
                       words(0)) {
                e.kind = kind == "back"         ? Event::Kind::Back
                         : kind == "background" ? Event::Kind::Background
                                                : Event::Kind::Foreground;
            } else if (kind == "resize" && words(2)) {
                e.kind = Event::Kind::FrameSize;
                if (!readFloat(w[1], e.x) || !readFloat(w[2], e.y) ||
                    !(e.x >= 1 && e.x <= kMaxFrameSide && e.y >= 1 && e.y <= kMaxFrameSide)) {
                    return fail("the frame size is not a size");
                }
            } else if (kind == "set" && words(2)) {
                e.kind = Event::Kind::Store;
                if (!unescape(w[1], e.name) || !unescape(w[2], e.value)) {
                    return fail("the store write does not read");
                }
            } else if (kind == "clock" && words(1)) {
                e.kind = Event::Kind::Clock;
                if (!readDouble(w[1], e.clock) || e.clock < 0) {
                    return fail("the clock is not a moment");
                }
            } else {
                known = false;
            }
            if (!known) {
                return fail(kind.empty() ? std::string("an empty line")
                                         : "'" + line + "' does not read");
            }
            r.events.push_back(e);
            started = true;
        }
    }
    // Without any line the check of the first line never ran, so the empty file is caught here.
    if (number == 0) {
        return fail("an empty file, not a recording");
    }
    if (!sawSeed || !sawSize || !sawProfile) {
        return fail(std::string("the start lacks its ") +
                    (!sawSeed   ? "seed"
                     : !sawSize ? "size"
                                : "profile") +
                    " line");
    }
    if (!ended) {
        return fail("the recording has no end line (cut short?)");
    }
    out = std::move(r);
    return true;
}

// --- recording ---------------------------------------------------------------------------------

Recorder::Recorder(Recording start)
    : _recording(std::move(start)), _doneAt(engine::Director::getInstance()->getTotalFrames()) {
    // Frames the director ran before now count as done through _doneAt, so inputs ahead of the
    // first recorded frame get 0.
    g_active = this;
    engine::setInputObserver(this);
}

Recorder::~Recorder() {
    finish();
}

Recorder* Recorder::active() {
    return g_active;
}

// The input callbacks below all end here, where the event gets its frame and is appended. Once
// finish() has run they have no effect.
void Recorder::add(Event event) {
    if (!_observing) {
        return;
    }
    // With 5 frames reported and the director's total equal to _doneAt, the input gets 5. If a
    // sixth has run but frameDone() has not been called for it, the input gets 6, and the replay
    // plays it after that frame as well.
    event.frame = static_cast<long>(_recording.frames.size());
    // A frame ran that the host has not reported yet: the input comes after it.
    if (engine::Director::getInstance()->getTotalFrames() != _doneAt) {
        ++event.frame;
    }
    _recording.events.push_back(std::move(event));
}

void Recorder::touch(EventTouch::EventCode phase, int id, const engine::Vec2& location) {
    Event e;
    e.phase = phase;
    e.id = id;
    e.x = location.x;
    e.y = location.y;
    add(e);
}

void Recorder::key(const std::string& name) {
    Event e;
    e.kind = Event::Kind::Key;
    e.name = name;
    add(e);
}

void Recorder::backKey() {
    Event e;
    e.kind = Event::Kind::Back;
    add(e);
}

void Recorder::background() {
    Event e;
    e.kind = Event::Kind::Background;
    add(e);
}

void Recorder::foreground() {
    Event e;
    e.kind = Event::Kind::Foreground;
    add(e);
}

// The size travels in x and y, the fields a touch uses for its position; eventLine() and
// playInputs() read it from there.
void Recorder::frameSize(float width, float height) {
    Event e;
    e.kind = Event::Kind::FrameSize;
    e.x = width;
    e.y = height;
    add(e);
}

void Recorder::storeWritten(const std::string& key, const std::string& value) {
    Event e;
    e.kind = Event::Kind::Store;
    e.name = key;
    e.value = value;
    add(e);
}

void Recorder::clockSet(double epochSeconds) {
    Event e;
    e.kind = Event::Kind::Clock;
    e.clock = epochSeconds;
    add(e);
}

void Recorder::frameDone(float step, const engine::Scene* scene) {
    if (!_observing) {
        return;
    }
    // The host must report each frame before the next one runs. This takes over the director's
    // present total, so two frames run between calls would be recorded as one.
    _doneAt = engine::Director::getInstance()->getTotalFrames();
    Frame f;
    f.step = step;
    f.print = fingerprint(scene);
    f.screen = scenequery::screenClass(scene);
    _recording.frames.push_back(std::move(f));
}

// Stops recording and hands out the result; a second call, such as the destructor's, only returns
// it. The reference points into this recorder and must not outlive it.
Recording& Recorder::finish() {
    if (_observing) {
        _observing = false;
        engine::setInputObserver(nullptr);
        if (g_active == this) {
            g_active = nullptr;
        }
    }
    return _recording;
}

// --- checking ----------------------------------------------------------------------------------

void Checker::playInputs(long frames) {
    // Plays the inputs due once `frames` frames are done. _nextEvent keeps its place between
    // calls, so an input is played once and in recorded order. Call it with 0 ahead of the first
    // frame and then with the rising count; the <= also picks up inputs of a count that was passed
    // over.
    engine::Director* director = engine::Director::getInstance();
    const auto& events = _recording.events;
    for (; _nextEvent < events.size() && events[_nextEvent].frame <= frames; ++_nextEvent) {
        const Event& e = events[_nextEvent];
        switch (e.kind) {
        case Event::Kind::Touch:
            director->getEventDispatcher()->dispatchTouch(e.phase, e.id, engine::Vec2(e.x, e.y));
            break;
        case Event::Kind::Key:
            engine::pressKey(e.name);
            break;
        case Event::Kind::Back:
            engine::pressBackKey();
            break;
        case Event::Kind::Background:
            engine::Application::getInstance()->applicationDidEnterBackground();
            break;
        case Event::Kind::Foreground:
            engine::Application::getInstance()->applicationWillEnterForeground();
            break;
        case Event::Kind::FrameSize:
            if (engine::GLView* view = director->getOpenGLView()) {
                view->setFrameSize(e.x, e.y);
            }
            break;
        case Event::Kind::Store:
            DataConfigManager::sharedDataConfigManager()->savedataToSql(e.name, e.value);
            break;
        case Event::Kind::Clock:
            engine::Clock::useFixed(e.clock);
            break;
        }
    }
}

void Checker::frameDone(long frame, const engine::Scene* scene) {
    // `frame` counts from 1, so frame 1 is compared with frames[0]. Frames beyond the recorded
    // ones are left to report(), which compares the totals. Only the first mismatch is described,
    // since later frames often differ just because of it.
    if (diverged() || frame < 1 || frame > static_cast<long>(_recording.frames.size())) {
        return;
    }
    const Frame& recorded = _recording.frames[static_cast<std::size_t>(frame - 1)];
    const uint32_t print = fingerprint(scene);
    if (print == recorded.print) {
        return;
    }
    char text[160];
    std::snprintf(text, sizeof text, "frame %ld: fingerprint %08x, recorded %08x", frame, print,
                  recorded.print);
    // The numbers fit the fixed buffer; screen names have no set length, so they are appended to
    // the string instead.
    _divergence = text;
    const std::string screen = scenequery::screenClass(scene);
    _divergence += "; screen " + screen;
    if (screen != recorded.screen) {
        _divergence += ", recorded " + recorded.screen;
    }
}

// Gives one line for each difference, so an empty list means that the fingerprints compared, the
// frame count, the last screen and the stored rows all agreed.
std::vector<std::string> Checker::report(long frames, const std::string& screen,
                                         const std::optional<Store>& store) const {
    std::vector<std::string> lines;
    if (!_divergence.empty()) {
        lines.push_back("diverged at " + _divergence);
    }
    const long recordedFrames = static_cast<long>(_recording.frames.size());
    if (frames != recordedFrames) {
        lines.push_back("the run ended after " + std::to_string(frames) + " frames, recorded " +
                        std::to_string(recordedFrames));
    }
    if (screen != _recording.endScreen) {
        lines.push_back("the run ended on " + screen + ", recorded " + _recording.endScreen);
    }
    // A missing store compares as one without rows, on either side.
    const Store none;
    const Store& mine = store ? *store : none;
    const Store& theirs = _recording.endStore ? *_recording.endStore : none;
    // A value is quoted and a missing key is not, so a stored text (absent) still differs from no
    // row at all. The loop at the end compares these strings.
    auto shown = [](const Store& s, const std::string& key) {
        auto it = s.find(key);
        return it == s.end() ? std::string("(absent)") : "\"" + it->second + "\"";
    };
    // Recorded keys come first, then those only this run has, so a key on both sides is compared
    // once.
    std::vector<std::string> keys;
    for (const auto& entry : theirs) {
        keys.push_back(entry.first);
    }
    for (const auto& entry : mine) {
        if (!theirs.count(entry.first)) {
            keys.push_back(entry.first);
        }
    }
    for (const std::string& key : keys) {
        const std::string recorded = shown(theirs, key), replayed = shown(mine, key);
        if (recorded != replayed) {
            lines.push_back("store " + key + ": recorded " + recorded + ", replayed " + replayed);
        }
    }
    return lines;
}

} // namespace replay
