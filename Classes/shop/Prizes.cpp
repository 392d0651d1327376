/*
 * Turns a prize kind and an amount into additions to the profile. grant first rejects what isKnown
 * does not accept, so a bad request changes nothing, then picks the matching stock or currency.
 */
#include "shop/Prizes.h"

#include "storage/LevelManager.h"
#include "storage/StockKinds.h"

#include "base/Log.h"

namespace prize {

namespace {
bool isItem(int kind) {
    return kind >= stock_kind::kFirstItem && kind <= stock_kind::kLastItem;
}
bool isMaterial(int kind) {
    return kind >= stock_kind::kFirstMaterial && kind <= stock_kind::kLastMaterial;
}
} // namespace

// Kinds 101 to 105 are tested as one range, so a new kind must continue it without gaps.
bool isKnown(int kind) {
    return isItem(kind) || isMaterial(kind) || (kind >= kCrystals && kind <= kMaterialGiftBox);
}

bool grant(int kind, int amount) {
    if (!isKnown(kind) || amount < 1) {
        engine::log("prize: no prize of kind %d and amount %d; nothing granted", kind, amount);
        return false;
    }
    LevelManager* profile = LevelManager::sharedLevelManager();
    if (isItem(kind) || isMaterial(kind)) {
        profile->gConfig_addWuPinItems(amount, kind);
    } else if (kind == kCrystals) {
        profile->gConfig_addCrystal(amount);
    } else if (kind == kStamina) {
        profile->gConfig_addTiLi(amount);
    } else if (kind == kCoins) {
        profile->gConfig_addCoin(amount);
    } else if (kind == kItemGiftBox) {
        // An amount of 2 adds two of each of the five items, ten in all.
        for (int item = stock_kind::kFirstItem; item <= stock_kind::kLastItem; ++item) {
            profile->gConfig_addWuPinItems(amount, item);
        }
    } else {
        // The last branch takes every known kind not handled above; a new kind needs its own
        // branch before it.
        for (int material = stock_kind::kFirstMaterial; material <= stock_kind::kLastMaterial;
             ++material) {
            profile->gConfig_addWuPinItems(amount, material);
        }
    }
    return true;
}

} // namespace prize
