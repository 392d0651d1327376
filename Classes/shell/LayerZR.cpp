/*
 * Answers a touch on a menu screen with one reused ring animation and a click sound. init loads
 * the armature and registers the touch listener; onTouchBegan then moves that one armature to the
 * finger and restarts it. A new tap therefore cuts short a ring still playing from the last one.
 */
#include "shell/LayerZR.h"

#include "sound/SoundManager.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"

using namespace engine;

namespace {
constexpr const char* kTapFile = "dianji/dianji.ExportJson";
constexpr float kTapScale = 0.4f;
constexpr float kTapSpeed = 0.8f;
constexpr int kTapZOrder = 999;
} // namespace

LayerZR* LayerZR::create() {
    return createAutoreleased<LayerZR>();
}

bool LayerZR::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("LayerZR");
    if (ArmatureDataManager::getInstance()->addArmatureFileInfo(kTapFile)) {
        // The file has to be registered first, because create finds the armature by its name in
        // the loaded data.
        _tap = Armature::create("dianji");
    }
    if (_tap) {
        _tap->setScale(kTapScale);
        _tap->getAnimation()->setSpeedScale(kTapSpeed);
        addChild(_tap, kTapZOrder);
    } else {
        log("LayerZR: no tap animation from %s", kTapFile);
    }

    // Scene-graph priority puts the layer in front of the screen's widgets (z-order 9999); not
    // swallowing lets the same touch go on to them.
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool LayerZR::onTouchBegan(Touch* touch) {
    if (_tap) {
        // The ring is a child of this layer, so the touch point is converted into the layer's own
        // space.
        _tap->setPosition(convertToNodeSpace(touch->getLocation()));
        _tap->getAnimation()->playWithIndex(0);
    }
    SoundManager::sharedSoundManager()->effect_click_empty_play();
    return true;
}
