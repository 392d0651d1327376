// A level's story dialogue and a guide step over the level map: the frame on which each
// opens (layout, first line, portraits, its animations started), which the player sees as the
// tap's answer (target: within one 16.7 ms frame).
#include "BenchFolders.h"

#include "map/LevelDialogue.h"
#include "map/MapSelectScene.h"
#include "shell/AppDelegate.h"
#include "shell/ModalLayer.h"
#include "storage/LevelManager.h"
#include "story/Guide.h"
#include "story/GuideLayer.h"

#include "core/Director.h"
#include "platform/HeadlessHost.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

/// Runs `open` on the level map and steps one frame per iteration; what it opened is removed
/// outside the timing.
template <class Open> void onTheMap(benchmark::State& state, Open open) {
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
        lm->gConfig_setNewuserguideType(guide::kStageOver);
        lm->gConfig_setLevelType(1);
        lm->gConfig_setCurrentLevel(1);
        engine::Director::getInstance()->replaceScene(MapSelectScene::createScene());
        host.stepFrames(2);
        for (auto _ : state) {
            open();
            host.stepFrames(1);
            state.PauseTiming();
            while (ModalLayer* front = ModalLayer::topModal()) {
                front->removeFromParent();
            }
            engine::Node* map = engine::Director::getInstance()->getRunningScene()->getChildByName(
                "MapSelectScene");
            while (engine::Node* highlight =
                       map ? map->getChildByName(GuideLayer::kName) : nullptr) {
                highlight->removeFromParent();
            }
            host.stepFrames(1);
            state.ResumeTiming();
        }
        host.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void BM_DialogueOpens(benchmark::State& state) {
    onTheMap(state, [] { openLevelDialogue(1); });
}
BENCHMARK(BM_DialogueOpens)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GuideStepOpens(benchmark::State& state) {
    onTheMap(state, [] {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        guide::openStep(scene->getChildByName("MapSelectScene"), 9, engine::Rect(355, 340, 80, 80));
    });
}
BENCHMARK(BM_GuideStepOpens)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
