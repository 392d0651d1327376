#include "battle/Plane.h"

#include "base/Log.h"
#include "scene/Sprite3D.h"

#include <cmath>
#include <cstdio>

using namespace engine;

namespace {
const char* const kColourNames[6] = {"blue", "orange", "yellow", "green", "violet", "white"};
constexpr double kBobStep = 0.01;
} // namespace

Plane* Plane::create(int heroId, int colorType) {
    return createAutoreleased<Plane>(heroId, colorType);
}

bool Plane::init() {
    if (!GameEntity::init()) {
        return false;
    }
    _bobPhase = 1.5707963;
    _baseRotation = Vec3(-120, 160, 10);
    if (_heroId < 1 || _heroId > 9 || _colorType < 1 || _colorType > 6) {
        log("Plane: no model for hero %d colour %d", _heroId, _colorType);
        return false;
    }
    const char* colour = kColourNames[_colorType - 1];
    char buffer[64];
    if (_heroId <= 5) {
        std::snprintf(buffer, sizeof buffer, "Planemodel/objhero%02d.c3b", _heroId);
        _modelFile = buffer;
        std::snprintf(buffer, sizeof buffer, "Planemodel/hero_%s.png", colour);
        _textureFile = buffer;
    } else {
        std::snprintf(buffer, sizeof buffer, "Planemodel/fbxfeiji%02d.c3b", _heroId - 5);
        _modelFile = buffer;
        std::snprintf(buffer, sizeof buffer, "Planemodel/fbxfeiji%02d_%s.png", _heroId - 5, colour);
        _textureFile = buffer;
    }
    Sprite3D* model = Sprite3D::create(_modelFile, _textureFile);
    if (!model) {
        log("Plane: cannot load \"%s\" with \"%s\"", _modelFile.c_str(), _textureFile.c_str());
        return false;
    }
    model->setScale(3.3f);
    UseOutlineEffect(model, 0.02f, Color3B::BLACK);
    model->setRotation3D(_baseRotation);
    setRotation3D(_baseRotation);
    _model = model;
    addChild(model);
    scheduleUpdate();
    return true;
}

void Plane::update(float /*dt*/) {
    _bobPhase += kBobStep;
    if (_model) {
        _model->setRotation3D(Vec3(static_cast<float>(-std::sin(1.1 * _bobPhase)),
                                   static_cast<float>(-7.0 * std::sin(0.6 * _bobPhase)), 0));
    }
}
