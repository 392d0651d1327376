// The desktop host: parses the command line, then runs the game headless at a fixed step.
// The window and the mouse arrive with the renderer; until then every run is headless.

#include "CommandLine.h"

#include "app/AppDelegate.h"
#include "platform/DesktopHostBridge.h"

#include "core/Director.h"
#include "platform/HeadlessHost.h"
#include "scene/Scene.h"

#include <cstdio>
#include <string>

namespace {

constexpr float kDefaultHeadlessSeconds = 10.0f;

std::string describeRunningScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        return "none";
    }
    for (engine::Node* child : scene->getChildren()) {
        if (!child->getName().empty()) {
            return child->getName();
        }
    }
    return "unnamed";
}

void printStartup(const StartupReport& report) {
    std::printf("vantor: data base %s", report.dataBasePath.c_str());
    if (report.seedCopied) {
        std::printf(" (seeded from the assets)");
    } else if (report.copyFailed) {
        std::printf(" (could not be seeded)");
    } else if (report.seedMissing) {
        std::printf(" (no seed in the assets: a new, empty store)");
    }
    std::printf("\n");
    std::printf("vantor: first-run preset %s, profile reset %s\n",
                report.presetRan ? "ran" : "not needed", report.resetRan ? "ran" : "not needed");
}

} // namespace

int main(int argc, char** argv) {
    CommandLine args;
    std::string error;
    if (!parseCommandLine(argc, argv, args, error)) {
        std::fprintf(stderr, "vantor: %s\n%s", error.c_str(), commandLineUsage());
        return 2;
    }
    if (args.help) {
        std::fputs(commandLineUsage(), stdout);
        return 0;
    }
    if (!args.headless) {
        std::printf("vantor: this build has no window yet; running headless\n");
    }

    if (args.mute) {
        DesktopHostBridge::setMusicOverride(false);
    }

    engine::HeadlessHost::Config config;
    config.writablePath = args.writablePath.empty() ? defaultWritablePath() : args.writablePath;
    if (config.writablePath.back() != '/') {
        config.writablePath += '/';
    }
    config.assetPaths = {args.assetsPath.empty() ? std::string(VANTOR_DEFAULT_ASSETS)
                                                 : args.assetsPath};
    config.fixedClock = args.seed.has_value();
    config.seed = args.seed.value_or(0);

    AppDelegate app;
    engine::HeadlessHost host(app, config);
    if (!host.launch()) {
        std::fprintf(stderr, "vantor: start-up failed\n");
        return 1;
    }
    printStartup(app.getStartupReport());

    if (args.frames > 0) {
        host.stepFrames(args.frames);
    } else {
        host.stepSeconds(args.seconds > 0 ? args.seconds : kDefaultHeadlessSeconds);
    }
    std::printf("vantor: ran %d frames (%.2f s of game time); running scene: %s\n",
                host.framesStepped(), host.framesStepped() * config.frameInterval,
                describeRunningScene().c_str());
    bool quit = engine::Director::getInstance()->isEndRequested();
    host.shutdown();
    if (quit) {
        std::printf("vantor: the game asked to quit\n");
    }
    return 0;
}
