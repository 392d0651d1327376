/*
 * Loads a hero model for display and wobbles it by a fixed phase step per update. init checks the
 * ids before asking for file names and schedules updates last, so a refused plane is not
 * scheduled. The node keeps the base tilt set there, while update replaces the child model's
 * rotation with the wobble alone.
 */
#include "battle/Plane.h"

#include "battle/Enemyies.h"

#include "base/Log.h"
#include "scene/Sprite3D.h"

#include <cmath>

using namespace engine;

namespace {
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
    // The same files as the hero plane: enemy models 11 … 19 with the hero colours.
    Enemyies::modelFilesFor(_heroId + 10, _colorType, _modelFile, _textureFile);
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
        // Swings within 1 degree about x and 7 about y; at 0.01 per frame a full swing takes about
        // 571 and 1047 frames.
        _model->setRotation3D(Vec3(static_cast<float>(-std::sin(1.1 * _bobPhase)),
                                   static_cast<float>(-7.0 * std::sin(0.6 * _bobPhase)), 0));
    }
}
