// Opening the level map headless: the screen built from the profile (60 level buttons on six
// chapters, three scroll views, the next-level marker, the top bar) and its first frame, with
// the pictures already loaded as the loading screen leaves them. Target: within one frame at
// 60 frames a second (16.7 ms).
#include "BenchFolders.h"

#include "map/MapSelectScene.h"
#include "shell/AppDelegate.h"
#include "storage/LevelManager.h"

#include "core/Director.h"
#include "platform/HeadlessHost.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

/// Argument: the completed level (the marker on the next one; 60: no marker, all passed).
void BM_OpenMap(benchmark::State& state) {
    const std::string dir = makeTempFolder();
    {
        AppDelegate app;
        engine::HeadlessHost host(app, benchConfig(dir));
        if (!host.launch()) {
            state.SkipWithError("launch failed");
            return;
        }
        host.stepFrames(60);
        LevelManager::sharedLevelManager()->gConfig_setComplateLevel(
            static_cast<int>(state.range(0)));
        // A first visit loads the pictures; the loading screen has most of them by then.
        engine::Director::getInstance()->replaceScene(MapSelectScene::createScene());
        host.stepFrames(2);

        for (auto _ : state) {
            engine::Director::getInstance()->replaceScene(MapSelectScene::createScene());
            host.stepFrames(1);
        }
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || !scene->getChildByName("MapSelectScene")) {
            state.SkipWithError("the map is not on screen");
        }
        host.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_OpenMap)->Arg(0)->Arg(25)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
