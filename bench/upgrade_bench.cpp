// The fighter level-up and star-up screens: building each from the profile, its plane preview
// included, and drawing its first frame (target: within one 16.7 ms frame).
#include "BenchFolders.h"

#include "hangar/PlaneConfigShengXingScene.h"
#include "hangar/PlaneConfigZhanjiScene.h"
#include "shell/AppDelegate.h"

#include "core/Director.h"
#include "platform/HeadlessHost.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

template <engine::Scene* (*MakeScene)()> void BM_ScreenFirstFrame(benchmark::State& state) {
    const std::string dir = makeTempFolder();
    {
        AppDelegate app;
        engine::HeadlessHost host(app, benchConfig(dir));
        if (!host.launch()) {
            state.SkipWithError("launch failed");
            return;
        }
        host.stepFrames(2);
        // A first visit loads the models and pictures once, as the hangar before it would have.
        engine::Director::getInstance()->replaceScene(MakeScene());
        host.stepFrames(2);
        for (auto _ : state) {
            engine::Director::getInstance()->replaceScene(MakeScene());
            host.stepFrames(1);
        }
        host.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void BM_LevelUpScreenFirstFrame(benchmark::State& state) {
    BM_ScreenFirstFrame<&PlaneConfigZhanjiScene::createScene>(state);
}
void BM_StarUpScreenFirstFrame(benchmark::State& state) {
    BM_ScreenFirstFrame<&PlaneConfigShengXingScene::createScene>(state);
}
BENCHMARK(BM_LevelUpScreenFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StarUpScreenFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
