#include "battle/TransformingBody.h"

#include "base/Log.h"
#include "scene/Animation3D.h"
#include "scene/Sprite3D.h"

using namespace engine;

namespace {
constexpr const char* kLightFile = "caustics.png";
constexpr float kLightStep = 0.01f;

float wrapUnit(float value) {
    return value > 1 ? value - 1 : value;
}
} // namespace

TransformingBody::~TransformingBody() = default;

bool TransformingBody::loadModel(const char* owner, const std::string& modelFile) {
    _model = Sprite3D::create(modelFile);
    if (!_model) {
        log("%s: cannot load \"%s\"", owner, modelFile.c_str());
        return false;
    }
    _model->setScale(1.0f);
    _model->setPosition(0, 0);
    addChild(_model);
    // Turned about its origin, where the model sits at its owner's centre; about the layer's
    // default anchor (the middle of a window-sized box) the model would swing off screen.
    setAnchorPoint(Vec2::ZERO);
    setRotation3D(Vec3(90, 0, 180));
    _animation = Animation3D::create(modelFile); // logged when the file has no clip
    return true;
}

void TransformingBody::lightModel(const std::string& skinFile, const Color4F& colour) {
    if (!skinFile.empty()) {
        _model->setTexture(skinFile); // logs and keeps the file's pictures when missing
    }
    _model->setLightTexture(kLightFile); // logged when missing
    _model->setLightColor(colour);
    _model->setLightOffset(_lightOffset);
    scheduleUpdate();
}

void TransformingBody::moveLight() {
    if (!_model) {
        return;
    }
    // Per frame, like the rest of the battle's looks at 60 frames a second.
    _lightOffset.x = wrapUnit(_lightOffset.x + kLightStep);
    _lightOffset.y = wrapUnit(_lightOffset.y + kLightStep);
    _model->setLightOffset(_lightOffset);
}
