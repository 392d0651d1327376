#pragma once

/// The notice that the game could not save: a short banner near the top of whatever screen
/// runs, over everything. It pauses nothing and takes no tap, so a battle goes on under it.
/// Shown for kShownSeconds of game time; while failures go on, at most once every
/// kRepeatSeconds (a failure in between is shown when that time is up).
namespace SaveNotice {
/// The banner on the running scene, and its text.
constexpr char kName[] = "SaveNotice";
constexpr char kLabelName[] = "Label_notsave";
constexpr float kShownSeconds = 3;
constexpr float kRepeatSeconds = 6;
/// Listens for failed saves and keeps the banner on stage; the start-up calls it once per run.
void install();
} // namespace SaveNotice
