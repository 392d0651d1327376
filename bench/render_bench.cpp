// The battle's worst case drawn offscreen at 540 x 960 with the software renderer: frames per
// second of visit + draw, and the visit alone. Targets: 60 fps or more, visit within 1 ms.
#include "base/AutoreleasePool.h"
#include "base/Random.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "platform/GLView.h"
#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "render/SoftwareRasterizer.h"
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

// The whole 1080 x 1920 screen as the rasterizer's target, the fast paths on or off.
raster::Target fullScreen1080x1920(std::vector<uint8_t>& screen, bool fastPaths) {
    raster::Target target;
    target.pixels = screen.data();
    target.width = 1080;
    target.height = 1920;
    target.pitch = 1080 * 4;
    target.clipX1 = 1080;
    target.clipY1 = 1920;
    target.fastPaths = fastPaths;
    return target;
}

// White corners showing the whole picture, in the order top-left, top-right, bottom-left,
// bottom-right of the quad's points.
void wholePictureQuad(Vertex corners[4]) {
    for (int i = 0; i < 4; ++i) {
        corners[i].u = static_cast<float>(i % 2);
        corners[i].v = static_cast<float>(i / 2);
        corners[i].color = Color4B(255, 255, 255, 255);
    }
}

// One full-screen background layer at 1080 x 1920, drawn straight by the rasterizer: the
// battle's strips are 540 pictures shown at twice their size. Argument 0: 0 the general path,
// 1 the fast paths; argument 1: 0 an opaque strip at scale 2, 1 a strip with clear and soft
// parts at scale 2, 2 an opaque picture at its own size.
void BM_FullScreenLayer1080x1920(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(1));
    const int scale = kind == 2 ? 1 : 2;
    const int w = 1080 / scale, h = 2218 / scale;
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    random::seed(3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x + y);
            // Clouds: wide clear and opaque bands with soft edges between them.
            const int band = (x / 7 + y / 11) % 10;
            p[3] = kind != 1 ? 255 : band < 4 ? 0 : band < 9 ? 255 : 128;
        }
    }
    std::vector<uint8_t> screen(1080u * 1920u * 4u, 40);
    const raster::Target target = fullScreen1080x1920(screen, state.range(0) != 0);
    raster::Picture picture;
    picture.rgba = rgba.data();
    picture.width = w;
    picture.height = h;
    picture.opaque = kind != 1;
    // Scrolled part of the way: the strip's top is above the screen.
    const float top = -150, bottom = top + static_cast<float>(h * scale);
    const float xy[8] = {0, top, 1080, top, 0, bottom, 1080, bottom};
    Vertex vertices[4];
    wholePictureQuad(vertices);
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    for (auto _ : state) {
        raster::drawTriangles(target, &picture, BlendFunc::NORMAL, xy, vertices, indices, 6);
        benchmark::DoNotOptimize(screen.data());
    }
}
BENCHMARK(BM_FullScreenLayer1080x1920)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The battle's two background layers of level 1 (the real pictures: an opaque back, a middle
// with clear and soft parts), each at scale 2 over the whole 1080 x 1920 screen. Argument: 0
// the general path, 1 the fast paths.
void BM_Level1Background1080x1920(benchmark::State& state) {
    const char* files[2] = {"/background/back_01/bg_level01_back_01.png",
                            "/background/back_01/bg_level01_middle_01.png"};
    Texture2D::Image images[2];
    raster::Picture pictures[2];
    for (int i = 0; i < 2; ++i) {
        std::string error;
        if (!Texture2D::decodeFile(std::string(VANTOR_BENCH_ASSETS) + files[i], images[i], error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        pictures[i].rgba = images[i].rgba.data();
        pictures[i].width = images[i].width;
        pictures[i].height = images[i].height;
        pictures[i].opaque = true;
        for (std::size_t k = 3; k < images[i].rgba.size(); k += 4) {
            pictures[i].opaque = pictures[i].opaque && images[i].rgba[k] == 255;
        }
    }
    std::vector<uint8_t> screen(1080u * 1920u * 4u, 40);
    const raster::Target target = fullScreen1080x1920(screen, state.range(0) != 0);
    Vertex vertices[4];
    wholePictureQuad(vertices);
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const float top = -150.0f - 211 * i;
            const float bottom = top + 2.0f * static_cast<float>(pictures[i].height);
            const float w = 2.0f * static_cast<float>(pictures[i].width);
            const float xy[8] = {0, top, w, top, 0, bottom, w, bottom};
            raster::drawTriangles(target, &pictures[i], BlendFunc::NORMAL, xy, vertices, indices,
                                  6);
        }
        benchmark::DoNotOptimize(screen.data());
    }
    state.counters["opaqueBack"] = pictures[0].opaque ? 1 : 0;
}
BENCHMARK(BM_Level1Background1080x1920)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
