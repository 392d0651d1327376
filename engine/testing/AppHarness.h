#pragma once

#include "platform/HeadlessHost.h"

#include <string>
#include <vector>

namespace engine {

/// The headless host as tests use it: the writable folder is a fresh temporary folder (removed
/// afterwards) unless one is given, the clock is fixed, and the frame step is 1/60 s.
///
///     AppDelegate app;
///     AppHarness harness(app, {builtAssets});
///     harness.launch();
///     harness.stepSeconds(1.0f);
class AppHarness : public HeadlessHost {
public:
    AppHarness(Application& app, std::vector<std::string> assetPaths,
               const std::string& writablePath = "", long seed = 1);
    ~AppHarness();

    const std::string& writablePath() const { return config().writablePath; }

private:
    static Config makeConfig(std::vector<std::string> assetPaths, const std::string& writablePath,
                             long seed);
    bool _ownsFolder = false;
};

} // namespace engine
