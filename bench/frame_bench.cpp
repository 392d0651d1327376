// Whole frames drawn offscreen the way a headless run draws them (our rasterizer into the SDL
// surface): recorded draw lists replayed at 540 x 960 and 1080 x 1920, on one thread and in the
// backend's row bands. One line per frame kind, size and threading with the mean and p99 ms of a
// frame and their share of the 16.7 ms budget.
//
// Frames (bench/FrameRecording.h): the busiest frame of level 1 and of level 60, the hit flash
// over level 1, 10,000 and 3,000 bullets. Recording happens once, before the first measurement.
// Then whole battles of levels 1 and 60, every frame drawn at 1080 x 1920 as it is played.
#include "FrameRecording.h"

#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace engine;
using namespace bench;

void BM_Frame(benchmark::State& state, Kind kind, int width, int height, int threads) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const Renderer* recorded = frameOf(kind);
    if (!recorded) {
        state.SkipWithError("the battle ended before the frame came");
        return;
    }
    const Renderer& frame = *recorded;
    auto backend = SdlRenderBackend::createOffscreen(width, height);
    if (!backend) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    backend->setRasterThreads(threads);
    timeFrames(state, *backend, frame);
    state.counters["triangles"] = static_cast<double>(frame.getTriangleCount());
    state.counters["commands"] = static_cast<double>(frame.commands().size());
    state.counters["threads"] = backend->getRasterThreads();
    if (battleFrames.count(kind)) {
        state.counters["battle_frames"] = battleFrames[kind];
        state.counters["won"] = battleWon[kind] ? 1 : 0;
    }
    // Overdraw: the area the triangles cover, in whole screens.
    state.counters["screens"] = drawnArea(frame) / (1080.0 * 1920.0);
}

/// Every frame of a whole battle of main level `level` (the recording's play, with the hit flash
/// 20 s in) drawn offscreen at `width` x `height` as it is played (on one thread, or 0: in the
/// backend's bands): the mean, p99 and worst ms of a drawn frame and the frames over the budget.
void BM_Battle(benchmark::State& state, int level, int width, int height, int threads) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (auto _ : state) {
        auto backend = SdlRenderBackend::createOffscreen(width, height);
        if (!backend) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        backend->setRasterThreads(threads);
        Recorded battle = record(level, true, backend);
        std::vector<double>& ms = battle.drawnMs;
        if (ms.empty()) {
            state.SkipWithError("nothing was drawn");
            return;
        }
        double sum = 0;
        int over = 0;
        for (double m : ms) {
            sum += m;
            over += m > kBudgetMs ? 1 : 0;
        }
        state.SetIterationTime(sum / 1000);
        reportTimes(state, ms);
        state.counters["over_budget"] = over;
        state.counters["drawn_frames"] = static_cast<double>(ms.size());
        state.counters["won"] = battle.won ? 1 : 0;
        state.counters["threads"] = backend->getRasterThreads();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const int sizes[][2] = {{540, 960}, {1080, 1920}};
    // One thread (the rasterizer alone) beside the backend's default bands.
    const int threads[] = {1, 0};
    for (const auto& [name, kind] : kFrameKinds) {
        for (const auto& size : sizes) {
            for (int t : threads) {
                const std::string title = std::string("BM_Frame/") + name + "/" +
                                          std::to_string(size[0]) + "x" + std::to_string(size[1]) +
                                          (t == 1 ? "/one_thread" : "/bands");
                benchmark::RegisterBenchmark(title.c_str(), BM_Frame, kind, size[0], size[1], t)
                    ->UseManualTime()
                    ->MinTime(1.0)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    for (int level : {1, 60}) {
        for (int t : threads) {
            const std::string title = "BM_Battle/level" + std::to_string(level) + "/1080x1920" +
                                      (t == 1 ? "/one_thread" : "/bands");
            benchmark::RegisterBenchmark(title.c_str(), BM_Battle, level, 1080, 1920, t)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
