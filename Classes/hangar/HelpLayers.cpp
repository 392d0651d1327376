/*
 * Builds the two hangar help pages on the modal layer base, which loads the layout, shows the page
 * and closes it. initPage must succeed before the close button works, and DoModal then picks the
 * parent and the fade.
 */
#include "hangar/HelpLayers.h"

#include "shell/LayerZR.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {
constexpr float kFadeSeconds = 0.5f;
} // namespace

bool HelpPageLayer::initPage(const std::string& name, const std::string& layoutFile) {
    if (!initModal(name, layoutFile)) {
        return false;
    }
    setRemoveHolder(true);
    bindButton("Button_close", [this] { Button_close_Callback(); });
    return true;
}

void HelpPageLayer::DoModal() {
    Node* holder = _holder.get();
    // A holder that has died reads as null here, so the page then appears without a fade.
    showModal(holder, holder ? kFadeSeconds : 0);
}

void HelpPageLayer::Button_close_Callback() {
    closeWithClick(kFadeSeconds);
}

JieShaoHelpLayer* JieShaoHelpLayer::create(Node* holder) {
    return createAutoreleased<JieShaoHelpLayer>(holder);
}

bool JieShaoHelpLayer::init() {
    return initPage("JieShaoHelpLayer", kLayoutFile);
}

ShuXingHelpLayer* ShuXingHelpLayer::create(Node* holder) {
    return createAutoreleased<ShuXingHelpLayer>(holder);
}

bool ShuXingHelpLayer::init() {
    if (!initPage("ShuXingHelpLayer", kLayoutFile)) {
        return false;
    }
    addChild(LayerZR::create(), 9999);
    return true;
}
