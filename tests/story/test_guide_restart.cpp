// A new player who quits at any point of the guide and starts the game again can always go on:
// from the title, following what the guide points at (and the screen's own way forward where it
// points at nothing), the player reaches a battle or the guide's end. Every highlight on the way
// lies over a button that can be pressed.
#include "support/TempDir.h"
#include "support/game/GameHarness.h"
#include "support/game/ScreenProbe.h"

#include "map/MapSelectScene.h"
#include "shell/ModalLayer.h"
#include "storage/LevelManager.h"
#include "storage/level_UIconfig.h"
#include "story/Guide.h"
#include "story/GuideLayer.h"
#include "story/XinShouLayer.h"

#include "base/RefPtr.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/Helper.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

LevelManager* lm() {
    return LevelManager::sharedLevelManager();
}

Node* onStage(const std::string& name) {
    return screenprobe::findNamed(Director::getInstance()->getRunningScene(), name);
}

// The table is refreshed before it is read. Planes count from 1, so plane 4 is entry 3; a number
// outside the table counts as not owned.
bool currentPlaneOwned() {
    lm()->memBinding_hero_UIconfig();
    const int index = lm()->gConfig_getCurrHero() - 1;
    return index >= 0 && index < static_cast<int>(lm()->heroUIconfig.size()) &&
           lm()->heroUIconfig[static_cast<size_t>(index)].owned == 1;
}

// A node is seen only if all its ancestors are visible too. Null gives true, so callers check for
// null first.
bool shown(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

/// The shown, enabled buttons whose screen rectangle holds `point`.
std::vector<std::string> buttonsAt(Node* node, const Vec2& point) {
    std::vector<std::string> found;
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(Node*)> walk = [&](Node* at) {
        auto* button = dynamic_cast<ui::Button*>(at);
        if (button && shown(button) && button->isEnabled()) {
            const Size& size = button->getContentSize();
            // The corners are compared through min and max, so a mirrored button still gives a
            // proper rectangle.
            const Vec2 low = button->convertToWorldSpace(Vec2::ZERO);
            const Vec2 high = button->convertToWorldSpace(Vec2(size.width, size.height));
            if (point.x >= std::min(low.x, high.x) && point.x <= std::max(low.x, high.x) &&
                point.y >= std::min(low.y, high.y) && point.y <= std::max(low.y, high.y)) {
                found.push_back(button->getName());
            }
        }
        // The children are searched even when this node is no match, since a button may sit under
        // anything. Parents come before children in the result.
        for (Node* child : at->getChildren()) {
            walk(child);
        }
    };
    walk(node);
    return found;
}

/// Where a saved player stands when the game is killed.
struct SavedPlayer {
    // Opens the trail in failure messages and is also turned into the test's name, so it must be
    // unique among the cases.
    const char* what;
    int stage;
    int completed;
    int currentPlane = 1;
    bool firstWingman = false;
};

class GuideRestart : public ::testing::TestWithParam<SavedPlayer> {
protected:
    static constexpr int kMostActions = 40;
    static constexpr int kMostFrames = 900;
    static constexpr int kMostTalkTaps = 80;

    void SetUp() override {
        {
            // The first game lives only in this block. It writes the saved state and is destroyed
            // at the brace, and the second launch starts from the same folder, as after a restart.
            GameLaunch first(writable.path());
            ASSERT_TRUE(first.launch());
            const SavedPlayer& saved = GetParam();
            lm()->gConfig_setNewuserguideType(saved.stage);
            lm()->gConfig_setComplateLevel(saved.completed);
            lm()->gConfig_setCurrHero(saved.currentPlane);
            lm()->gConfig_setLiaoji_Lock(0, saved.firstWingman ? 1 : 0);
        } // killed here
        game = std::make_unique<GameLaunch>(writable.path());
        ASSERT_TRUE(game->launch());
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            screenprobe::stepFrame(*game);
        }
    }
    void tapAt(const Vec2& point) {
        game->harness.tap(point);
        step(1);
    }
    bool tapNamed(const std::string& name) {
        const bool tapped = screenprobe::tap(*game, name);
        step(1);
        return tapped;
    }
    /// A tap on the widget `name` inside `root`; false when there is none.
    bool tapIn(Node* root, const std::string& name) {
        // A widget hidden by itself or by a parent counts as missing, which lets act try one
        // button and then another.
        auto* widget = dynamic_cast<ui::Widget*>(ui::Helper::seekWidgetByName(root, name));
        if (!widget || !shown(widget)) {
            return false;
        }
        const Size& size = widget->getContentSize();
        tapAt(widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        return true;
    }
    /// A scene change finishes and the new screen settles.
    void settle() { step(45); }

    static std::string screen() {
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene) {
            return "<none>";
        }
        // The screen goes by the name of the first named child of the running scene.
        for (Node* child : scene->getChildren()) {
            if (!child->getName().empty()) {
                return child->getName();
            }
        }
        return "<unnamed>";
    }

    /// One thing the player does; false when there is nothing left to do (a battle is on).
    bool act(std::string& trail) {
        // The checks run from what takes the input first to what lies beneath: highlight, talk,
        // dialogue, then battle or guide over, then a modal layer, and last the screen's own
        // buttons. Moving one changes what the player would press.
        if (auto* guide = dynamic_cast<GuideLayer*>(onStage(GuideLayer::kName));
            guide && shown(guide)) {
            const Rect& r = guide->getRect();
            const Vec2 centre(r.getMidX(), r.getMidY());
            const std::vector<std::string> below =
                buttonsAt(Director::getInstance()->getRunningScene(), centre);
            if (below.empty()) {
                ADD_FAILURE() << trail << ": the highlight of step " << guide->getTag()
                              << " lies over no button that can be pressed";
                return false;
            }
            trail += " highlight" + std::to_string(guide->getTag()) + "(" + below[0] + ")";
            // Holds a reference so that the highlight can still be asked for its parent after the
            // tap; without it the node might be destroyed on removal.
            RefPtr<Node> tapped(guide);
            tapAt(centre);
            // A null parent means the highlight was taken out of the scene by the tap.
            EXPECT_EQ(tapped->getParent(), nullptr) << trail << ": the step did not end";
            settle();
            return true;
        }
        if (onStage(XinShouLayer::kName)) {
            // Hurry the talk along, as an impatient player does, until its highlight shows.
            for (int i = 0; i < kMostTalkTaps && onStage(XinShouLayer::kName); ++i) {
                auto* guide = dynamic_cast<GuideLayer*>(onStage(GuideLayer::kName));
                if (guide && shown(guide)) {
                    break;
                }
                tapAt(Vec2(540, 1200));
                step(15);
            }
            // Returns true even if the talk ended without a highlight; the next call looks at the
            // screen afresh and decides.
            return true;
        }
        if (onStage("DuihuaLayer")) {
            trail += " dialogue";
            EXPECT_TRUE(tapNamed("Button_skip")) << trail;
            settle();
            return true;
        }
        const std::string at = screen();
        if (at == "GameScene") {
            trail += " battle";
            return false;
        }
        // Comes after the battle check, so a running battle ends the walk whatever the stage.
        if (guide::stage() >= guide::kStageOver) {
            trail += " over";
            return false;
        }
        if (ModalLayer* front = ModalLayer::topModal()) {
            if (front->getName() == "ItemsBuyLayer") {
                trail += " start";
                EXPECT_TRUE(tapIn(front, "Button_start")) << trail;
            } else {
                // A notice (a wingman deployed, a refusal): read and closed.
                trail += " " + front->getName();
                // The close button is tried only when there is no visible OK button, so at most
                // one of them is tapped.
                EXPECT_TRUE(tapIn(front, "Button_ok") || tapIn(front, "Button_close")) << trail;
            }
            settle();
            return true;
        }
        trail += " " + at;
        // One step of the carousel per call; the next call checks again whether the plane is
        // owned. The 70 frames outlast the 1.1 s lock, which is 66 frames at 60 a second.
        if (at == "PlaneConfigScene" && !currentPlaneOwned()) {
            // Back along the carousel to a plane of one's own (each step locks it for 1.1 s).
            EXPECT_TRUE(tapNamed("Button_left")) << trail;
            step(70);
            return true;
        }
        if (at == "MainScene" || at == "PlaneConfigScene") {
            EXPECT_TRUE(tapNamed("Button_start")) << trail;
        } else if (at == "MapSelectScene") {
            // Nothing pointed at: the next level to play.
            const int next = std::min(lm()->gConfig_getComplateLevel() + 1, 60);
            Node* button = ui::Helper::seekWidgetByTag(Director::getInstance()->getRunningScene(),
                                                       MapSelectScene::kLevelTagBase + next);
            if (!button) {
                ADD_FAILURE() << trail << ": no button for level " << next;
                return false;
            }
            const Size& size = button->getContentSize();
            tapAt(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        } else if (at == "PlaneConfigLiaoJiScene" || at == "PlaneConfigZhanjiScene") {
            EXPECT_TRUE(tapNamed("Button_back")) << trail;
        } else {
            // An unknown screen is a failure, not an end: the walk may stop quietly only at a
            // battle or when the guide is over.
            ADD_FAILURE() << trail << ": no way on from " << at;
            return false;
        }
        settle();
        return true;
    }

    // Declared before the game so that it is destroyed after it; the game's folder lasts as long
    // as the game.
    testsupport::TempDir writable;
    std::unique_ptr<GameLaunch> game;
};

TEST_P(GuideRestart, FromTheTitleThePlayerAlwaysGoesOn) {
    ASSERT_TRUE(screenprobe::stepUntil(*game, kMostFrames, [] { return screen() == "MainScene"; }));
    std::string trail = GetParam().what;
    int actions = 0;
    while (act(trail)) {
        // Each pass is one action. A player sent back and forth between screens would never stop,
        // so the fortieth action fails with the trail walked so far.
        ASSERT_LT(++actions, kMostActions) << "going round in circles: " << trail;
        // Failures recorded inside act do not stop it, so the walk ends here at the first one and
        // later messages do not bury it.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_TRUE(screen() == "GameScene" || guide::stage() >= guide::kStageOver) << trail;
}

// Each case pairs a guide stage with a number of completed levels, including pairs where the two
// are out of step, such as stage 4 with only two levels.
INSTANTIATE_TEST_SUITE_P(
    EveryStage, GuideRestart,
    ::testing::Values(SavedPlayer{"stage 1, nothing played", 1, 0},
                      SavedPlayer{"stage 1, a plane not owned browsed last", 1, 0, 4},
                      SavedPlayer{"stage 2, level 1 won", 2, 1},
                      SavedPlayer{"stage 2, level 2 won, bay not seen", 2, 2},
                      SavedPlayer{"stage 3, upgrade bay seen after level 1", 3, 1},
                      SavedPlayer{"stage 3, level 2 won", 3, 2},
                      SavedPlayer{"stage 4, level 3 won", 4, 3},
                      SavedPlayer{"stage 4, too few levels for the wingman", 4, 2},
                      SavedPlayer{"stage 4, first wingman unlocked already", 4, 3, 1, true}),
    [](const ::testing::TestParamInfo<SavedPlayer>& info) {
        // Letters and digits are kept and each run of other characters becomes one underscore:
        // "stage 1, nothing played" gives stage_1_nothing_played.
        std::string name;
        for (const char* c = info.param.what; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += *c;
            } else if (!name.empty() && name.back() != '_') {
                name += '_';
            }
        }
        return name;
    });

} // namespace
