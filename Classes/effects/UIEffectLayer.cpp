/*
 * Shows the boss warning and hands over to the boss wave. DoModal only attaches the layer, and
 * play starts the sounds and the timeline. The timeline's end, or its absence, leads to
 * warningFinished, which sets the battle phase and removes the layer one short delay later.
 */
#include "effects/UIEffectLayer.h"

#include "battle/BattlePhase.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"

#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/GUIReader.h"
#include "ui/Widget.h"

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "UIEffectUIXLayer/UIEffectUIXLayer.json";
// The timeline is played and released under this bare file name, not under the folder path that
// loads the layout.
constexpr const char* kAnimationFile = "UIEffectUIXLayer.json";
constexpr const char* kAnimation = "warn";
constexpr float kRemoveDelay = 0.016f;
constexpr const char* kRemoveKey = "warningEnd";
} // namespace

UIEffectLayer* UIEffectLayer::create(Node* parentLayer) {
    return createAutoreleased<UIEffectLayer>(parentLayer);
}

bool UIEffectLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("UIEffectLayer");
    // The battle turns it back about its origin, which it places on the field's lower-left
    // corner; about the default anchor (the middle) the warning would land off its place.
    setAnchorPoint(Vec2::ZERO);
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile); // logs when missing
    if (_root) {
        addChild(_root);
    }
    return true;
}

void UIEffectLayer::onExit() {
    Layer::onExit();
    ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
}

void UIEffectLayer::DoModal() {
    // An expired pointer means a parent was given and has since died, so nothing is shown. A
    // parent that was never given falls through to the running scene.
    if (_parentLayer.expired()) {
        log("UIEffectLayer: the battle layer is gone; no boss warning");
        return;
    }
    Node* parent = _parentLayer ? _parentLayer.get() : Director::getInstance()->getRunningScene();
    if (parent) {
        parent->addChild(this);
    } else {
        log("UIEffectLayer: no scene to show the boss warning on");
    }
}

void UIEffectLayer::play() {
    SoundManager* sound = SoundManager::sharedSoundManager();
    sound->effect_bossWarning();
    sound->bg_battle_boss_play();
    ui::ActionObject* warn = _root ? ui::ActionManagerEx::getInstance()->playActionByName(
                                         kAnimationFile, kAnimation, [this] { warningFinished(); })
                                   : nullptr;
    if (warn) {
        warn->setLoop(false); // a looping warning would hold the boss back for ever
        return;
    }
    log("UIEffectLayer: no animation %s in %s, the boss comes at once", kAnimation, kLayoutFile);
    warningFinished();
}

void UIEffectLayer::warningFinished() {
    // A second end must not schedule the hand-over again.
    if (_finished) {
        return;
    }
    _finished = true;
    logDebug("UIEffectLayer: boss warning over, the boss wave starts");
    // The delay keeps the layer from being removed inside the animation's own end callback or,
    // without an animation, while play is still running.
    scheduleOnce(
        [this](float) {
            LevelManager::sharedLevelManager()->battlePhase = battle_phase::kBossWave;
            RefPtr<UIEffectLayer> keep(this); // alive until this callback returns
            removeFromParent();
        },
        kRemoveDelay, kRemoveKey);
}
