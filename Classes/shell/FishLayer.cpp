/*
 * Builds the title's outlined 3D plane and keeps it moving by two separate per-frame steps. init
 * loads the model, plays its intro clip once and schedules update, which turns the model; draw
 * shifts the light texture before the node is rendered. Both steps count frames, so their speed
 * follows the frame rate.
 */
#include "shell/FishLayer.h"

#include "actions/Animate3D.h"
#include "base/Log.h"
#include "scene/Animation3D.h"
#include "scene/Sprite3D.h"
#include "scene/Sprite3DOutline.h"

#include <cmath>

using namespace engine;

namespace {
constexpr const char* kModelFile = "Planemodel/014.c3b";
constexpr const char* kSkinFile = "Planemodel/hero_yellow.png";
constexpr const char* kLightFile = "caustics.png";
constexpr float kOutlineWidth = 0.02f;
// The title shows the transformation once: the first 8.3 s of the model's clip.
constexpr float kIntroSeconds = 8.3f;
} // namespace

FishLayer* FishLayer::create() {
    return createAutoreleased<FishLayer>();
}

bool FishLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("FishLayer");
    setRotation3D(Vec3(30, 0, 0));
    _model = Sprite3D::create(kModelFile);
    if (!_model) {
        log("FishLayer: no model %s", kModelFile);
        // Leaves before scheduleUpdate, so an empty layer never sways, while draw can still run
        // and needs its own null check.
        return true;
    }
    _model->setPosition(0, 0);
    addChild(_model);

    Sprite3DOutline* outline = Sprite3DOutline::create();
    outline->setOutlineColor(Vec3(1, 1, 1));
    outline->setOutlineWidth(kOutlineWidth);
    _model->addEffect(outline, 1);

    if (Animation3D* animation = Animation3D::create(kModelFile)) {
        _model->runAction(Animate3D::create(animation, 0, kIntroSeconds));
    }

    _model->setTexture(kSkinFile);
    _model->setLightTexture(kLightFile); // logged when missing
    _model->setLightColor(Color4F(1, 1, 0.5f, 1));
    scheduleUpdate();
    return true;
}

void FishLayer::update(float /*dt*/) {
    // Per frame, not per second: the sway is part of the title's look at 60 frames a second.
    _phase += 0.01f;
    if (_model) {
        // The phase starts at pi/2, so the first frame has phase 1.581 and gives about -0.99 on x
        // and -5.69 on y.
        _model->setRotation3D(Vec3(-std::sin(1.1f * _phase), -7.0f * std::sin(0.6f * _phase), 0));
    }
}

void FishLayer::draw(Renderer& renderer, const Mat4& transform) {
    _lightOffset.x += 0.01f;
    _lightOffset.y += 0.01f;
    if (_lightOffset.x > 1) {
        // Subtracting 1 instead of resetting to 0 keeps the remainder: 1.005 becomes 0.005.
        _lightOffset.x -= 1;
    }
    if (_lightOffset.y > 1) {
        _lightOffset.y -= 1;
    }
    if (_model) {
        _model->setLightOffset(_lightOffset);
    }
    Layer::draw(renderer, transform);
}
