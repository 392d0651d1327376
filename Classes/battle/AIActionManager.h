#pragma once

#include "base/Ref.h"

namespace engine {
class ActionInterval;
}

/// Hands out the fixed actions of the game: the screen shakes that the title screen and the hit
/// and success effects run, the missile dive and the hero's exit flight. Every call builds a
/// new action; the manager keeps no state.
class AIActionManager : public engine::Ref {
public:
    /// Created on first use, kept for the life of the process.
    static AIActionManager* sharedAIActionManager();
    bool init() { return true; }

    /// Short shake (0.08 s): a 0.02 s move by (d, d) and back, twice; d is 15 or -15 points at
    /// random. The shaken node ends exactly where it started.
    engine::ActionInterval* pingmuHuangDong();
    /// Long shake of the title screen: the same move and its way back fourteen times (0.56 s).
    engine::ActionInterval* pingmuHuangDong_menu();
    /// Missile dive: down 2500 points in 1 s while spinning about the long axis at 720 degrees
    /// per second for 10 s. The argument is not used.
    engine::ActionInterval* returnAction_DaoDan(int unused);
    /// The hero's exit at victory (3.6 s): a short dip, then off the top to (0, 2400) with a
    /// random roll of 0 … 60 degrees.
    engine::ActionInterval* playerWinAction();

private:
    AIActionManager() = default;
    engine::ActionInterval* shake(unsigned int pairs);
};
