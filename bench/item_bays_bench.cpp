// Opening the barrage bay and the armour bay headless: the screen built from the profile (its
// layout, three item buttons, the top bar) and its first frame, with the pictures already
// loaded by a first visit; and the same with that frame drawn by the software renderer at
// 540 x 960. Target: within one frame at 60 frames a second (16.7 ms).
#include "BenchFolders.h"

#include "hangar/ItemBayScene.h"
#include "shell/AppDelegate.h"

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

/// Argument 1: the first frame also drawn by the software renderer.
template <class Bay> void BM_OpenBay(benchmark::State& state) {
    const bool rasterise = state.range(0) != 0;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::shared_ptr<engine::SdlRenderBackend> surface;
    if (rasterise) {
        surface = engine::SdlRenderBackend::createOffscreen(540, 960);
        if (!surface) {
            state.SkipWithError("no software renderer");
            return;
        }
    }
    const std::string dir = makeTempFolder();
    {
        AppDelegate app;
        engine::HeadlessHost host(app, benchConfig(dir));
        if (!host.launch()) {
            state.SkipWithError("launch failed");
            return;
        }
        host.stepFrames(60);
        engine::Director::getInstance()->replaceScene(Bay::createScene());
        host.stepFrames(2);

        for (auto _ : state) {
            engine::Director::getInstance()->replaceScene(Bay::createScene());
            host.stepFrames(1);
            if (surface) {
                engine::Director* director = engine::Director::getInstance();
                engine::Renderer renderer;
                renderer.setViewProjection(engine::Renderer::designFromClip(
                    director->getProjectionMatrix(), director->getWinSize()));
                director->getRunningScene()->visit(renderer);
                surface->render(renderer);
            }
        }
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || !scene->getChildByName(Bay::kKind.name)) {
            state.SkipWithError("the bay is not on screen");
        }
        host.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK_TEMPLATE(BM_OpenBay, PlaneConfigDanMuScene)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenBay, PlaneConfigHuJiaScene)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
