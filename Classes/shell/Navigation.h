#pragma once

#include <string>

/// The names the screens are registered under in SceneRegistry: their class names. Callers
/// name a screen by these, never by a fresh literal, so a rename is one line here and one in
/// GameScenes.cpp.
namespace scenes {
constexpr const char* kLoading = "ShanPingLayer";
constexpr const char* kTitle = "MainScene";
constexpr const char* kHangar = "PlaneConfigScene";
constexpr const char* kMap = "MapSelectScene";
/// The hangar's upgrade screens and bays.
constexpr const char* kFighterBay = "PlaneConfigZhanjiScene";
constexpr const char* kStarUp = "PlaneConfigShengXingScene";
constexpr const char* kColours = "PlaneConfigHuanFuScene";
constexpr const char* kWingmanBay = "PlaneConfigLiaoJiScene";
constexpr const char* kBarrageBay = "PlaneConfigDanMuScene";
constexpr const char* kArmourBay = "PlaneConfigHuJiaScene";
constexpr const char* kBattle = "GameScene";
constexpr const char* kVictory = "GameWinScene";
constexpr const char* kDefeat = "GameLoseScene";
} // namespace scenes

/// Every change of scene: fade length in seconds.
constexpr float kSceneFadeSeconds = 0.5f;

/// Replaces the running scene with a new scene of the screen `name` (built through
/// SceneRegistry) through the fade of kSceneFadeSeconds; the change takes effect at the next
/// frame. An unknown name or a screen that does not build is logged by the registry, and the
/// running scene stays: false then. Main thread only.
bool navigateTo(const std::string& name);
