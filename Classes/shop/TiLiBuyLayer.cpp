#include "shop/TiLiBuyLayer.h"

#include "sound/SoundManager.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "TiLiBuyUIXLayer/TiLiBuyUIXLayer.json";
constexpr float kFadeSeconds = 0.5f;
} // namespace

TiLiBuyLayer* TiLiBuyLayer::create(Node* holder) {
    return createAutoreleased<TiLiBuyLayer>(holder);
}

bool TiLiBuyLayer::init() {
    if (!initModal("TiLiBuyLayer", kLayoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    bindButton("Button_close", [this] { Button_close_Callback(); });
    return true;
}

void TiLiBuyLayer::DoModal() {
    showModal(_holder.get(), kFadeSeconds);
}

void TiLiBuyLayer::Button_close_Callback() {
    if (isClosing()) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    closeModal(kFadeSeconds);
}
