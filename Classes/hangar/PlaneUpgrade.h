#pragma once

#include "base/Math.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}
class Player;
struct hero_properties;
struct hero_xunzhang;

/// What the level-up and star-up screens read from the profile, each held to its table's range
/// (a value outside it is logged and the nearest valid one used), and their preview plane.
namespace plane_upgrade {

constexpr int kPlaneCount = 9;
constexpr int kMaxLevel = 50;
constexpr int kMaxStars = 5;
constexpr int kColourCount = 6;
constexpr int kMaterialCount = 4;
/// The level-up price per level.
constexpr int kCoinsPerLevel = 100;
/// The star-up price in crystals.
constexpr int kStarUpCrystals = 100;

/// "currentHero", 1 … 9.
int currentPlane();
/// The level of `plane`, 1 … 50.
int planeLevel(int plane);
/// The star grade of `plane`, 0 … 5.
int starGrade(int plane);
/// "planeColorType", 1 … 6.
int colourType();
/// Materials 1 … 4 owned (never below 0).
int materialsOwned(int material);

/// Row (level - 1) of the hero property table, or (grade - 1) of a medal table, the nearest row
/// when outside it (logged); null for an empty table.
const hero_properties* propertyRow(int level);
const hero_xunzhang* medalRow(int track, int grade);

/// The preview of `plane` in the profile's colour: a `Player` that takes no steering, added to
/// `parent` at z-order 5 at `position`, scaled, rocking its heading forever. Null (logged) when
/// the model does not load; the screen goes on without it.
Player* addPreview(engine::Node* parent, int plane, const engine::Vec2& position, float scale);

/// The star images `names` inside `frame`: the first `count` at opacity 255, the rest at 0.
void showStars(engine::Node* frame, const std::vector<std::string>& names, int count);

} // namespace plane_upgrade
