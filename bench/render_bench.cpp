// The battle's worst case drawn offscreen at 540 x 960 with the software renderer: frames per
// second of visit + draw, and the visit alone. Targets: 60 fps or more, visit within 1 ms.
#include "base/AutoreleasePool.h"
#include "base/Random.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "platform/GLView.h"
#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "scene/Node.h"
#include "scene/ParticleConfig.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "scene/Sprite3D.h"
#include "scene/Texture2D.h"

#include "BenchModels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

Texture2D* makePicture(int size, Color4B colour) {
    // A soft disc: transparent corners, like the game's bullets and ships.
    std::vector<uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            const bool inside = dx * dx + dy * dy <= r * r;
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = inside ? 255 : 0;
        }
    }
    return Texture2D::createWithPixels(size, size, rgba);
}

// A ball of `rings` x `segments` x 2 triangles (1,000 for 20 x 25) as a ".c3b" model file.
std::string writeBallModel(const std::string& folder, int rings, int segments) {
    const std::string path = folder + "/ball.c3b";
    FileUtils::getInstance()->writeStringToFile(bench::ballModel(rings, segments, 50), path);
    return path;
}

// 1,500 sprites the way a battle layers them: enemies, then bullets, then additive flashes.
struct BattleScene {
    RefPtr<Node> root;
    std::shared_ptr<SdlRenderBackend> backend;

    explicit BattleScene(bool everything = false) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Director* director = Director::getInstance();
        GLView* view = GLView::createWithRect("bench", Rect(0, 0, 540, 960));
        view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        director->setProjection(Director::Projection::_2D);
        root = Node::create();
        Texture2D* enemyA = makePicture(96, Color4B(200, 60, 60, 255));
        Texture2D* enemyB = makePicture(128, Color4B(60, 200, 90, 255));
        Texture2D* bullet = makePicture(24, Color4B(255, 240, 120, 255));
        Texture2D* flash = makePicture(64, Color4B(255, 255, 255, 255));
        random::seed(7);
        auto place = [&](Texture2D* texture, int count, int z, const BlendFunc& blend) {
            for (int i = 0; i < count; ++i) {
                Sprite* sprite = Sprite::createWithTexture(texture);
                sprite->setPosition(random::rand01() * 1080, random::rand01() * 1920);
                sprite->setRotation(random::rand01() * 360);
                sprite->setBlendFunc(blend);
                root->addChild(sprite, z);
            }
        };
        place(enemyA, 150, 0, BlendFunc::NORMAL);
        place(enemyB, 150, 1, BlendFunc::NORMAL);
        place(bullet, 1100, 2, BlendFunc::NORMAL);
        place(flash, 100, 3, BlendFunc::ADDITIVE);
        if (everything) {
            addModelsAndParticles(makePicture(64, Color4B(90, 140, 220, 255)));
        }
        backend = SdlRenderBackend::createOffscreen(540, 960);
        AutoreleasePool::getInstance().clear();
    }
    // 30 models of 1,000 triangles between the enemies and the bullets, 4 fires on top.
    void addModelsAndParticles(Texture2D* skin) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        _folder = pattern;
        const std::string model = writeBallModel(_folder, 20, 25);
        for (int i = 0; i < 30; ++i) {
            Sprite3D* ball = Sprite3D::create(model);
            if (!ball) {
                std::abort();
            }
            ball->setTexture(skin);
            ball->setPosition(100 + (i % 6) * 176.0f, 200 + (i / 6) * 350.0f);
            ball->setRotation3D(Vec3(random::rand01() * 360, random::rand01() * 360, 0));
            root->addChild(ball, 1);
            models.push_back(ball);
        }
        for (int i = 0; i < 4; ++i) {
            ParticleConfig fire;
            fire.maxParticles = 150;
            fire.life = 1.0f;
            fire.speed = 200;
            fire.angleVariance = 30;
            fire.startSize = 48;
            fire.endSize = 8;
            fire.startColor = Color4F(1, 0.6f, 0.2f, 1);
            fire.blend = BlendFunc::ADDITIVE_ONE;
            ParticleSystem* particles = ParticleSystem::createWithConfig(fire);
            particles->setPosition(200 + i * 220.0f, 400);
            root->addChild(particles, 4);
            for (int f = 0; f < 120; ++f) {
                particles->update(1.0f / 60); // two seconds: a full, steady fire
            }
        }
        AutoreleasePool::getInstance().clear();
    }

    ~BattleScene() {
        if (!_folder.empty()) {
            std::filesystem::remove_all(_folder);
        }
        root = nullptr;
        backend.reset();
        Director::destroyInstance();
    }

    void visit(Renderer& renderer) {
        renderer.clear();
        const Director* director = Director::getInstance();
        renderer.setViewProjection(
            Renderer::designFromClip(director->getProjectionMatrix(), director->getWinSize()));
        root->visit(renderer);
    }

    std::string _folder;
    std::vector<Sprite3D*> models; // children of root
};

void BM_Visit1500Sprites(benchmark::State& state) {
    BattleScene scene;
    Renderer renderer;
    for (auto _ : state) {
        scene.visit(renderer);
        benchmark::DoNotOptimize(renderer.vertices().data());
    }
    state.counters["triangles"] = static_cast<double>(renderer.getTriangleCount());
    state.counters["commands"] = static_cast<double>(renderer.commands().size());
}
BENCHMARK(BM_Visit1500Sprites)->Unit(benchmark::kMillisecond);

// Visit and draw of the battle scene (with models and particles when `everything`).
void runFrames(benchmark::State& state, bool everything) {
    BattleScene scene(everything);
    if (!scene.backend) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    scene.backend->setUseOwnRasterizer(state.range(0) != 0);
    Renderer renderer;
    for (auto _ : state) {
        scene.visit(renderer);
        scene.backend->render(renderer);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = static_cast<double>(scene.backend->getLastDrawCalls());
}

void BM_Frame1500SpritesSoftware540x960(benchmark::State& state) {
    runFrames(state, false);
}
// Argument 1: our rasterizer (what the offscreen host uses); 0: SDL's triangle path.
BENCHMARK(BM_Frame1500SpritesSoftware540x960)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The battle's worst case: the sprites, 30 models of 1,000 triangles and 4 particle systems.
void BM_VisitWorstCase(benchmark::State& state) {
    BattleScene scene(true);
    Renderer renderer;
    for (auto _ : state) {
        scene.visit(renderer);
        benchmark::DoNotOptimize(renderer.vertices().data());
    }
    state.counters["triangles"] = static_cast<double>(renderer.getTriangleCount());
    state.counters["commands"] = static_cast<double>(renderer.commands().size());
}
BENCHMARK(BM_VisitWorstCase)->Unit(benchmark::kMillisecond);

// The same with every model moving each frame, as in play: argument 0 slides them across the
// screen, 1 also turns them (nothing of the last frame can be kept).
void BM_VisitWorstCaseMoving(benchmark::State& state) {
    BattleScene scene(true);
    Renderer renderer;
    const bool turn = state.range(0) != 0;
    int frame = 0;
    for (auto _ : state) {
        const float step = (++frame & 1) ? 0.5f : -0.5f;
        for (Sprite3D* model : scene.models) {
            model->setPositionX(model->getPositionX() + step);
            if (turn) {
                const Vec3 r = model->getRotation3D();
                model->setRotation3D(Vec3(r.x + step, r.y + 1, r.z));
            }
        }
        scene.visit(renderer);
        benchmark::DoNotOptimize(renderer.vertices().data());
    }
    state.counters["triangles"] = static_cast<double>(renderer.getTriangleCount());
}
BENCHMARK(BM_VisitWorstCaseMoving)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrameWorstCaseSoftware540x960(benchmark::State& state) {
    runFrames(state, true);
}
BENCHMARK(BM_FrameWorstCaseSoftware540x960)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
