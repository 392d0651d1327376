#pragma once

#include "shop/ShopLaunch.h"

#include "shell/ModalLayer.h"
#include "shell/SceneRegistry.h"
#include "shop/ItemsBuyLayer.h"

#include "scene/Layer.h"
#include "ui/Text.h"

#include <string>

/// The hangar's launch with the item shop opened as the level map opens it.
class ItemShopLaunch : public ShopLaunch {
protected:
    void TearDown() override {
        // A test's own screens go; the game's come back as at start-up.
        SceneRegistry::getInstance().clear();
        registerGameScenes();
    }
    /// The shop as the level map opens it: on a new holder in the running scene.
    void openItemShop() {
        engine::Layer* holder = engine::Layer::create();
        ItemsBuyLayer* shop = ItemsBuyLayer::create(holder);
        ASSERT_NE(shop, nullptr);
        shop->DoModal();
        scene()->addChild(holder, ModalLayer::kZOrder);
        stepFrames(kSettleFrames);
        // In front, unless a guide step opened over it.
        if (screenprobe::guideStepShown() == 0) {
            ASSERT_EQ(front<ItemsBuyLayer>(), shop);
        }
        _shop = shop;
    }
    ItemsBuyLayer* _shop = nullptr; // the one openItemShop opened last
    static int stock(int kind) { return profile()->gConfig_returnWuPinItems(kind)->getValue(); }
    static void setStock(int kind, int count) {
        profile()->gConfig_setWuPinItems(cellOf(count), kind);
    }
    /// The count a row of the shop in front shows.
    static std::string shownCount(int row) {
        auto* label = dynamic_cast<engine::ui::Text*>(
            inFront("Image_list0" + std::to_string(row), "Label_itemNum"));
        return label ? label->getString() : "<none>";
    }
};
