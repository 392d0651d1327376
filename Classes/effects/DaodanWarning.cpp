/*
 * Turns a placement's grid column into a point on the top edge, plays the warning there once and
 * then passes the same placement on to the running battle. The placement is kept in a member
 * because the launch comes later, through onAnimationEnd, which OneShotEffect::finish calls.
 */
#include "effects/DaodanWarning.h"

#include "battle/GameLayer.h"
#include "storage/LevelManager.h"

#include "base/Log.h"

#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {
constexpr const char* kFile = "effect/effect_daodanCome/effect_daodanCome.ExportJson";
constexpr const char* kArmature = "effect_daodanCome";
constexpr float kScale = 2;
constexpr float kPointsPerColumn = 1080.0f / 128.0f; // 8.4375
constexpr float kTopEdge = 1920;

/// The grid column of a placement; 0 (logged) when the text is not a finite number.
float columnOf(const info_objectsNode& placement) {
    const char* text = placement.x.c_str();
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // The number must fill the whole text: "64" passes and ends up at x = 64 × 8.4375 = 540, while
    // "64a" and "inf" are refused.
    if (end == text || *end != '\0' || !std::isfinite(value)) {
        log("DaodanWarning: missile placement with x \"%s\" (enemyID %s, y %s) shown at 0",
            placement.x.c_str(), placement.enemyID.c_str(), placement.y.c_str());
        return 0;
    }
    return static_cast<float>(value);
}
} // namespace

DaodanWarning* DaodanWarning::create() {
    return createAutoreleased<DaodanWarning>();
}

bool DaodanWarning::init() {
    return initWithSkeleton(kFile, kArmature, kScale);
}

void DaodanWarning::showExplosion(const info_objectsNode& placement) {
    _placement = placement;
    playOnce(Vec2(columnOf(placement) * kPointsPerColumn, kTopEdge), 0);
}

void DaodanWarning::update(float dt) {
    // Checked on each update and ahead of the base update, so a change of the flag already counts
    // in the same frame.
    if (LevelManager::sharedLevelManager()->isPaused) {
        getAnimation()->pause();
    } else {
        getAnimation()->resume();
    }
    OneShotEffect::update(dt);
}

void DaodanWarning::onAnimationEnd() {
    // The battle may be gone by the time the warning ends; the placement is then dropped.
    GameLayer* battle = GameLayer::running();
    if (!battle) {
        log("DaodanWarning: no battle to launch the missile of column %s", _placement.x.c_str());
        return;
    }
    battle->configDaodan(_placement);
}
