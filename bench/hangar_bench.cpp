// The hangar headless: opening it (the screen built from the profile, nine outlined plane
// models, the top bar) and its first frame, within one frame at 60 frames a second
// (16.7 ms); then frames of the turntable drag and of a carousel step, stepped and drawn
// offscreen at 540 x 960 with the software renderer (target 60 fps).
#include "BenchFolders.h"

#include "hangar/PlaneConfigScene.h"
#include "shell/AppDelegate.h"
#include "storage/LevelManager.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "platform/HeadlessHost.h"
#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace engine;

/// One launch of the game standing on the hangar, for the length of a benchmark.
struct HangarRun {
    std::string dir = makeTempFolder();
    AppDelegate app;
    std::unique_ptr<HeadlessHost> host;

    bool start() {
        host = std::make_unique<HeadlessHost>(app, benchConfig(dir));
        if (!host->launch()) {
            return false;
        }
        host->stepFrames(60);
        // A first visit loads the models and pictures; the loading screen has most by then.
        Director::getInstance()->replaceScene(PlaneConfigScene::createScene());
        host->stepFrames(2);
        return hangar() != nullptr;
    }
    static PlaneConfigScene* hangar() {
        Scene* scene = Director::getInstance()->getRunningScene();
        return scene ? dynamic_cast<PlaneConfigScene*>(scene->getChildByName("PlaneConfigScene"))
                     : nullptr;
    }
    ~HangarRun() {
        if (host) {
            host->shutdown();
        }
        host.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

void BM_OpenHangar(benchmark::State& state) {
    HangarRun run;
    if (!run.start()) {
        state.SkipWithError("the hangar did not open");
        return;
    }
    for (auto _ : state) {
        Director::getInstance()->replaceScene(PlaneConfigScene::createScene());
        run.host->stepFrames(1);
    }
    if (!HangarRun::hangar() || !HangarRun::hangar()->model(8)) {
        state.SkipWithError("the hangar's models are not on screen");
    }
}
BENCHMARK(BM_OpenHangar)->Unit(benchmark::kMillisecond);

/// One frame stepped, then the running scene drawn offscreen at 540 x 960.
struct SoftwareFrame {
    std::shared_ptr<SdlRenderBackend> surface;
    Renderer renderer;

    SoftwareFrame() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        surface = SdlRenderBackend::createOffscreen(540, 960);
    }
    void draw() {
        Director* director = Director::getInstance();
        renderer.clear();
        renderer.setViewProjection(
            Renderer::designFromClip(director->getProjectionMatrix(), director->getWinSize()));
        director->getRunningScene()->visit(renderer);
        surface->render(renderer);
    }
};

// A finger dragging across the screen: one move a frame, turning the centred plane.
void BM_TurntableDragFrameSoftware540x960(benchmark::State& state) {
    HangarRun run;
    if (!run.start()) {
        state.SkipWithError("the hangar did not open");
        return;
    }
    SoftwareFrame frame;
    if (!frame.surface) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    EventDispatcher* touches = Director::getInstance()->getEventDispatcher();
    touches->dispatchTouchBegan(1, Vec2(540, 700));
    float x = 540;
    float dy = 40;
    for (auto _ : state) {
        x += 25;
        dy = -dy; // up and down so the pitch stays inside its range
        touches->dispatchTouchMoved(1, Vec2(x, 700 + dy));
        run.host->stepFrames(1);
        frame.draw();
    }
    touches->dispatchTouchEnded(1, Vec2(x, 700));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TurntableDragFrameSoftware540x960)->Unit(benchmark::kMillisecond);

// Frames of carousel steps: a step starts every 70 frames (its move and the 1.1 s lock), so
// most frames show two planes under way.
void BM_CarouselStepFrameSoftware540x960(benchmark::State& state) {
    HangarRun run;
    if (!run.start()) {
        state.SkipWithError("the hangar did not open");
        return;
    }
    SoftwareFrame frame;
    if (!frame.surface) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        if (n++ % 70 == 0) {
            HangarRun::hangar()->Button_left_Callback();
        }
        run.host->stepFrames(1);
        frame.draw();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CarouselStepFrameSoftware540x960)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
