#pragma once

/// What follows the choice of a level, on the map or the task board: the level's story
/// dialogue, then the pre-battle item shop. `level` is the main level, or the side level while
/// the level type is 2. Until the dialogues exist it opens the item shop straight away on a new
/// holder in the running scene.
void openLevelDialogue(int level);
