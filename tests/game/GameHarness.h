#pragma once

#include "app/AppDelegate.h"
#include "testing/AppHarness.h"

#include <string>
#include <vector>

/// One launch of the game, headless, against a writable folder and the built assets.
/// Destroying it ends the run (scene, engine singletons) and closes the data base, so the
/// next launch in the same folder behaves like the next start of the app.
class GameLaunch {
public:
    explicit GameLaunch(const std::string& writablePath,
                        std::vector<std::string> assets = {VANTOR_TEST_ASSETS}, long seed = 1)
        : harness(app, std::move(assets), writablePath, seed) {}

    bool launch() { return harness.launch(); }
    const StartupReport& report() const { return app.getStartupReport(); }

    AppDelegate app; // declared first so that it outlives the harness
    engine::AppHarness harness;
};
