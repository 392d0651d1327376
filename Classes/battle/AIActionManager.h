#pragma once

#include "base/Ref.h"

namespace engine {
class ActionInterval;
}

/// Hands out the fixed actions of the game: for now the screen shakes that the title screen and
/// the hit and success effects run. The battle adds the missile dive and the hero's exit
/// flight here.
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

private:
    AIActionManager() = default;
    engine::ActionInterval* shake(unsigned int pairs);
};
