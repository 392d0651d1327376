#pragma once

/// What follows the choice of a level, on the map or the task board: the level's story
/// dialogue (DuihuaLayer) over the running screen, then the pre-battle item shop. The caller
/// has set the profile's level type and level first; `level` is the main level, or the side
/// level while the level type is 2. A level without a dialogue goes straight to the item shop.
void openLevelDialogue(int level);
