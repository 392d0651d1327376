#include "map/LevelDialogue.h"

#include "shell/ModalLayer.h"
#include "shop/ItemsBuyLayer.h"

void openLevelDialogue(int) {
    openPopup<ItemsBuyLayer>();
}
