// The hit flash at its worst: five stacked flashes (hits 4 frames apart) over an opaque
// full-screen background, drawn offscreen by our rasterizer at 450 x 800 and 1080 x 1920.
// Argument 1: as the game draws them (one quad for the stack); 0: each copy its own quad (a node
// between the flashes keeps them apart), as they were drawn before. One flash's opacity changes
// every frame, as the animation changes it, so the stack's picture is remade each time.
#include "BenchFolders.h"

#include "effects/AttackEffect.h"
#include "shell/AppDelegate.h"

#include "base/RefPtr.h"
#include "core/Director.h"
#include "platform/HeadlessHost.h"
#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kFlashes = 5;
constexpr int kFramesApart = 4;

void drawFlashes(benchmark::State& state, int width, int height) {
    const bool merged = state.range(0) != 0;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string dir = makeTempFolder();
    {
        AppDelegate app;
        HeadlessHost host(app, benchConfig(dir));
        if (!host.launch()) {
            state.SkipWithError("launch failed");
            return;
        }
        std::shared_ptr<SdlRenderBackend> surface =
            SdlRenderBackend::createOffscreen(width, height);
        if (!surface) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        surface->setUseOwnRasterizer(true);

        RefPtr<Node> root(Node::create());
        std::vector<uint8_t> grey(4 * 4 * 4, 90);
        Sprite* background = Sprite::createWithTexture(Texture2D::createWithPixels(4, 4, grey));
        background->setAnchorPoint(Vec2(0, 0));
        background->setScaleX(1080 / 4.0f);
        background->setScaleY(1920 / 4.0f);
        root->addChild(background);
        host.stepFrames(1);
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene) {
            state.SkipWithError("no running scene");
            return;
        }
        scene->addChild(root.get());
        AttackEffect* fading = nullptr;
        for (int i = 0; i < kFlashes; ++i) {
            AttackEffect* flash = AttackEffect::create();
            fading = flash;
            root->addChild(flash);
            flash->showExplosion(Vec2(540, 960));
            if (!merged) {
                root->addChild(Node::create());
            }
            host.stepFrames(kFramesApart);
        }

        Director* director = Director::getInstance();
        Renderer renderer;
        bool odd = false;
        for (auto _ : state) {
            odd = !odd;
            fading->setOpacity(odd ? 255 : 250);
            renderer.clear();
            renderer.setViewProjection(
                Renderer::designFromClip(director->getProjectionMatrix(), director->getWinSize()));
            root->visit(renderer);
            surface->render(renderer);
        }
        state.counters["triangles"] = static_cast<double>(renderer.getTriangleCount());
        root->removeFromParent();
        host.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void BM_StackedHitFlash450x800(benchmark::State& state) {
    drawFlashes(state, 450, 800);
}
BENCHMARK(BM_StackedHitFlash450x800)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StackedHitFlash1080x1920(benchmark::State& state) {
    drawFlashes(state, 1080, 1920);
}
BENCHMARK(BM_StackedHitFlash1080x1920)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
