/*
 * Turns a model number and colour into file names and builds a flying enemy from them.
 * modelFilesFor, loadModel and addEngineFlame are static and keep no state, so Bosses runs the
 * same steps with its own scale. init goes through them in order: names, model, an animated body
 * for model 2, flame, and last the z-order of whichever body ended up in _model. An unknown pair
 * travels on as an empty model name, which makes loadModel and then init fail.
 */
#include "battle/Enemyies.h"

#include "base/Log.h"
#include "battle/DiJi02Layer.h"
#include "render/RenderTypes.h"
#include "scene/ParticleConfig.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite3D.h"

#include <cstdio>

using namespace engine;

namespace {

constexpr const char* kFlameFile = "effect/effect_engine_lizi_chongci.plist";
constexpr float kRadius = 30;
constexpr float kFlameScale = 3;
constexpr int kFlameZ = 10;
constexpr int kModelZ = 11;
constexpr int kTransformingModel = 2;

// Indexed by colour - 1. The two tables differ at colour 2, red for the enemy skins and orange for
// the hero skins, so one cannot stand in for the other.
const char* const kEnemyColours[6] = {"blue", "red", "yellow", "green", "violet", "white"};
const char* const kHeroColours[6] = {"blue", "orange", "yellow", "green", "violet", "white"};

// "01" … "99".
std::string twoDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof(text), "%02d", number);
    return text;
}

} // namespace

Enemyies* Enemyies::create(int modelId, int colorType) {
    return createAutoreleased<Enemyies>(modelId, colorType);
}

bool Enemyies::modelFilesFor(int modelId, int colorType, std::string& modelFile,
                             std::string& textureFile) {
    // Cleared first, so a false return cannot leave names from an earlier call.
    modelFile.clear();
    textureFile.clear();
    const bool colourKnown = colorType >= 1 && colorType <= 6;
    // Tested before the colour, so ids 21 to 23 succeed even with a colour outside 1 to 6; id 22
    // gives "objliaoji02.c3b".
    if (modelId >= 21 && modelId <= 23) {
        // The wingmen wear their one skin whatever the placement's colour.
        const std::string n = twoDigits(modelId - 20);
        modelFile = "Planemodel/liaoji/objliaoji" + n + ".c3b";
        textureFile = "Planemodel/liaoji/liaoji" + n + ".png";
        return true;
    }
    if (!colourKnown) {
        return false;
    }
    const int c = colorType - 1;
    if (modelId >= 1 && modelId <= 6) {
        const std::string n = twoDigits(modelId);
        modelFile = "Planemodel/objdiji" + n + ".c3b";
        textureFile = "Planemodel/diji" + n + "_" + kEnemyColours[c] + ".png";
    } else if (modelId >= 11 && modelId <= 15) {
        // Id 13 in colour 2 gives "objhero03.c3b" with "hero_orange.png": these models share one
        // skin per colour.
        modelFile = "Planemodel/objhero" + twoDigits(modelId - 10) + ".c3b";
        textureFile = std::string("Planemodel/hero_") + kHeroColours[c] + ".png";
    } else if (modelId >= 16 && modelId <= 19) {
        // Id 17 becomes number "02". Ids 7 to 10 and 20 match no branch and end in false.
        const std::string n = twoDigits(modelId - 15);
        modelFile = "Planemodel/fbxfeiji" + n + ".c3b";
        textureFile = "Planemodel/fbxfeiji" + n + "_" + kHeroColours[c] + ".png";
    } else {
        return false;
    }
    return true;
}

ParticleSystem* Enemyies::addEngineFlame(Node* plane, float scale) {
    ParticleSystem* flame = ParticleSystem::create(kFlameFile);
    if (!flame) {
        log("Enemyies: no engine flame \"%s\"; the plane flies without it", kFlameFile);
        return nullptr;
    }
    flame->setScale(scale);
    flame->setBlendFunc(BlendFunc::ADDITIVE_ONE);
    flame->setPositionType(ParticlePositionType::GROUPED);
    flame->setAutoRemoveOnFinish(true);
    // The planes fly down the screen, so their flame trails upwards.
    flame->setRotation(180);
    plane->addChild(flame, kFlameZ);
    return flame;
}

Sprite3D* Enemyies::loadModel(const char* who, int modelId, int colorType,
                              const std::string& modelFile, const std::string& textureFile) {
    if (modelFile.empty()) {
        log("%s: no model %d in colour %d", who, modelId, colorType);
        return nullptr;
    }
    Sprite3D* model = Sprite3D::create(modelFile);
    if (!model) {
        log("%s: cannot load \"%s\"", who, modelFile.c_str());
        return nullptr;
    }
    model->setTexture(textureFile); // a missing skin is logged; the model keeps its own
    return model;
}

void Enemyies::initRes() {
    modelFilesFor(_modelId, _colorType, _modelFile, _textureFile);
}

bool Enemyies::init() {
    if (!AirCraft::init()) {
        return false;
    }
    initRes();
    _alive = true;
    Sprite3D* model =
        Enemyies::loadModel("Enemyies", _modelId, _colorType, _modelFile, _textureFile);
    if (!model) {
        return false;
    }
    model->setScale(1.0f);
    addChild(model);
    model->setRotation3D(Vec3(0, 0, 180));
    _model = model;

    _kind = kEnemyKind;
    _radius = kRadius;
    addHitCircle(Color4F(0, 0, 0.5f, 0.5f));

    if (_modelId == kTransformingModel) {
        if (DiJi02Layer* body = DiJi02Layer::create(_modelFile, _textureFile)) {
            // Runs with a loaded body in hand, so a failed create leaves the plain model in place.
            wearBody(body);
            _transformBody = body;
            body->planeToRobot();
        } else {
            log("Enemyies: model %d keeps its plain body", _modelId);
        }
    }

    addEngineFlame(this, kFlameScale);
    // Has to follow the swap, or the z-order would go to the model that was replaced.
    _model->setLocalZOrder(kModelZ);
    return true;
}
