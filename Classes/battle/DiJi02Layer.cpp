#include "battle/DiJi02Layer.h"

#include "actions/Animate3D.h"
#include "actions/RepeatForever.h"
#include "scene/Animation3D.h"
#include "scene/Sprite3D.h"

using namespace engine;

namespace {
constexpr float kHalfPi = 1.5707963f;
constexpr float kPhaseStep = 0.01f;
// The robot pose sits in the opening half second of the model's clip.
constexpr float kRobotSeconds = 0.5f;
// A pale, half-strength sheen: enough to read as moving light without washing out the skin.
constexpr Color4F kLightColour(1, 1, 1, 0.5f);
} // namespace

DiJi02Layer* DiJi02Layer::create(const std::string& modelFile, const std::string& textureFile) {
    return createAutoreleased<DiJi02Layer>(modelFile, textureFile);
}

DiJi02Layer::~DiJi02Layer() = default;

bool DiJi02Layer::init() {
    if (!Layer::init()) {
        return false;
    }
    _wavePhase = kHalfPi;
    if (!loadModel("DiJi02Layer", _modelFile)) {
        return false;
    }
    lightModel(_textureFile, kLightColour);
    return true;
}

void DiJi02Layer::planeToRobot() {
    if (!_model || !_animation) {
        return;
    }
    _model->stopAllActions();
    Animate3D* segment = Animate3D::create(_animation.get(), 0, kRobotSeconds);
    if (!segment) {
        return;
    }
    RepeatForever* loop = RepeatForever::create(segment);
    loop->setTag(kRobotActionTag);
    _model->runAction(loop);
}

void DiJi02Layer::update(float /*dt*/) {
    _wavePhase += kPhaseStep;
    moveLight();
}
