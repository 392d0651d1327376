// Level 1 simulated headless, from the hero's fly-in to the victory screen, with the hero
// weaving left and right by drags: the CPU time of one whole battle (target: 1 s or less).
// The loaded run keeps 40 crystals being pulled to the hero and the shield, fire-power and
// dash auras on it from the fly-in to the end (the dash also scrolls faster, so compare the
// time per frame).
#include "BenchBattle.h"

#include "battle/GameControllers.h"
#include "battle/GameLayer.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "effects/Effect_ChongCi.h"
#include "effects/Effect_JiHuo.h"
#include "effects/Effect_Protect.h"
#include "items/Items_ShuiJing.h"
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

constexpr int kMaxFrames = 200 * 60;
constexpr std::size_t kLivePickups = 40;
constexpr float kAuraSeconds = 1000; // longer than the battle

/// Tops the crystals up to 40, spread over the top of the play field (they are pulled down
/// to the hero and collected there).
void topUpPickups() {
    Player* hero = Player::registered();
    engine::Node* layer = EnemyController::_enemyLayer;
    if (!hero || !layer) {
        return;
    }
    for (std::size_t i = EnemyController::_items_ShuiJing.size(); i < kLivePickups; ++i) {
        Items_ShuiJing* item = Items_ShuiJing::create(hero);
        if (!item) {
            return;
        }
        item->setStateNormal();
        item->showPosition(engine::Vec2(-500.0f + 25.0f * static_cast<float>(i), 1000));
        layer->addChild(item, 13);
        EnemyController::_items_ShuiJing.pushBack(item);
    }
}

/// The three auras on the hero, as the skill buttons put them.
void addAuras() {
    Player* hero = Player::registered();
    engine::Node* layer = EnemyController::_enemyLayer;
    if (!hero || !layer) {
        return;
    }
    TimedAura* auras[3] = {Effect_Protect::create(kAuraSeconds), Effect_JiHuo::create(kAuraSeconds),
                           Effect_ChongCi::create(kAuraSeconds)};
    for (TimedAura* aura : auras) {
        aura->target = hero;
        aura->showPosition(hero->getPosition());
        layer->addChild(aura, 9);
    }
}

bool onScreen(const char* name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName(name) != nullptr;
}

using bench::Drag;
using bench::kFingerY;
using bench::kWeave;
using bench::seededSave;

/// Plays one drag; false when the victory screen came meanwhile. `loaded`: the pick-ups are
/// topped up before every frame.
bool drag(engine::HeadlessHost& host, const Drag& d, int& frames, bool loaded) {
    host.touchBegan(engine::Vec2(d.fromX, kFingerY));
    for (int f = 1; f <= d.frames; ++f) {
        if (loaded) {
            topUpPickups();
        }
        host.stepFrames(1);
        ++frames;
        host.touchMoved(engine::Vec2(d.fromX + (d.toX - d.fromX) * f / d.frames, kFingerY));
    }
    host.touchEnded(engine::Vec2(d.toX, kFingerY));
    return !onScreen("GameWinScene");
}

/// Argument 0: the plain battle; 1: with the pick-ups and auras.
void BM_Level1ToVictory(benchmark::State& state) {
    const bool loaded = state.range(0) != 0;
    const std::string& save = seededSave();
    int frames = 0;
    bool won = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = makeTempFolder();
        std::filesystem::copy_file(save + "vantor.db3", dir + "vantor.db3");
        {
            AppDelegate app;
            engine::HeadlessHost host(app, benchConfig(dir));
            if (!host.launch()) {
                state.SkipWithError("launch failed");
                break;
            }
            LevelManager* profile = LevelManager::sharedLevelManager();
            profile->gConfig_setLevelType(1);
            profile->gConfig_setCurrentLevel(1);
            state.ResumeTiming();

            engine::Director::getInstance()->replaceScene(GameScene::createScene());
            host.stepFrames(3 * 60); // the fly-in
            frames = 3 * 60;
            if (loaded) {
                addAuras();
            }
            bool going = true;
            while (going && frames < kMaxFrames) {
                for (const Drag& d : kWeave) {
                    going = going && drag(host, d, frames, loaded);
                }
            }
            for (; frames < kMaxFrames && !onScreen("GameWinScene"); ++frames) {
                host.stepFrames(1);
            }
            won = onScreen("GameWinScene");
            state.PauseTiming();
            host.shutdown();
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        state.ResumeTiming();
    }
    if (!won) {
        state.SkipWithError("the battle did not reach the victory screen");
    }
    state.counters["battle_frames"] = frames;
    // Seconds of CPU per battle frame.
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Level1ToVictory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
