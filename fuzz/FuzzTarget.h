#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fuzz target feeds arbitrary bytes to one reader of outside data. The same source builds two
// ways: alone with libFuzzer (fuzz_NAME, clang builds with VANTOR_FUZZ), and together with every
// other target in fuzz_replay, the ordinary test that replays each saved input.
//
//     static void setUp() { fuzzing::useBuiltAssets(); }
//     VANTOR_FUZZ_TARGET(plist, setUp)(const std::uint8_t* data, std::size_t size) {
//         engine::PlistValue::fromString(fuzzing::text(data, size));
//     }
//
// A target must never fail on bad input; only a crash, a sanitizer report, a hang or a runaway
// allocation is a finding.

namespace fuzzing {

using FuzzOne = void (*)(const std::uint8_t* data, std::size_t size);
using FuzzInit = void (*)();

struct Target {
    const char* name;
    FuzzInit init; // may be null; runs once before the first input
    FuzzOne one;
};

/// Called by VANTOR_FUZZ_TARGET at static initialisation; returns true.
bool registerTarget(const char* name, FuzzInit init, FuzzOne one);
/// Every target linked into this program, in no particular order.
const std::vector<Target>& targets();

/// The bytes as a text (embedded zero bytes kept).
inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// Points the engine's file lookup at the built asset folder (pictures, fonts and sheets that the
/// readers under test open by name) and silences the log, whose lines would drown the fuzzer's.
void useBuiltAssets();
/// useBuiltAssets, then an empty scene run for one frame: for readers whose results go on stage.
void useBuiltAssetsOnAScene();

/// A private folder of this process for readers that only take a path; made on first use and
/// removed at exit.
const std::string& scratchFolder();
/// Writes the bytes to `name` inside scratchFolder() and returns the full path.
std::string scratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);

} // namespace fuzzing

#define VANTOR_FUZZ_TARGET(name, init)                                                             \
    static void fuzzOne_##name(const std::uint8_t* data, std::size_t size);                        \
    [[maybe_unused]] static const bool fuzzRegistered_##name =                                     \
        ::fuzzing::registerTarget(#name, init, fuzzOne_##name);                                    \
    static void fuzzOne_##name
