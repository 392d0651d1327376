// The victory screen: building it from the battle's results and drawing its first frame, the
// frame the player waits on after a won battle (target: within one 16.7 ms frame). Its store
// writes, one transaction, are part of it.
#include "BenchFolders.h"

#include "outcome/GameWinScene.h"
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

void BM_VictoryScreenFirstFrame(benchmark::State& state) {
    const std::string dir = makeTempFolder();
    {
        AppDelegate app;
        engine::HeadlessHost host(app, benchConfig(dir));
        if (!host.launch()) {
            state.SkipWithError("launch failed");
            return;
        }
        host.stepFrames(2);
        LevelManager* lm = LevelManager::sharedLevelManager();
        lm->gConfig_setLevelType(1);
        lm->gConfig_setCurrentLevel(1);
        // A first screen loads the pictures once, as the battle's own loading would have.
        engine::Director::getInstance()->replaceScene(GameWinScene::createScene());
        host.stepFrames(2);
        for (auto _ : state) {
            lm->enemyTotal = 30;
            lm->killedCount = 25;
            lm->crystalsCollected = 40;
            lm->materialsCollected = 2;
            engine::Director::getInstance()->replaceScene(GameWinScene::createScene());
            host.stepFrames(1);
        }
        host.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_VictoryScreenFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
