// Draws a model at one clip time into a PNG, for checking a model description by eye:
//   vantor_model_preview ASSETS MODEL.c3b OUT.png [TIME [RX RY RZ [SCALE]]]
// The model stands at the design centre under the game's 3D projection, with a white outline.
#include "actions/Animate3D.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "platform/GLView.h"
#include "render/Renderer.h"
#include "render/SdlRenderBackend.h"
#include "scene/Animation3D.h"
#include "scene/Sprite3D.h"
#include "scene/Sprite3DOutline.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

using namespace engine;

// Returns 2 for too few arguments, 1 when the model does not load or the PNG is not saved, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ASSETS MODEL.c3b OUT.png [TIME [RX RY RZ [SCALE]]]\n",
                     argv[0]);
        return 2;
    }
    // The hint has to come before SDL_Init, which picks the video driver; with the dummy one no
    // display is needed.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    FileUtils::getInstance()->addSearchPath(argv[1]);
    Director* director = Director::getInstance();
    // The view has the same 9:16 shape as the 1080 x 1920 design, so SHOW_ALL scales by 0.5 and
    // leaves no bars.
    GLView* view = GLView::createWithRect("preview", Rect(0, 0, 540, 960));
    view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);

    Sprite3D* sprite = Sprite3D::create(argv[2]);
    if (!sprite) {
        return 1;
    }
    // create() hands out an autoreleased object; this reference keeps it alive until the release()
    // near the end.
    sprite->retain();
    const float time = argc > 4 ? static_cast<float>(std::atof(argv[4])) : 0.0f;
    // The rotation needs all three angles; with only one or two given it is left out.
    if (argc > 7) {
        sprite->setRotation3D(Vec3(static_cast<float>(std::atof(argv[5])),
                                   static_cast<float>(std::atof(argv[6])),
                                   static_cast<float>(std::atof(argv[7]))));
    }
    sprite->setScale(argc > 8 ? static_cast<float>(std::atof(argv[8])) : 3.0f);
    sprite->setPosition(540, 960);
    Sprite3DOutline* outline = Sprite3DOutline::create();
    outline->setOutlineWidth(0.02f);
    sprite->addEffect(outline, 1);
    sprite->setLightColor(Color4F(1, 1, 0.5f, 1));
    if (Animation3D* animation = Animation3D::create(argv[2])) {
        // The action covers a stretch of length 0 that begins at `time`, so update(1), its end,
        // poses the model at that moment without any frame loop. A model without a clip is drawn
        // as loaded.
        Animate3D* animate = Animate3D::create(animation, time, 0);
        animate->startWithTarget(sprite);
        animate->update(1);
    }
    Renderer renderer;
    renderer.setViewProjection(
        Renderer::designFromClip(director->getProjectionMatrix(), Size(1080, 1920)));
    sprite->visit(renderer);
    auto backend = SdlRenderBackend::createOffscreen(540, 960);
    backend->setClearColor(Color4B(40, 60, 90, 255));
    backend->render(renderer);
    const bool saved = backend->saveScreenshot(argv[3]);
    std::printf("%zu triangles -> %s\n", renderer.getTriangleCount(), argv[3]);
    // The sprite and the backend go before the director and SDL are shut down, so that neither
    // outlives what it was made with.
    sprite->release();
    backend.reset();
    Director::destroyInstance();
    SDL_Quit();
    return saved ? 0 : 1;
}
