// The desktop host: parses the command line, then runs the game in a window (the mouse is the
// finger) or headless at a fixed step, optionally playing an automation script.

#include "Autopilot.h"
#include "CommandLine.h"
#include "DesktopInput.h"
#include "FpsOverlay.h"
#include "LayoutPreview.h"
#include "LevelDump.h"
#include "Replay.h"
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
#include "core/Clock.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "platform/GLView.h"
#include "platform/HeadlessHost.h"
#include "render/SdlRenderBackend.h"
#include "scene/Scene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return !in.bad();
}

bool loadScript(const std::string& path, Script& script) {
    std::string text;
    if (!readWholeFile(path, text)) {
        std::fprintf(stderr, "vantor: cannot read the script %s\n", path.c_str());
        return false;
    }
    std::vector<ScriptError> errors = parseScript(text, path, script);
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
    explicit Run(const CommandLine& commandLine) : args(commandLine) {}
    const CommandLine& args;
    std::shared_ptr<engine::SdlRenderBackend> frames; // null: nothing drawn
    std::shared_ptr<FpsOverlay> fps;
    std::optional<ScriptRunner> script;
    /// --record: the run's start until the first frame, then the recorder.
    std::optional<replay::Recording> recordStart;
    std::unique_ptr<replay::Recorder> recorder;
    /// --replay: the recording and its check.
    std::optional<replay::Recording> recording;
    std::optional<replay::Checker> checker;
    /// The running screen when the run ended, and the frames a replay ran.
    std::string endScreen;
    long replayedFrames = 0;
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
        if (run.recorder) {
            run.recorder->frameDone(step, director->getRunningScene());
        }
        // Both look at every frame: a script that stops the run on the outcome screen must not
        // keep the autopilot from reporting the battle that screen ends.
        const bool botGoesOn = run.autopilotStep(step);
        if (!run.scriptStep(step, exitCode) || !botGoesOn) {
            break;
        }
    }
    std::printf("vantor: ran %d frames (%.2f s of game time); running scene: %s\n",
                host.framesStepped(), host.framesStepped() * step, runningScreen().c_str());
    return exitCode;
}

/// A replay: the recorded frames at their own steps, the recorded inputs between them, each
/// frame checked against its fingerprint.
int runReplay(Run& run, engine::HeadlessHost& host) {
    const replay::Recording& recording = *run.recording;
    replay::Checker& checker = *run.checker;
    engine::Director* director = engine::Director::getInstance();
    const long total = static_cast<long>(recording.frames.size());
    checker.playInputs(0);
    while (!director->isEndRequested() && host.framesStepped() < total) {
        const long frame = host.framesStepped();
        host.stepFrame(recording.frames[static_cast<std::size_t>(frame)].step);
        checker.frameDone(frame + 1, director->getRunningScene());
        checker.playInputs(frame + 1);
    }
    run.replayedFrames = host.framesStepped();
    std::printf("vantor: replayed %d of %ld frames; running scene: %s\n", host.framesStepped(),
                total, runningScreen().c_str());
    return EXIT_OK;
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
        if (run.recorder) {
            // As headless: the loads land on the frame after their request, so the replay's
            // frames see them where these did.
            engine::HeadlessHost::waitForLoads();
            run.recorder->frameDone(static_cast<float>(dt), director->getRunningScene());
        }
        gameSeconds += dt;
        ++frames;
        const bool botGoesOn = run.autopilotStep(static_cast<float>(dt));
        if (!run.scriptStep(static_cast<float>(dt), exitCode) || !botGoesOn) {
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
    if (run.recordStart) {
        // The frame size as the first frame sees it: the window's own, once it is open.
        if (engine::GLView* view = director->getOpenGLView()) {
            run.recordStart->width = view->getFrameSize().width;
            run.recordStart->height = view->getFrameSize().height;
        }
        run.recorder = std::make_unique<replay::Recorder>(std::move(*run.recordStart));
        run.recordStart.reset();
    }

    int exitCode = window        ? runWindow(run, app)
                   : run.checker ? runReplay(run, host)
                                 : runHeadless(run, host);
    run.reportUnfinishedScript(args.scriptPath, exitCode);
    run.autopilotOutcome(exitCode);
    run.endScreen = runningScreen();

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

std::string dataBaseIn(const std::string& folder) {
    return folder + AppDelegate::kDataBaseName;
}

/// --record: the run's start as the launch will find it, before anything of the launch runs.
bool startRecording(CommandLine& args, const engine::HeadlessHost::Config& config,
                    replay::Recording& start) {
    if (!args.seed && !args.clockStart) {
        // Chosen from the time, so the run starts now; written down, so its replay starts alike.
        args.seed = std::lround(engine::Clock::now() - engine::Clock::replayEpoch(0));
    }
    start.seed = args.seed.value_or(0);
    start.clockStart = args.clockStart;
    start.step = config.frameInterval;
    start.width = config.frameSize.width;
    start.height = config.frameSize.height;
    start.level = args.level;
    start.sideLevel = args.sideLevel;
    start.scene = args.sceneName;
    start.skipGuide = args.skipGuide;
    start.mute = args.mute;
    for (const std::string& name : replay::carriedFiles()) {
        const std::string path = config.writablePath + name;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            continue;
        }
        std::string text;
        if (!readWholeFile(path, text)) {
            std::fprintf(stderr, "vantor: cannot read %s to record it\n", path.c_str());
            return false;
        }
        start.files[name] = text;
    }
    std::string error;
    if (!replay::readStore(dataBaseIn(config.writablePath), start.store, error)) {
        std::fprintf(stderr, "vantor: cannot read the store to record it: %s\n", error.c_str());
        return false;
    }
    return true;
}

/// --replay: reads the recording and takes its start for the command line's. EXIT_OK or the
/// status to leave with.
int loadRecording(CommandLine& args, replay::Recording& recording) {
    std::string text;
    if (!readWholeFile(args.replayPath, text)) {
        std::fprintf(stderr, "vantor: cannot read the recording %s\n", args.replayPath.c_str());
        return EXIT_USAGE;
    }
    std::string error;
    if (!replay::parseRecording(text, args.replayPath, recording, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return EXIT_USAGE;
    }
    args.seed = recording.seed;
    args.clockStart = recording.clockStart;
    args.level = recording.level;
    args.sideLevel = recording.sideLevel;
    args.sceneName = recording.scene;
    args.skipGuide = recording.skipGuide;
    args.mute = recording.mute;
    return EXIT_OK;
}

/// The replay's fresh folder (--writable DIR, which must be empty, or a new temporary one)
/// holding the recorded start: the files and the store. EXIT_OK or the status to leave with.
int replayFolder(const CommandLine& args, const replay::Recording& recording, std::string& folder,
                 bool& temporary) {
    std::error_code ec;
    temporary = args.writablePath.empty();
    if (temporary) {
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "vantor-replay-XXXXXX").string();
        if (ec || !mkdtemp(pattern.data())) {
            std::fprintf(stderr, "vantor: cannot make a folder to replay in\n");
            return EXIT_FAILED;
        }
        folder = absoluteFolder(pattern);
    } else {
        folder = absoluteFolder(args.writablePath);
        if (std::filesystem::exists(folder, ec) && !std::filesystem::is_empty(folder, ec)) {
            std::fprintf(stderr, "vantor: a replay starts from an empty folder; %s is not\n",
                         folder.c_str());
            return EXIT_USAGE;
        }
        std::filesystem::create_directories(folder, ec);
    }
    for (const auto& [name, text] : recording.files) {
        std::ofstream out(folder + name, std::ios::binary);
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            std::fprintf(stderr, "vantor: cannot write %s%s\n", folder.c_str(), name.c_str());
            return EXIT_FAILED;
        }
    }
    std::string error;
    if (recording.store && !replay::writeStore(dataBaseIn(folder), *recording.store, error)) {
        std::fprintf(stderr, "vantor: cannot write the recorded store: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

/// After the run: writes the recording, or checks the replay against its recording.
int finishRecordOrReplay(Run& run, const std::string& folder, int exitCode) {
    std::optional<replay::Store> store;
    std::string error;
    if ((run.recorder || run.checker) && !replay::readStore(dataBaseIn(folder), store, error)) {
        std::fprintf(stderr, "vantor: cannot read the store after the run: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    if (run.recorder) {
        replay::Recording& recording = run.recorder->finish();
        recording.endScreen = run.endScreen;
        recording.endStore = store;
        std::ofstream out(run.args.recordPath, std::ios::binary);
        if (!(out << replay::writeRecording(recording)) || !out.flush()) {
            std::fprintf(stderr, "vantor: cannot write the recording %s\n",
                         run.args.recordPath.c_str());
            return EXIT_FAILED;
        }
        std::printf("vantor: recorded %zu frames to %s\n", recording.frames.size(),
                    run.args.recordPath.c_str());
    }
    if (run.checker) {
        const std::vector<std::string> differences =
            run.checker->report(run.replayedFrames, run.endScreen, store);
        if (!differences.empty()) {
            std::fprintf(stderr, "vantor: the replay of %s does not match its recording:\n",
                         run.args.replayPath.c_str());
            for (const std::string& line : differences) {
                std::fprintf(stderr, "  %s\n", line.c_str());
            }
            return EXIT_FAILED;
        }
        std::printf("vantor: the replay matches its recording (%ld frames, ending on %s)\n",
                    run.replayedFrames, run.endScreen.c_str());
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
    if (!args.recordPath.empty() && !args.layoutPath.empty()) {
        // A recording starts the game as the command line did; a layout alone is no game.
        std::fprintf(stderr, "vantor: --record records a game, not a --layout preview\n");
        return EXIT_USAGE;
    }
    std::optional<replay::Recording> recording;
    if (!args.replayPath.empty()) {
        recording.emplace();
        if (int code = loadRecording(args, *recording); code != EXIT_OK) {
            return code;
        }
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
    bool temporaryFolder = false;
    if (recording) {
        std::string folder;
        if (int code = replayFolder(args, *recording, folder, temporaryFolder); code != EXIT_OK) {
            if (temporaryFolder && !folder.empty()) {
                std::error_code ec;
                std::filesystem::remove_all(folder, ec);
            }
            return code;
        }
        args.writablePath = folder;
        config.frameSize = engine::Size(recording->width, recording->height);
        config.frameInterval = recording->step;
    }
    config.writablePath = args.writablePath.empty() ? defaultWritablePath() : args.writablePath;
    if (config.writablePath.empty()) {
        std::fprintf(stderr, "vantor: no home folder to keep the player's data in; give "
                             "--writable DIR\n");
        return EXIT_USAGE;
    }
    // Fixed once: every player file is then found under the same absolute folder.
    config.writablePath = absoluteFolder(config.writablePath);
    config.frameSize =
        recording ? config.frameSize : engine::Size(args.windowWidth, args.windowHeight);
    std::optional<replay::Recording> recordStart;
    if (!args.recordPath.empty()) {
        recordStart.emplace();
        if (!startRecording(args, config, *recordStart)) {
            return EXIT_FAILED;
        }
    }
    config.assetPaths = {args.assetsPath.empty() ? std::string(VANTOR_DEFAULT_ASSETS)
                                                 : args.assetsPath};
    config.fixedClock = args.seed.has_value() || args.clockStart.has_value();
    config.clockStart = args.clockStart;
    config.seed = args.seed.value_or(0);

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

    Run run(args);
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
    run.recordStart = std::move(recordStart);
    if (recording) {
        run.recording = std::move(recording);
        run.checker.emplace(*run.recording);
    }

    // Started before the launch, so that the loading screen's first cue already sounds.
    if (!args.mute && !run.checker) {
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
        exitCode = finishRecordOrReplay(run, config.writablePath, exitCode);
    }
    if (temporaryFolder) {
        std::error_code ec;
        std::filesystem::remove_all(config.writablePath, ec);
    }
    if (window) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return exitCode;
}
