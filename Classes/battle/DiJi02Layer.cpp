#include "battle/DiJi02Layer.h"

#include "actions/Animate3D.h"
#include "actions/RepeatForever.h"
#include "base/Log.h"
#include "scene/Animation3D.h"
#include "scene/Sprite3D.h"

using namespace engine;

namespace {
constexpr const char* kLightFile = "caustics.png";
constexpr float kHalfPi = 1.5707963f;
constexpr float kPhaseStep = 0.01f;
// The robot pose sits in the opening half second of the model's clip.
constexpr float kRobotSeconds = 0.5f;
// A pale, half-strength sheen: enough to read as moving light without washing out the skin.
constexpr Color4F kLightColour(1, 1, 1, 0.5f);

float wrapUnit(float value) {
    return value > 1 ? value - 1 : value;
}
} // namespace

DiJi02Layer* DiJi02Layer::create(const std::string& modelFile, const std::string& textureFile) {
    return createAutoreleased<DiJi02Layer>(modelFile, textureFile);
}

DiJi02Layer::~DiJi02Layer() {
    if (_animation) {
        _animation->release();
    }
}

bool DiJi02Layer::init() {
    if (!Layer::init()) {
        return false;
    }
    _wavePhase = kHalfPi;
    _sprite = Sprite3D::create(_modelFile);
    if (!_sprite) {
        log("DiJi02Layer: cannot load \"%s\"", _modelFile.c_str());
        return false;
    }
    if (!_textureFile.empty()) {
        _sprite->setTexture(_textureFile); // logs and keeps the file's pictures when missing
    }
    _sprite->setScale(1.0f);
    _sprite->setPosition(0, 0);
    addChild(_sprite);
    // Turned about its origin, where the model sits at the entity's centre; about the layer's
    // default anchor (the middle of a window-sized box) the model would swing off screen.
    setAnchorPoint(Vec2::ZERO);
    setRotation3D(Vec3(90, 0, 180));

    _animation = Animation3D::create(_modelFile);
    if (_animation) {
        _animation->retain();
    }

    _sprite->setLightTexture(kLightFile); // logged when missing
    _sprite->setLightColor(kLightColour);
    _sprite->setLightOffset(_lightOffset);
    scheduleUpdate();
    return true;
}

void DiJi02Layer::planeToRobot() {
    if (!_sprite || !_animation) {
        return;
    }
    _sprite->stopAllActions();
    Animate3D* segment = Animate3D::create(_animation, 0, kRobotSeconds);
    if (!segment) {
        return;
    }
    RepeatForever* loop = RepeatForever::create(segment);
    loop->setTag(kRobotActionTag);
    _sprite->runAction(loop);
}

void DiJi02Layer::update(float /*dt*/) {
    // Per frame, like the rest of the battle's looks at 60 frames a second.
    _wavePhase += kPhaseStep;
    _lightOffset.x = wrapUnit(_lightOffset.x + kPhaseStep);
    _lightOffset.y = wrapUnit(_lightOffset.y + kPhaseStep);
    if (_sprite) {
        _sprite->setLightOffset(_lightOffset);
    }
}
