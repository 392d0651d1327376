// Whole recorded frames drawn into a real SDL window without a GPU, side by side: SDL's software
// renderer on the window (its own triangles) and our rasterizer's frame copied into the window's
// surface. 450 x 800 (the desktop window) and 1080 x 1920; one line per frame kind, size and path
// with the mean and p99 ms of a frame (drawing and showing it) and their share of the 16.7 ms
// budget.
//
// The window is on SDL's dummy video driver unless SDL_VIDEODRIVER says otherwise (x11 under
// Xvfb works too); the renderer driver is the software one unless SDL_RENDER_DRIVER says
// otherwise. Frames: bench/FrameRecording.h, recorded once before the first measurement.
#include "FrameRecording.h"

#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace engine;
using namespace bench;

void BM_Window(benchmark::State& state, Kind kind, int width, int height, bool own) {
    const Renderer* recorded = frameOf(kind);
    if (!recorded) {
        state.SkipWithError("the battle ended before the frame came");
        return;
    }
    const Renderer& frame = *recorded;
    SDL_Window* window = SDL_CreateWindow("bench_window", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, width, height, 0);
    if (!window) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        auto backend = SdlRenderBackend::createForWindow(window, false, own);
        if (!backend || backend->drawsIntoWindowSurface() != own) {
            state.SkipWithError("the window is not drawn the way asked");
        } else {
            timeFrames(state, *backend, frame);
            state.counters["triangles"] = static_cast<double>(frame.getTriangleCount());
        }
    }
    SDL_DestroyWindow(window);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_window: no video: %s\n", SDL_GetError());
        return 1;
    }
    const int sizes[][2] = {{450, 800}, {1080, 1920}};
    for (const auto& [name, kind] : kFrameKinds) {
        for (const auto& size : sizes) {
            for (bool own : {false, true}) {
                const std::string title = std::string("BM_Window/") + name + "/" +
                                          std::to_string(size[0]) + "x" + std::to_string(size[1]) +
                                          (own ? "/ours" : "/sdl");
                benchmark::RegisterBenchmark(title.c_str(), BM_Window, kind, size[0], size[1], own)
                    ->UseManualTime()
                    ->MinTime(0.5)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
