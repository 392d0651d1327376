#pragma once

#include <string>

/// `vantor --dump-level FILE`: the level file at `path` as the game reads it (LevelManager's
/// dump: layers in order, placements in play order, enemyTotal), as JSON text in `out`.
/// Returns 0, or 1 with a one-line message in `error` when the file is missing, empty or not
/// JSON (the game would play such a level as an empty one).
int dumpLevelFile(const std::string& path, std::string& out, std::string& error);
