#pragma once

#include "base/Math.h"

namespace engine {
class Node;
}
class XinShouLayer;

/// The new-player guide's shared rules. The stage (profile "newuserguideType", 1 to 5) says
/// how far a player has come; 5 and above: the guide is over. The step is the level manager's
/// in-memory number of the step on screen; it chooses the talk file and the pointer.
namespace guide {

constexpr int kStageOver = 5;

/// The stored stage.
int stage();

/// The guide's last part leads to the first wingman: it can be unlocked (enough main levels
/// completed). Until then the steps that lead there are left out.
bool firstWingmanReady();

/// The talk file of guide step `step`; null for a step without one.
const char* talkFile(int step);

/// Opens guide step `step` on `screen`: sets the level manager's step and shows the talk,
/// then the highlight over `rect` (design coordinates). Null when the talk cannot be made
/// (logged); the screen then stays usable.
XinShouLayer* openStep(engine::Node* screen, int step, const engine::Rect& rect);

/// A screen's hook: at guide stage `stage` only, opens `step` over `rect` on `screen`. When
/// the button the step points at cannot be used now (`ready` false: a level not open yet, a
/// plane not owned, a button moved away), the step is left out with a debug line: a highlight
/// over a button that does nothing would leave the player nothing to press. True when the
/// step opened.
bool hook(engine::Node* screen, int stage, int step, const engine::Rect& rect, bool ready = true);

} // namespace guide
