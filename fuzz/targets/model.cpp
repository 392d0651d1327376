// 3D models: the reader, then a sprite built from what it read, posed through every clip and
// drawn, the way a battle shows a plane.
#include "FuzzTarget.h"

#include "actions/Animate3D.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "platform/GLView.h"
#include "render/Renderer.h"
#include "scene/Animation3D.h"
#include "scene/ModelReader.h"
#include "scene/Sprite3D.h"
#include "scene/Sprite3DOutline.h"

namespace {

engine::Renderer* s_renderer = nullptr;

void setUp() {
    fuzzing::useBuiltAssets();
    engine::GLView* view = engine::GLView::createWithRect("fuzz", engine::Rect(0, 0, 540, 960));
    view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::SHOW_ALL);
    engine::Director::getInstance()->setOpenGLView(view);
    static engine::Renderer renderer;
    renderer.setViewProjection(engine::Renderer::designFromClip(
        engine::Director::getInstance()->getProjectionMatrix(), engine::Size(1080, 1920)));
    s_renderer = &renderer;
}

void drawOnce(engine::Sprite3D* sprite) {
    s_renderer->clear();
    sprite->visit(*s_renderer);
}

} // namespace

VANTOR_FUZZ_TARGET(model, setUp)(const std::uint8_t* data, std::size_t size) {
    // The game's way in: a file by path, read through the cache.
    const std::string path = fuzzing::scratchFile("fuzz.c3b", data, size);
    engine::ModelReader::clearCache();
    if (engine::Sprite3D* sprite = engine::Sprite3D::create(path)) {
        sprite->setPosition(540, 960);
        sprite->setScale(3);
        sprite->setRotation3D(engine::Vec3(30, 45, 0));
        sprite->addEffect(engine::Sprite3DOutline::create(), 1);
        sprite->setLightColor(engine::Color4F(1, 1, 1, 1));
        drawOnce(sprite);
        const engine::ModelData& model = *sprite->getModel();
        for (const engine::ModelClip& clip : model.clips) {
            engine::Animation3D* animation = engine::Animation3D::create(path, clip.name);
            if (!animation) {
                continue;
            }
            engine::Animate3D* animate = engine::Animate3D::create(animation);
            if (!animate) {
                continue;
            }
            animate->startWithTarget(sprite);
            // Both ends and a time between keys; the pose between is drawn.
            for (float t : {0.0f, 1.0f, 0.37f}) {
                animate->update(t);
            }
            drawOnce(sprite);
        }
        sprite->resetPose();
        drawOnce(sprite);
    }
    s_renderer->clear();
    engine::AutoreleasePool::getInstance().clear();
    engine::ModelReader::clearCache();
}
