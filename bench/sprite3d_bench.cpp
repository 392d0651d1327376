// The battle's models: 30 sprites of about 1,000 triangles each with an outline, drawn
// offscreen at 540 x 960 with the software renderer. Measures the visit (posing, lighting,
// culling, sorting) alone and visit + draw.
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "platform/GLView.h"
#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "scene/ModelReader.h"
#include "scene/Node.h"
#include "scene/Sprite3D.h"
#include "scene/Sprite3DOutline.h"
#include "scene/Texture2D.h"

#include "BenchModels.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace engine;

// Everything the timed loops need is built in the constructor, outside the timing. The view is set
// on the shared Director, so two of these scenes must not be alive at once.
struct ModelsScene {
    ModelsScene() {
        char path[] = "/tmp/vantor_sprite3d_bench_XXXXXX";
        // mkstemp fills in the X's in place and creates the file, so the name is unique to this
        // run; the descriptor can be closed because the model is written by path.
        const int fd = mkstemp(path);
        if (fd >= 0) {
            close(fd);
        }
        file = path;
        // A sphere of radius 40 with 20 rings of 25 segments: 1,000 triangles.
        const std::string text = bench::ballModel(20, 25, 40);
        FileUtils::getInstance()->writeStringToFile(text, file);
        GLView* view = GLView::createWithRect("bench", Rect(0, 0, 540, 960));
        view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
        renderer.setViewProjection(Renderer::designFromClip(
            Director::getInstance()->getProjectionMatrix(), Size(1080, 1920)));
        root = Node::create();
        // Holds the root past the pool drain at the end of the constructor; the destructor's
        // release pairs with it.
        root->retain();
        // Every byte is 200, alpha included, so the skin is a slightly translucent grey, not an
        // opaque one.
        std::vector<uint8_t> pixels(64 * 64 * 4, 200);
        Texture2D* texture = Texture2D::createWithPixels(64, 64, pixels);
        for (int i = 0; i < 30; ++i) {
            Sprite3D* sprite = Sprite3D::create(file);
            sprite->setTexture(texture);
            // Six columns by five rows in design units: i = 29 falls in column 5, row 4, at (975,
            // 1600), still inside 1080 x 1920.
            sprite->setPosition(100 + (i % 6) * 175.0f, 200 + (i / 6) * 350.0f);
            sprite->setRotation3D(Vec3(30.0f + i, 10.0f * i, 0));
            Sprite3DOutline* outline = Sprite3DOutline::create();
            outline->setOutlineWidth(0.02f);
            outline->setOutlineColor(Vec3(0, 0, 0));
            sprite->addEffect(outline, 1);
            root->addChild(sprite);
        }
        AutoreleasePool::getInstance().clear();
    }
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count, so each scene takes its cached model, file and Director away with it.
    ~ModelsScene() {
        root->release();
        ModelReader::clearCache();
        std::remove(file.c_str());
        Director::destroyInstance();
    }
    std::string file;
    Node* root = nullptr;
    Renderer renderer;
};

void BM_ModelsVisit(benchmark::State& state) {
    ModelsScene scene;
    for (auto _ : state) {
        // Without this, each pass would add its triangles to those of the last; with it, the
        // counter read after the loop is one frame's count.
        scene.renderer.clear();
        scene.root->visit(scene.renderer);
        benchmark::DoNotOptimize(scene.renderer.getTriangleCount());
    }
    state.counters["triangles"] = static_cast<double>(scene.renderer.getTriangleCount());
}
BENCHMARK(BM_ModelsVisit)->Unit(benchmark::kMillisecond);

void BM_ModelsVisitAndDraw(benchmark::State& state) {
    // The hint must come before SDL_Init, which picks the video driver; the dummy one needs no
    // display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    {
        // The inner block destroys the backend, then the scene, before SDL_Quit.
        ModelsScene scene;
        auto backend = SdlRenderBackend::createOffscreen(540, 960);
        for (auto _ : state) {
            scene.renderer.clear();
            scene.root->visit(scene.renderer);
            backend->render(scene.renderer);
        }
        // As a rate, the count is divided by the measured time: 120 iterations in 2 seconds show
        // as 60.
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    }
    SDL_Quit();
}
BENCHMARK(BM_ModelsVisitAndDraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
