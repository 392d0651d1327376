// The wingman bay headless: opening it (the screen built from the profile with its three
// outlined models, the top bar and the first frame), and one frame of a carousel step (update,
// visit and the software renderer's draw at 540 x 960) while models and panels move. Targets:
// the opening within one frame at 60 frames a second (16.7 ms), the step at 60 fps.
#include "BenchFolders.h"

#include "hangar/PlaneConfigLiaoJiScene.h"
#include "shell/AppDelegate.h"
#include "storage/LevelManager.h"

#include "core/Director.h"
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

/// The running scene drawn offscreen at 540 x 960 through the director's projection.
void draw(SdlRenderBackend& surface, Renderer& renderer) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene) {
        return;
    }
    renderer.clear();
    renderer.setViewProjection(
        Renderer::designFromClip(director->getProjectionMatrix(), director->getWinSize()));
    scene->visit(renderer);
    surface.render(renderer);
}

PlaneConfigLiaoJiScene* runningBay() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<PlaneConfigLiaoJiScene*>(
                       scene->getChildByName("PlaneConfigLiaoJiScene"))
                 : nullptr;
}

/// One launch with every wingman unlocked, the bay opened once so its pictures are loaded.
template <class Body> void withBay(benchmark::State& state, Body body) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string dir = makeTempFolder();
    {
        AppDelegate app;
        HeadlessHost host(app, benchConfig(dir));
        if (!host.launch()) {
            state.SkipWithError("launch failed");
            return;
        }
        host.stepFrames(60);
        LevelManager* lm = LevelManager::sharedLevelManager();
        for (int i = 0; i < PlaneConfigLiaoJiScene::kWingmanCount; ++i) {
            lm->gConfig_setLiaoji_Lock(i, 1);
        }
        Director::getInstance()->replaceScene(PlaneConfigLiaoJiScene::createScene());
        host.stepFrames(2);
        std::shared_ptr<SdlRenderBackend> surface = SdlRenderBackend::createOffscreen(540, 960);
        if (!surface) {
            state.SkipWithError("no offscreen renderer");
        } else {
            body(host, *surface);
        }
        if (!runningBay()) {
            state.SkipWithError("the bay is not on screen");
        }
        host.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

/// Argument 1: the first frame is also drawn by the software renderer.
void BM_OpenWingmanBay(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    withBay(state, [&](HeadlessHost& host, SdlRenderBackend& surface) {
        Renderer renderer;
        for (auto _ : state) {
            // From another screen, as the hangar opens it: the bay that leaves would otherwise
            // release the animation the new one plays.
            state.PauseTiming();
            Director::getInstance()->replaceScene(Scene::create());
            host.stepFrames(1);
            state.ResumeTiming();
            Director::getInstance()->replaceScene(PlaneConfigLiaoJiScene::createScene());
            host.stepFrames(1);
            if (drawn) {
                draw(surface, renderer);
            }
        }
    });
}
BENCHMARK(BM_OpenWingmanBay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A frame in the middle of the carousel: a new step starts whenever the arrows take taps again,
// so every measured frame moves two models and two panels.
void BM_CarouselStepFrameSoftware540x960(benchmark::State& state) {
    withBay(state, [&](HeadlessHost& host, SdlRenderBackend& surface) {
        Renderer renderer;
        host.stepFrames(60); // the opening animation is over
        for (auto _ : state) {
            PlaneConfigLiaoJiScene* bay = runningBay();
            if (bay && bay->areArrowsEnabled()) {
                bay->Button_left_Callback();
            }
            host.stepFrames(1);
            draw(surface, renderer);
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
        state.counters["triangles"] = static_cast<double>(renderer.getTriangleCount());
    });
}
BENCHMARK(BM_CarouselStepFrameSoftware540x960)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
