#pragma once

#include "support/game/GameHarness.h"

#include "shell/ModalLayer.h"
#include "shell/WindowsLayer.h"
#include "story/GuideLayer.h"
#include "story/XinShouLayer.h"

#include "armature/ArmatureDataManager.h"
#include "core/BackKey.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "scene/TextureCache.h"
#include "ui/Helper.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include <string>

/// Reading the running game the way a player sees it: the screen layer on stage, its widgets
/// by name, taps on a widget's centre. Asynchronous loads are waited for after every frame, so
/// a run takes the same frames whatever the machine.
namespace screenprobe {

/// The layer named `name` directly under the running scene; null during a fade or on another
/// screen.
template <class T> T* screen(const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<T*>(scene->getChildByName(name)) : nullptr;
}

/// The first widget named `name` anywhere in the running scene (pop-ups included).
inline engine::ui::Widget* widget(const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? engine::ui::Helper::seekWidgetByName(scene, name) : nullptr;
}

/// The text of the text widget `name`; "<none>" when there is no such widget.
inline std::string text(const std::string& name) {
    auto* label = dynamic_cast<engine::ui::Text*>(widget(name));
    return label ? label->getString() : "<none>";
}

/// One frame, then every load asked for meanwhile is decoded (its callback comes next frame).
inline void stepFrame(GameLaunch& game) {
    game.harness.stepFrames(1);
    if (auto* armatures = engine::ArmatureDataManager::getExistingInstance()) {
        armatures->waitForAsyncLoads();
    }
    engine::TextureCache::getInstance()->waitForAsyncLoads();
}

/// Steps until `done()` or `maxFrames` frames; true when `done()` held.
template <class Done> bool stepUntil(GameLaunch& game, int maxFrames, Done done) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        stepFrame(game);
    }
    return done();
}

/// A tap (began, one frame, ended) on the centre of the widget `name`; false when there is no
/// such widget.
inline bool tap(GameLaunch& game, const std::string& name) {
    engine::ui::Widget* target = widget(name);
    if (!target) {
        return false;
    }
    const engine::Size& size = target->getContentSize();
    game.harness.tap(target->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    return true;
}

/// The message of the message window in front; "<no window>" when the pop-up in front is none
/// or another kind.
inline std::string frontWindowText() {
    auto* window = dynamic_cast<WindowsLayer*>(ModalLayer::topModal());
    if (!window) {
        return "<no window>";
    }
    auto* label = dynamic_cast<engine::ui::Text*>(
        engine::ui::Helper::seekWidgetByName(window->getRoot(), "Label_neirong"));
    return label ? label->getString() : "<no text>";
}

/// Closes the pop-ups in front with the back key, the way a player would, one at a time (each
/// gets `settleFrames` for its fade), at most `most` of them.
inline void closePopups(GameLaunch& game, int settleFrames, int most = 5) {
    for (int i = 0; i < most && ModalLayer::topModal(); ++i) {
        engine::pressBackKey();
        for (int f = 0; f < settleFrames; ++f) {
            stepFrame(game);
        }
    }
}

/// The story dialogue before a level is in front.
inline bool dialogueInFront() {
    ModalLayer* front = ModalLayer::topModal();
    return front && front->getName() == "DuihuaLayer";
}

/// Skips the story dialogue in front with a tap on its Skip button and steps until it is gone
/// (at most `maxFrames`); false when no dialogue was in front or it stayed.
inline bool skipDialogue(GameLaunch& game, int maxFrames = 120) {
    if (!dialogueInFront() || !tap(game, "Button_skip")) {
        return false;
    }
    return stepUntil(game, maxFrames, [] { return !dialogueInFront(); });
}

/// The first node named `name` under `node`, depth first; null when none.
inline engine::Node* findNamed(engine::Node* node, const std::string& name) {
    if (!node) {
        return nullptr;
    }
    if (node->getName() == name) {
        return node;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = findNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

/// The step of the new-player guide on the running scene, its talk or its highlight; 0 when
/// none.
inline int guideStepShown() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* talk = findNamed(scene, XinShouLayer::kName);
    engine::Node* highlight = findNamed(scene, GuideLayer::kName);
    return talk ? talk->getTag() : highlight ? highlight->getTag() : 0;
}

/// The guide's highlight on the running scene; null when none.
inline GuideLayer* guideHighlight() {
    return dynamic_cast<GuideLayer*>(
        findNamed(engine::Director::getInstance()->getRunningScene(), GuideLayer::kName));
}

/// Plays the guide's talk on stage to its end, tapping to hurry it, until its highlight shows
/// (at most `maxFrames`); false when it did not.
inline bool runGuideTalk(GameLaunch& game, int maxFrames = 1200) {
    for (int f = 0; f < maxFrames; ++f) {
        GuideLayer* highlight = guideHighlight();
        if (highlight && highlight->isVisible() &&
            !findNamed(engine::Director::getInstance()->getRunningScene(), XinShouLayer::kName)) {
            return true;
        }
        if (f % 15 == 0) {
            game.harness.tap(engine::Vec2(540, 1200));
        }
        stepFrame(game);
    }
    return false;
}

} // namespace screenprobe
