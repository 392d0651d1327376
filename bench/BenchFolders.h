#pragma once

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
