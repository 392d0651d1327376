/*
 * Sets up a headless host for tests and looks after its writable folder, making a temporary one
 * when no path is given and deleting only that one.
 */
#include "testing/AppHarness.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {
std::string makeTempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantor-harness-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern then holds the real folder name.
    if (!mkdtemp(pattern.data())) {
        return "";
    }
    return pattern + "/";
}
} // namespace

HeadlessHost::Config AppHarness::makeConfig(std::vector<std::string> assetPaths,
                                            const std::string& writablePath, long seed) {
    Config config;
    config.assetPaths = std::move(assetPaths);
    config.writablePath = writablePath.empty() ? makeTempFolder() : writablePath;
    config.fixedClock = true;
    config.seed = seed;
    return config;
}

AppHarness::AppHarness(Application& app, std::vector<std::string> assetPaths,
                       const std::string& writablePath, long seed)
    : HeadlessHost(app, makeConfig(std::move(assetPaths), writablePath, seed)),
      _ownsFolder(writablePath.empty()) {}

AppHarness::~AppHarness() {
    // Shut down first, so the application is finished with the folder before it is removed.
    shutdown();
    if (_ownsFolder && !writablePath().empty()) {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(writablePath(), ec);
    }
}

} // namespace engine
