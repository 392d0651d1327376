/*
 * Moves battle entities along their heading and changes what they show: the outline of a 3D model,
 * the body they wear and a debug dot. Position and rotation live in the node itself, so forward()
 * keeps no state of its own.
 */
#include "battle/GameEntity.h"

#include "storage/LevelManager.h"

#include "scene/DrawNode.h"

#include "scene/Sprite3D.h"
#include "scene/Sprite3DOutline.h"

#include <cmath>

using namespace engine;

namespace {
constexpr float kDegToRad = kPi / 180.0f;
} // namespace

GameEntity::~GameEntity() = default;

void GameEntity::forward(float distance) {
    float a = getRotation() * kDegToRad;
    setPosition(getPosition() + Vec2(std::sin(a) * distance, std::cos(a) * distance));
}

// From rotation 0, forward(10, 90) sets the rotation to -90 and moves 10 points to the left.
void GameEntity::forward(float distance, float turn) {
    setRotation(getRotation() - turn);
    forward(distance);
}

void GameEntity::UseOutlineEffect(Sprite3D* sprite, float width, const Color3B& colour) {
    if (!sprite) {
        return;
    }
    Vec3 rgb(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f);
    // Looks for an outline first, so repeated calls recolour one effect instead of stacking
    // several.
    for (std::size_t i = 0; i < sprite->getEffectCount(); ++i) {
        if (auto* outline = dynamic_cast<Sprite3DOutline*>(sprite->getEffect(i))) {
            outline->setOutlineColor(rgb);
            outline->setOutlineWidth(width);
            return;
        }
    }
    Sprite3DOutline* outline = Sprite3DOutline::create();
    if (!outline) {
        return;
    }
    outline->setOutlineColor(rgb);
    outline->setOutlineWidth(width);
    sprite->addEffect(outline, 1);
}

void GameEntity::wearBody(Node* body) {
    body->setPosition(0, 0);
    addChild(body);
    // _model still names the old body here; assigning it earlier would remove the new one.
    removeChild(_model);
    _model = body;
}

void GameEntity::addHitCircle(const engine::Color4F& colour) {
    if (!LevelManager::sharedLevelManager()->showHitCircles) {
        return;
    }
    engine::DrawNode* dot = engine::DrawNode::create();
    dot->drawDot(engine::Vec2(0, 0), _radius, colour);
    addChild(dot);
}
