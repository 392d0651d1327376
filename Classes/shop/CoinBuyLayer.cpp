#include "shop/CoinBuyLayer.h"

#include "sound/SoundManager.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "CoinBuyUIXLayer/CoinBuyUIXLayer.json";
constexpr float kFadeSeconds = 0.5f;
} // namespace

CoinBuyLayer* CoinBuyLayer::create(Node* holder) {
    return createAutoreleased<CoinBuyLayer>(holder);
}

bool CoinBuyLayer::init() {
    if (!initModal("CoinBuyLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    bindButton("Button_close", [this] { Button_close_Callback(); });
    return true;
}

void CoinBuyLayer::DoModal() {
    showModal(_holder.get(), kFadeSeconds);
}

void CoinBuyLayer::Button_close_Callback() {
    if (isClosing()) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    closeModal(kFadeSeconds);
}
