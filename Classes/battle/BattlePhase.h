#pragma once

// The values of the level manager's `battlePhase` (an int), read once a frame by the battle
// layer's timeline. The numbers are the stored meaning; 2, 5, 7 and 8 are unused and the
// timeline does nothing in them.
namespace battle_phase {

constexpr int kIdle = 0;           // after a one-shot phase, or a battle that cannot start
constexpr int kNextWave = 1;       // start the next wave
constexpr int kEnemyWave = 3;      // bring in the wave's enemies, then wait for them to go
constexpr int kBossWave = 4;       // the same for bosses; set when the boss warning ends
constexpr int kBossWarningDue = 6; // show the boss warning
constexpr int kVictoryDue = 9;     // after the last wave
constexpr int kDefeatDue = 10;     // the revive was declined

} // namespace battle_phase
