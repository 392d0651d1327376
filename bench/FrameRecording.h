#pragma once

// Recorded draw lists of real battle frames and synthetic bullet frames, shared by the benchmarks
// that draw whole frames. Frames: the busiest frame (most triangles) of level 1 and of level 60
// played headless with the hero weaving; the frame of the hero-hit flash covering most of the
// screen, shown over level 1's battle; synthetic frames of 10,000 and 3,000 bullets with 60
// enemies over two full-screen background layers. Each is recorded once, on first use.
#include "BenchBattle.h"

#include "battle/GameScene.h"
#include "battle/Player.h"
#include "effects/AttackEffect.h"
#include "shell/AppDelegate.h"
#include "storage/LevelManager.h"

#include "base/AutoreleasePool.h"
#include "base/Random.h"
#include "core/Director.h"
#include "platform/HeadlessHost.h"
#include "render/RenderBackend.h"
#include "render/Renderer.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using namespace engine;

inline constexpr int kMaxBattleFrames = 300 * 60;
inline constexpr double kBudgetMs = 1000.0 / 60.0;

/// Frame times `ms` (sorted here) as counters: the mean, p99 and worst, and the mean's and p99's
/// share of the 16.7 ms budget.
inline void reportTimes(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) {
        return;
    }
    double sum = 0;
    for (double m : ms) {
        sum += m;
    }
    std::sort(ms.begin(), ms.end());
    const double mean = sum / static_cast<double>(ms.size());
    const double p99 =
        ms[std::min(ms.size() - 1, static_cast<std::size_t>(std::ceil(0.99 * ms.size())) - 1)];
    state.counters["mean_ms"] = mean;
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = ms.back();
    state.counters["budget"] = mean / kBudgetMs;
    state.counters["p99_budget"] = p99 / kBudgetMs;
}

/// Draws `frame` once untimed (uploads and the first touch of the surfaces stay out of the
/// figures), then once per iteration, timed; reports the times.
inline void timeFrames(benchmark::State& state, RenderBackend& backend, const Renderer& frame) {
    backend.render(frame);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        backend.render(frame);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        ms.push_back(took.count() * 1000);
    }
    reportTimes(state, ms);
}

// The design area two triangles of a command cover (overdraw counts): what the rasterizer fills.
inline double drawnArea(const Renderer& renderer) {
    double area = 0;
    const std::vector<Vertex>& v = renderer.vertices();
    const std::vector<uint32_t>& idx = renderer.indices();
    for (const Renderer::Command& command : renderer.commands()) {
        if (command.kind != Renderer::Command::Kind::TRIANGLES) {
            continue;
        }
        for (std::size_t i = command.firstIndex; i + 2 < command.firstIndex + command.indexCount;
             i += 3) {
            const Vertex& a = v[idx[i]];
            const Vertex& b = v[idx[i + 1]];
            const Vertex& c = v[idx[i + 2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
    }
    return area;
}

/// Stands in for the drawing backend during a recorded battle: keeps a copy of the frame with
/// the most triangles (or, while `byArea`, the one covering most). With a `drawer`, every frame
/// is also drawn by it and the time each took kept.
class Recorder : public RenderBackend {
public:
    void render(const Renderer& renderer) override {
        if (drawer) {
            const auto start = std::chrono::steady_clock::now();
            drawer->render(renderer);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            drawnMs.push_back(took.count());
        }
        if (reviveButton()) {
            return; // frames under the revive offer are not the battle's own
        }
        const double score =
            byArea ? drawnArea(renderer) : static_cast<double>(renderer.getTriangleCount());
        if (score > best) {
            best = score;
            frame.copyFrom(renderer);
        }
    }
    void restart(bool area) {
        byArea = area;
        best = -1;
        frame.clear();
    }

    Renderer frame;
    double best = -1;
    bool byArea = false;
    std::shared_ptr<RenderBackend> drawer;
    std::vector<double> drawnMs;
};

inline bool onScreen(const char* name) {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName(name) != nullptr;
}

inline bool battleOver() {
    return onScreen("GameWinScene") || onScreen("GameLoseScene");
}

// The hit flash comes 20 s into level 1; its fullest frame within 1.5 s is kept.
inline constexpr int kFlashAt = 20 * 60;
inline constexpr int kFlashFrames = 90;

struct Recorded {
    std::unique_ptr<Renderer> busiest;
    std::unique_ptr<Renderer> flash; // when asked for
    int battleFrames = 0;
    bool won = false;
    std::vector<double> drawnMs; // with a drawer: the ms each frame took to draw
};

/// Plays main level `level` to its end (or 300 s) with the hero weaving by drags low on the
/// screen, never losing health and revived when rammed; the last chapter's levels are flown with
/// the plane a player has by then. With `flash`, the hit flash is shown 20 s in and its fullest
/// frame kept as well. With a `drawer`, every frame of the battle is drawn by it and timed.
inline Recorded record(int level, bool flash, std::shared_ptr<RenderBackend> drawer = nullptr) {
    Recorded out;
    const std::string dir = makeTempFolder();
    std::filesystem::copy_file(seededSave() + "vantor.db3", dir + "vantor.db3");
    {
        AppDelegate app;
        HeadlessHost host(app, benchConfig(dir));
        if (!host.launch()) {
            std::abort();
        }
        auto recorder = std::make_shared<Recorder>();
        recorder->drawer = std::move(drawer);
        LevelManager* profile = LevelManager::sharedLevelManager();
        profile->gConfig_setLevelType(1);
        profile->gConfig_setCurrentLevel(level);
        if (level > 50) {
            fitVeteranPlane();
        }
        Director::getInstance()->replaceScene(GameScene::createScene());
        Director::getInstance()->setRenderBackend(recorder);

        int frames = 0;
        auto step = [&] {
            if (flash && frames == kFlashAt) {
                out.busiest = std::make_unique<Renderer>();
                out.busiest->copyFrom(recorder->frame);
                const double busiest = recorder->best;
                recorder->restart(true);
                AttackEffect::create()->showExplosion(Vec2(540, 960));
                host.stepFrames(kFlashFrames);
                frames += kFlashFrames;
                out.flash = std::make_unique<Renderer>();
                out.flash->copyFrom(recorder->frame);
                recorder->restart(false);
                recorder->frame.copyFrom(*out.busiest);
                recorder->best = busiest;
            }
            // The hero is kept alive: a lost battle would end in the revive window.
            if (Player* hero = Player::registered()) {
                hero->setHp(hero->getMaxHp());
            }
            reviveIfDown(host);
            host.stepFrames(1);
            ++frames;
        };
        while (frames < 3 * 60) {
            step(); // the fly-in
        }
        // Each drag a touch of its own, as a player's thumb does.
        while (frames < kMaxBattleFrames && !battleOver()) {
            for (const Drag& d : kWeave) {
                host.touchBegan(Vec2(d.fromX, kFingerY));
                for (int f = 1; f <= d.frames; ++f) {
                    step();
                    host.touchMoved(Vec2(d.fromX + (d.toX - d.fromX) * f / d.frames, kFingerY));
                }
                host.touchEnded(Vec2(d.toX, kFingerY));
            }
        }
        out.battleFrames = frames;
        out.won = onScreen("GameWinScene");
        out.drawnMs = std::move(recorder->drawnMs);
        out.busiest = std::make_unique<Renderer>();
        out.busiest->copyFrom(recorder->frame);
        Director::getInstance()->setRenderBackend(nullptr);
        host.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return out;
}

inline Texture2D* disc(int size, Color4B colour) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = dx * dx + dy * dy <= r * r ? 255 : 0;
        }
    }
    return Texture2D::createWithPixels(size, size, rgba);
}

// A 270 x 480 picture (a quarter of the screen, like the battle's backgrounds), opaque or with
// see-through bands.
inline Texture2D* background(bool opaque) {
    std::vector<uint8_t> rgba(270 * 480 * 4);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 270; ++x) {
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 270 + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y / 2);
            p[2] = 120;
            p[3] = opaque ? 255 : static_cast<uint8_t>((y / 40) % 2 ? 0 : 160);
        }
    }
    return Texture2D::createWithPixels(270, 480, rgba);
}

/// Two full-screen background layers, 60 turned enemies of 128 points and `bullets` bullets of
/// 28 points (one run, as bullets of one kind are), scattered with a fixed seed.
inline std::unique_ptr<Renderer> bulletFrame(int bullets) {
    RefPtr<Node> root = Node::create();
    random::seed(11);
    for (bool opaque : {true, false}) {
        Sprite* layer = Sprite::createWithTexture(background(opaque));
        layer->setScale(4);
        layer->setPosition(540, 960);
        root->addChild(layer, opaque ? 0 : 1);
    }
    Texture2D* enemy = disc(128, Color4B(200, 60, 60, 255));
    Texture2D* bullet = disc(28, Color4B(255, 240, 120, 255));
    for (int i = 0; i < 60; ++i) {
        Sprite* sprite = Sprite::createWithTexture(enemy);
        sprite->setPosition(random::rand01() * 1080, 600 + random::rand01() * 1320);
        sprite->setRotation(random::rand01() * 30 - 15);
        root->addChild(sprite, 2);
    }
    for (int i = 0; i < bullets; ++i) {
        Sprite* sprite = Sprite::createWithTexture(bullet);
        sprite->setPosition(random::rand01() * 1080, random::rand01() * 1920);
        sprite->setRotation(random::rand01() * 360);
        root->addChild(sprite, 3);
    }
    auto frame = std::make_unique<Renderer>();
    root->visit(*frame);
    root = nullptr;
    AutoreleasePool::getInstance().clear();
    return frame;
}

enum class Kind { LEVEL1, LEVEL60, HIT_FLASH, BULLETS_10000, BULLETS_3000 };

/// The frames by the names the benchmarks give them.
inline const std::pair<const char*, Kind> kFrameKinds[] = {{"level1", Kind::LEVEL1},
                                                           {"level60", Kind::LEVEL60},
                                                           {"hit_flash", Kind::HIT_FLASH},
                                                           {"bullets10000", Kind::BULLETS_10000},
                                                           {"bullets3000", Kind::BULLETS_3000}};

/// Frames played of the battle a frame was recorded in; whether it was won.
inline std::map<Kind, int> battleFrames;
inline std::map<Kind, bool> battleWon;

/// Null when the battle ended before the flash was shown.
inline const Renderer* frameOf(Kind kind) {
    static std::map<Kind, std::unique_ptr<Renderer>> frames;
    auto found = frames.find(kind);
    if (found != frames.end()) {
        return found->second.get();
    }
    switch (kind) {
    case Kind::LEVEL1:
    case Kind::HIT_FLASH: {
        Recorded level1 = record(1, true);
        frames[Kind::LEVEL1] = std::move(level1.busiest);
        frames[Kind::HIT_FLASH] = std::move(level1.flash);
        battleFrames[Kind::LEVEL1] = battleFrames[Kind::HIT_FLASH] = level1.battleFrames;
        battleWon[Kind::LEVEL1] = battleWon[Kind::HIT_FLASH] = level1.won;
        break;
    }
    case Kind::LEVEL60: {
        Recorded level60 = record(60, false);
        frames[kind] = std::move(level60.busiest);
        battleFrames[kind] = level60.battleFrames;
        battleWon[kind] = level60.won;
        break;
    }
    case Kind::BULLETS_10000:
        frames[kind] = bulletFrame(10000);
        break;
    case Kind::BULLETS_3000:
        frames[kind] = bulletFrame(3000);
        break;
    }
    return frames[kind].get();
}

} // namespace bench
