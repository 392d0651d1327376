// The desktop host: parses the command line, then runs the game in a window (the mouse is the
// finger) or headless at a fixed step, optionally playing an automation script.

#include "Autopilot.h"
#include "CommandLine.h"
#include "DesktopInput.h"
#include "FpsOverlay.h"
#include "LayoutPreview.h"
#include "LevelDump.h"
#include "SceneQuery.h"
#include "Script.h"
#include "ScriptRunner.h"

#include "host/DesktopHostBridge.h"
#include "shell/AppDelegate.h"
#include "shell/SceneRegistry.h"
#include "storage/LevelManager.h"

#include "audio/AudioEngine.h"
#include "audio/SdlMixerAudioBackend.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "platform/GLView.h"
#include "platform/HeadlessHost.h"
#include "render/SdlRenderBackend.h"
#include "scene/Scene.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr float kDefaultHeadlessSeconds = 10.0f;
// A longer real frame (a debugger stop, a window drag) is played as this much game time.
constexpr double kMaxFrameSeconds = 0.1;
// A headless autopilot run without a script that has not seen its battle end by then stops.
constexpr float kAutoplayMaxSeconds = 1800.0f;

enum ExitCode { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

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
    if (report.flagUnread) {
        std::printf(
            "vantor: a start-up flag could not be read; its step waits for the next start\n");
    }
}

bool loadScript(const std::string& path, Script& script) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vantor: cannot read the script %s\n", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<ScriptError> errors = parseScript(text.str(), path, script);
    for (const ScriptError& e : errors) {
        std::fprintf(stderr, "%s: %s\n", scriptLocation(path, e.line).c_str(), e.message.c_str());
    }
    return errors.empty();
}

bool scriptTakesScreenshots(const Script& script) {
    return std::any_of(script.commands.begin(), script.commands.end(), [](const ScriptCommand& c) {
        return c.kind == ScriptCommand::Kind::Screenshot;
    });
}

/// Everything one run needs besides the application: the frames' backend, the script.
struct Run {
    const CommandLine& args;
    std::shared_ptr<engine::SdlRenderBackend> frames; // null: nothing drawn
    std::shared_ptr<FpsOverlay> fps;
    std::optional<ScriptRunner> script;
    std::optional<Autopilot> autopilot;
    std::optional<AutopilotBattle> lastFlown; // the last battle the autopilot ended

    /// After each frame (and the script's step): the autopilot plays on; each battle it ended
    /// is printed and reported. False when a headless run without a script is done with it.
    bool autopilotStep(float elapsed) {
        if (!autopilot) {
            return true;
        }
        autopilot->afterFrame(elapsed);
        bool ended = false;
        for (const AutopilotBattle& battle : autopilot->takeFinished()) {
            std::printf("vantor: autoplay: %s\n", Autopilot::summary(battle).c_str());
            if (!args.autoplayReportPath.empty() &&
                !appendAutopilotReport(args.autoplayReportPath, autopilot->reportLine(battle))) {
                std::fprintf(stderr, "vantor: could not append to the autoplay report %s\n",
                             args.autoplayReportPath.c_str());
            }
            lastFlown = battle;
            ended = true;
        }
        return !(ended && args.headless && !script);
    }

    /// A headless autopilot run without a script passes when its battle was won.
    void autopilotOutcome(int& exitCode) const {
        if (!autopilot || !args.headless || !args.scriptPath.empty()) {
            return;
        }
        if (!lastFlown) {
            std::printf("vantor: autoplay: no battle ended\n");
        }
        if (!lastFlown || lastFlown->result != "won") {
            exitCode = EXIT_FAILED;
        }
    }

    void installBackend() {
        std::shared_ptr<engine::RenderBackend> backend = frames;
        if (args.showFps) {
            fps = std::make_shared<FpsOverlay>(frames);
            backend = fps;
        }
        engine::Director::getInstance()->setRenderBackend(backend);
    }

    ScriptRunner::Screenshot screenshotter() {
        return [this](const std::string& path, std::string& error) {
            if (!frames) {
                error = "this run draws no frames";
                return false;
            }
            if (!frames->saveScreenshot(path)) {
                error = "could not write " + path;
                return false;
            }
            std::printf("vantor: screenshot %s\n", path.c_str());
            return true;
        };
    }

    /// After each frame (`elapsed`: its game time): plays the script on. False when the run
    /// should end.
    bool scriptStep(float elapsed, int& exitCode) {
        if (!script) {
            return true;
        }
        switch (script->advance(elapsed)) {
        case ScriptRunner::Status::Running:
            return true;
        case ScriptRunner::Status::Failed:
            std::fprintf(stderr, "%s\n", script->failure().c_str());
            exitCode = EXIT_FAILED;
            return false;
        case ScriptRunner::Status::Quit:
            return false;
        case ScriptRunner::Status::Finished:
            std::printf("vantor: script finished\n");
            script.reset();
            // Headless runs end with their script; a window stays open for the player.
            return !args.headless;
        }
        return true;
    }

    /// After the loop: a script cut short by the end of the run (its frame or time limit, or the
    /// game quitting) fails, unless all that was left was its `quit`.
    void reportUnfinishedScript(const std::string& fileName, int& exitCode) const {
        if (!script || script->status() != ScriptRunner::Status::Running) {
            return;
        }
        const ScriptCommand* next = script->current();
        if (next && next->kind != ScriptCommand::Kind::Quit) {
            std::fprintf(stderr, "%s: %s: the run ended before this line was done\n",
                         scriptLocation(fileName, next->line).c_str(), next->text.c_str());
            exitCode = EXIT_FAILED;
        }
    }
};

/// The autopilot's skill: the preset, with the reaction time and aim error asked for.
AutopilotSkill autopilotSkill(const CommandLine& args) {
    AutopilotSkill skill;
    autopilotPreset(args.autoplaySkill, skill);
    if (args.autoplayReaction) {
        skill.reaction = *args.autoplayReaction;
    }
    if (args.autoplayAimError) {
        skill.aimError = *args.autoplayAimError;
    }
    return skill;
}

std::string runningScreen() {
    return scenequery::screenClass(engine::Director::getInstance()->getRunningScene());
}

/// Headless: fixed 1/60 s steps, as long as --frames / --seconds say, or the script lasts.
int runHeadless(Run& run, engine::HeadlessHost& host) {
    const CommandLine& args = run.args;
    const float step = host.config().frameInterval;
    long limit = -1; // frames; -1: until the script ends
    if (args.frames > 0) {
        limit = args.frames;
    } else if (args.seconds > 0) {
        limit = std::lround(args.seconds / step);
    } else if (!run.script) {
        limit = std::lround((run.autopilot ? kAutoplayMaxSeconds : kDefaultHeadlessSeconds) / step);
    }
    int exitCode = EXIT_OK;
    engine::Director* director = engine::Director::getInstance();
    // Drawing is most of a headless frame's cost: a script's screenshots need only the frames
    // just before them, unless the run ends on a screenshot or shows the frame rate.
    const bool drawOnlyForShots =
        run.script && run.frames && args.screenshotPath.empty() && !args.showFps;
    // The script starts once the first frame has put the first screen on stage.
    while (!director->isEndRequested()) {
        if (limit >= 0 && host.framesStepped() >= limit) {
            break;
        }
        if (drawOnlyForShots) {
            const bool draw = run.script && run.script->screenshotSoon();
            director->setRenderBackend(draw ? run.frames : nullptr);
        }
        host.stepFrames(1);
        if (!run.scriptStep(step, exitCode) || !run.autopilotStep(step)) {
            break;
        }
    }
    std::printf("vantor: ran %d frames (%.2f s of game time); running scene: %s\n",
                host.framesStepped(), host.framesStepped() * step, runningScreen().c_str());
    return exitCode;
}

/// The window: real frame time (capped), paced at the director's animation interval.
int runWindow(Run& run, AppDelegate& app) {
    DesktopInput input(app);
    engine::Director* director = engine::Director::getInstance();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int exitCode = EXIT_OK;
    long frames = 0;
    double gameSeconds = 0;
    Uint64 beat = last; // when the next frame is due
    while (!director->isEndRequested()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            input.handle(event);
        }
        if (director->isEndRequested()) {
            break;
        }
        if (input.isInBackground() || !director->isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100);
            last = beat = SDL_GetPerformanceCounter();
            continue;
        }
        if ((run.args.frames > 0 && frames >= run.args.frames) ||
            (run.args.seconds > 0 && gameSeconds >= run.args.seconds)) {
            break;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = std::min((now - last) / frequency, kMaxFrameSeconds);
        last = now;
        director->mainLoop(static_cast<float>(dt));
        gameSeconds += dt;
        ++frames;
        if (!run.scriptStep(static_cast<float>(dt), exitCode) ||
            !run.autopilotStep(static_cast<float>(dt))) {
            break;
        }

        // Frames on a fixed beat: oversleeping one frame shortens the next wait instead of
        // slowing the game down; a run more than a frame behind starts a new beat.
        const double interval = director->getAnimationInterval();
        beat += static_cast<Uint64>(interval * frequency);
        const Uint64 after = SDL_GetPerformanceCounter();
        if (after < beat) {
            SDL_Delay(static_cast<Uint32>((beat - after) / frequency * 1000.0));
        } else if ((after - beat) / frequency > interval) {
            beat = after;
        }
    }
    std::printf("vantor: ran %ld frames (%.2f s); running scene: %s\n", frames, gameSeconds,
                runningScreen().c_str());
    return exitCode;
}

/// Launches the game, starts the asked-for screen, runs it and writes the final screenshot.
int play(Run& run, engine::HeadlessHost& host, AppDelegate& app, SDL_Window* window) {
    const CommandLine& args = run.args;
    if (!host.launch()) {
        if (app.getStartupReport().folderInUse) {
            std::fprintf(stderr,
                         "vantor: another game is running on %s; only one at a time can keep "
                         "its saves there\n",
                         host.config().writablePath.c_str());
        } else {
            std::fprintf(stderr, "vantor: start-up failed\n");
        }
        return EXIT_FAILED;
    }
    printStartup(app.getStartupReport());
    engine::Director* director = engine::Director::getInstance();
    if (window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        director->getOpenGLView()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    }
    if (args.level || args.sideLevel) {
        // The battle reads its level from the profile, as when started from the map.
        LevelManager* profile = LevelManager::sharedLevelManager();
        profile->gConfig_setLevelType(args.level ? 1 : 2);
        if (args.level) {
            profile->gConfig_setCurrentLevel(args.level);
        } else {
            profile->gConfig_setCurrentZhiXianLevel(args.sideLevel);
        }
    }
    if (args.skipGuide) {
        LevelManager* profile = LevelManager::sharedLevelManager();
        profile->gConfig_setNewuserguideType(std::max(5, profile->gConfig_getNewuserguideType()));
    }
    if (!args.sceneName.empty()) {
        engine::Scene* scene = SceneRegistry::getInstance().createScene(args.sceneName);
        if (!scene) {
            std::fprintf(stderr, "vantor: the screen %s could not be built\n",
                         args.sceneName.c_str());
            return EXIT_FAILED;
        }
        director->replaceScene(scene);
    }
    if (!args.layoutPath.empty()) {
        std::string error;
        engine::Scene* scene =
            layoutpreview::createScene(args.layoutPath, args.animationName, error);
        if (!scene) {
            std::fprintf(stderr, "vantor: %s\n", error.c_str());
            return EXIT_FAILED;
        }
        director->replaceScene(scene);
    }
    run.installBackend();

    int exitCode = window ? runWindow(run, app) : runHeadless(run, host);
    run.reportUnfinishedScript(args.scriptPath, exitCode);
    run.autopilotOutcome(exitCode);

    if (!args.screenshotPath.empty()) {
        if (run.frames && run.frames->saveScreenshot(args.screenshotPath)) {
            std::printf("vantor: screenshot %s\n", args.screenshotPath.c_str());
        } else {
            std::fprintf(stderr, "vantor: could not write the screenshot %s\n",
                         args.screenshotPath.c_str());
            exitCode = EXIT_FAILED;
        }
    }
    if (run.fps) {
        std::printf("vantor: %s\n", run.fps->summary().c_str());
    }
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine args;
    std::string error;
    if (!parseCommandLine(argc, argv, args, error)) {
        std::fprintf(stderr, "vantor: %s\n%s", error.c_str(), commandLineUsage());
        return EXIT_USAGE;
    }
    if (args.help) {
        std::fputs(commandLineUsage(), stdout);
        return EXIT_OK;
    }
    engine::setDebugLogging(args.debugLog);
    if (!args.dumpLevelPath.empty()) {
        std::string dump;
        if (dumpLevelFile(args.dumpLevelPath, dump, error) != 0) {
            std::fprintf(stderr, "vantor: %s\n", error.c_str());
            return EXIT_FAILED;
        }
        std::fputs(dump.c_str(), stdout);
        return EXIT_OK;
    }
    registerGameScenes();
    if (!args.sceneName.empty() && !SceneRegistry::getInstance().hasScene(args.sceneName)) {
        std::string known;
        for (const std::string& name : SceneRegistry::getInstance().names()) {
            known += " " + name;
        }
        std::fprintf(stderr, "vantor: no screen named '%s'; known:%s\n", args.sceneName.c_str(),
                     known.c_str());
        return EXIT_USAGE;
    }
    Script script;
    if (!args.scriptPath.empty() && !loadScript(args.scriptPath, script)) {
        return EXIT_USAGE;
    }

    if (args.mute) {
        DesktopHostBridge::setMusicOverride(false);
    }

    engine::HeadlessHost::Config config;
    config.writablePath = args.writablePath.empty() ? defaultWritablePath() : args.writablePath;
    if (config.writablePath.empty()) {
        std::fprintf(stderr, "vantor: no home folder to keep the player's data in; give "
                             "--writable DIR\n");
        return EXIT_USAGE;
    }
    // Fixed once: every player file is then found under the same absolute folder.
    config.writablePath = absoluteFolder(config.writablePath);
    config.assetPaths = {args.assetsPath.empty() ? std::string(VANTOR_DEFAULT_ASSETS)
                                                 : args.assetsPath};
    config.fixedClock = args.seed.has_value() || args.clockStart.has_value();
    config.clockStart = args.clockStart;
    config.seed = args.seed.value_or(0);
    config.frameSize = engine::Size(args.windowWidth, args.windowHeight);

    // The window comes first so that a machine without a display can fall back to headless.
    SDL_Window* window = nullptr;
    if (!args.headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "vantor: no display (%s); running headless\n", SDL_GetError());
            args.headless = true;
        } else {
            window = SDL_CreateWindow("Vantor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      args.windowWidth, args.windowHeight, SDL_WINDOW_RESIZABLE);
            if (!window) {
                std::fprintf(stderr, "vantor: cannot open a window (%s); running headless\n",
                             SDL_GetError());
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                args.headless = true;
            }
        }
    }

    Run run{args, nullptr, nullptr, std::nullopt, std::nullopt, std::nullopt};
    if (window) {
        run.frames = engine::SdlRenderBackend::createForWindow(window, false);
        if (!run.frames) {
            std::fprintf(stderr, "vantor: cannot draw into the window\n");
        }
    } else if (!args.screenshotPath.empty() || scriptTakesScreenshots(script) || args.showFps) {
        run.frames = engine::SdlRenderBackend::createOffscreen(args.windowWidth, args.windowHeight);
        if (!run.frames) {
            std::fprintf(stderr, "vantor: cannot make the offscreen surface\n");
        }
    }
    if (!args.scriptPath.empty()) {
        run.script.emplace(std::move(script), run.screenshotter());
    }
    if (args.autoplay) {
        run.autopilot.emplace(autopilotSkill(args), args.autoplayRevives, config.seed);
    }

    // Started before the launch, so that the loading screen's first cue already sounds.
    if (!args.mute) {
        engine::AudioEngine::setBackend(engine::SdlMixerAudioBackend::open(args.headless));
    }

    AppDelegate app;
    int exitCode = EXIT_OK;
    {
        engine::HeadlessHost host(app, config);
        exitCode = play(run, host, app, window);
        bool quit = engine::Director::getInstance()->isEndRequested();
        // The backends go before the window they draw into.
        engine::Director::getInstance()->setRenderBackend(nullptr);
        run.fps.reset();
        run.frames.reset();
        host.shutdown();
        if (quit) {
            std::printf("vantor: the game asked to quit\n");
        }
    }
    if (window) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return exitCode;
}
