#include "map/LevelDialogue.h"

#include "shell/ModalLayer.h"
#include "shop/ItemsBuyLayer.h"
#include "story/DuihuaLayer.h"

void openLevelDialogue(int) {
    // On the scene itself, so it comes in front of a pop-up it was opened from (the task
    // board); the dialogue reads its file from the profile.
    DuihuaLayer* dialogue = DuihuaLayer::create(nullptr);
    if (!dialogue) {
        openPopup<ItemsBuyLayer>();
        return;
    }
    dialogue->DoModal();
}
