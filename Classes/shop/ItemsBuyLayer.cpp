#include "shop/ItemsBuyLayer.h"

#include "sound/SoundManager.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "ItemsBuyUIXLayer/ItemsBuyUIXLayer.json";
constexpr float kFadeSeconds = 0.5f;
} // namespace

ItemsBuyLayer* ItemsBuyLayer::create(Node* holder) {
    return createAutoreleased<ItemsBuyLayer>(holder);
}

bool ItemsBuyLayer::init() {
    if (!initModal("ItemsBuyLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    bindButton("Button_close", [this] { Button_close_Callback(); });
    return true;
}

void ItemsBuyLayer::DoModal() {
    showModal(_holder.get(), kFadeSeconds);
}

void ItemsBuyLayer::Button_close_Callback() {
    if (isClosing()) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    closeModal(kFadeSeconds);
}
