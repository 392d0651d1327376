#pragma once

#include "shell/SaveNotice.h"
#include "support/game/ScreenPixels.h"
#include "support/game/ScreenProbe.h"

#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/Text.h"

#include <string>

namespace screenprobe {

/// The save notice as the player sees it on the running scene.
struct SaveNoticeSeen {
    bool shown = false;
    std::string text;
    engine::Rect onScreen;     // where it is drawn, in design units, origin bottom left
    bool inFrontOfAll = false; // over every other child of the scene
    engine::Node* banner = nullptr;
};

inline SaveNoticeSeen saveNotice() {
    SaveNoticeSeen seen;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* banner = scene ? scene->getChildByName(SaveNotice::kName) : nullptr;
    if (!banner || !banner->isVisible()) {
        return seen;
    }
    seen.shown = true;
    seen.banner = banner;
    auto* label = dynamic_cast<engine::ui::Text*>(findNamed(banner, SaveNotice::kLabelName));
    seen.text = label && label->isVisible() ? label->getString() : "<no label>";
    const engine::Size& size = banner->getContentSize();
    engine::Vec2 low = screenpixels::onScreen(banner);
    engine::Vec2 high = screenpixels::onScreen(banner, engine::Vec2(size.width, size.height));
    seen.onScreen = engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    seen.inFrontOfAll = true;
    for (engine::Node* child : scene->getChildren()) {
        if (child != banner && child->getLocalZOrder() >= banner->getLocalZOrder()) {
            seen.inFrontOfAll = false;
        }
    }
    return seen;
}

} // namespace screenprobe
