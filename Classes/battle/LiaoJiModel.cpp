/*
 * Shows one wingman's model, chosen by index, and wobbles it as frames pass. init tilts both this
 * node and the child model, but the first update overwrites the model's own tilt; from then on the
 * node carries the base tilt and the model just the wobble.
 */
#include "battle/LiaoJiModel.h"

#include "battle/Enemyies.h"

#include "base/Log.h"
#include "scene/Sprite3D.h"

#include <cmath>

using namespace engine;

namespace {
constexpr double kBobStep = 0.01;
constexpr float kModelScale = 3.0f;
constexpr int kFirstWingmanModel = 21; // enemy models 21 … 23 are the wingmen
} // namespace

bool LiaoJiModel::init() {
    if (!GameEntity::init()) {
        return false;
    }
    _bobPhase = 1.5707963;
    _baseRotation = Vec3(-105, 160, 10);
    setRotation3D(_baseRotation);
    scheduleUpdate();

    // Returning true keeps the node usable without a model; update tests _model for this case.
    if (_index < 0 || _index > 2) {
        log("LiaoJiModel: no wingman %d; nothing is shown", _index);
        return true;
    }
    // Index 2 gives model 23; the colour is 1 for each wingman.
    Enemyies::modelFilesFor(kFirstWingmanModel + _index, 1, _modelFile, _textureFile);
    Sprite3D* model = Sprite3D::create(_modelFile, _textureFile);
    if (!model) {
        // The bay still works around an empty place.
        log("LiaoJiModel: cannot load \"%s\" with \"%s\"", _modelFile.c_str(),
            _textureFile.c_str());
        return true;
    }
    model->setScale(kModelScale);
    UseOutlineEffect(model, 0.02f, Color3B::BLACK);
    model->setRotation3D(_baseRotation);
    _model = model;
    addChild(model);
    return true;
}

void LiaoJiModel::update(float /*dt*/) {
    _bobPhase += kBobStep;
    if (_model) {
        _model->setRotation3D(Vec3(static_cast<float>(-std::sin(1.1 * _bobPhase)),
                                   static_cast<float>(-7.0 * std::sin(0.6 * _bobPhase)), 0));
    }
}
