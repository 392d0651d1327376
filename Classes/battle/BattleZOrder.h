#pragma once

// Z-orders of the battle layer's children, bottom to top. The overlay's bars and buttons stay
// under the hero; banners and warnings go over everything on the field.
namespace battle_z {

constexpr int kBackground = 0; // the far and near background strips
constexpr int kBullet = 1;
constexpr int kDash = 8;     // the dash aura, under the other auras
constexpr int kAura = 9;     // fire-power and shield auras
constexpr int kOverlay = 10; // the control layout: bars, counters, buttons
constexpr int kTrail = 10;   // the hero's engine trail
constexpr int kHero = 11;
constexpr int kWingman = 11;
constexpr int kFreeShield = 12; // the shield of a revive or a victory fly-out
constexpr int kItem = 13;       // pick-ups
constexpr int kBanner = 20;     // the banner layer (GameLayer::getBannerLayer)
constexpr int kHitMark = 9999;  // a bullet's hit mark, over all

} // namespace battle_z
