// A first launch from an empty folder to the title screen, headless: the seed copy, the
// first-run preset and reset, the user defaults and the analytics queue written on the way, and
// the loading screen's frames (game time runs at the fixed step, so the wall time is the work
// and the disk waits). Target: 100 ms or less on the development machine.
#include "BenchFolders.h"

#include "shell/AppDelegate.h"

#include "core/Director.h"
#include "platform/HeadlessHost.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kMaxFrames = 10 * 60;

bool onTitle() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName("MainScene") != nullptr;
}

void BM_FirstLaunchToTitle(benchmark::State& state) {
    int frames = 0;
    bool reached = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = makeTempFolder();
        state.ResumeTiming();
        {
            AppDelegate app;
            engine::HeadlessHost host(app, benchConfig(dir));
            if (!host.launch()) {
                state.SkipWithError("launch failed");
                break;
            }
            for (frames = 0; frames < kMaxFrames && !onTitle(); ++frames) {
                host.stepFrames(1);
            }
            reached = onTitle();
            host.shutdown();
        }
        state.PauseTiming();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        state.ResumeTiming();
    }
    if (!reached) {
        state.SkipWithError("the title screen did not come");
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_FirstLaunchToTitle)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
