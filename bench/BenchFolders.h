#pragma once

#include "platform/HeadlessHost.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

/// A new, empty folder under the system's temporary folder, with a trailing "/", for one run's
/// writable path. Aborts when none can be made: a benchmark has nothing to measure then.
inline std::string makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern + "/";
}

/// A headless run of the game against `writable` and the built assets, seed 1: the same start
/// for every benchmark.
inline engine::HeadlessHost::Config benchConfig(const std::string& writable) {
    engine::HeadlessHost::Config config;
    config.writablePath = writable;
    config.assetPaths = {VANTOR_BENCH_ASSETS};
    config.seed = 1;
    return config;
}
