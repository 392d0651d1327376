#include "shell/SaveNotice.h"

#include "shell/StringHelper.h"
#include "vocabulary/Notifications.h"
#include "vocabulary/TextKeys.h"

#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "core/Scheduler.h"
#include "scene/Scene.h"
#include "ui/Layout.h"
#include "ui/Text.h"

#include <limits>

using namespace engine;

namespace {

constexpr float kBannerHeight = 140;
constexpr float kTopMargin = 120; // below the status bar of a phone
constexpr float kFontSize = 44;

struct State {
    float clock = 0;
    bool everShown = false;
    float shownAt = 0;
    bool waiting = false; // a failure not shown yet
};
// Also the observer's and the update's identity.
State state;

ui::Widget* makeBanner() {
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    ui::Layout* banner = ui::Layout::create();
    banner->setName(SaveNotice::kName);
    banner->setContentSize(Size(visible.width, kBannerHeight));
    banner->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    banner->setBackGroundColor(Color3B(120, 20, 20));
    banner->setBackGroundColorOpacity(220);
    banner->setAnchorPoint(Vec2(0, 1));
    banner->setPosition(Vec2(origin.x, origin.y + visible.height - kTopMargin));

    ui::Text* text =
        ui::Text::create(StringHelper::getInstance()->getString(text_key::kNotSave), "", kFontSize);
    text->setName(SaveNotice::kLabelName);
    text->setTextAreaSize(Size(visible.width - 40, kBannerHeight));
    text->setTextHorizontalAlignment(TextHAlignment::CENTER);
    text->setTextVerticalAlignment(TextVAlignment::CENTER);
    text->setAnchorPoint(Vec2(0.5f, 0.5f));
    text->setPosition(Vec2(visible.width / 2, kBannerHeight / 2));
    banner->addChild(text);
    return banner;
}

// Runs every frame: a failure is only noted when it is reported (inside a store call, maybe
// in a scene's onEnter); the scene graph changes here.
void update(float dt) {
    state.clock += dt;
    if (state.waiting &&
        (!state.everShown || state.clock - state.shownAt >= SaveNotice::kRepeatSeconds)) {
        state.everShown = true;
        state.shownAt = state.clock;
        state.waiting = false;
    }
    const bool showing = state.everShown && state.clock - state.shownAt < SaveNotice::kShownSeconds;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return;
    }
    // Looked up each frame: a scene change takes the banner with the old scene.
    Node* banner = scene->getChildByName(SaveNotice::kName);
    if (showing && !banner) {
        scene->addChild(makeBanner(), std::numeric_limits<int>::max());
    } else if (!showing && banner) {
        banner->removeFromParent();
    }
}

} // namespace

namespace SaveNotice {

void install() {
    state = State();
    NotificationCenter* center = NotificationCenter::getInstance();
    center->removeAllObservers(&state);
    center->addObserver(&state, kGameSaveFailed, [](Ref*) { state.waiting = true; });
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->unscheduleUpdate(&state);
    scheduler->scheduleUpdate(&state, 0, false, [](float dt) { update(dt); });
}

} // namespace SaveNotice
