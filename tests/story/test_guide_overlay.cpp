/*
 * Plays guide steps in a launched game, first over the hangar and then in a battle, and checks
 * what is drawn and which input gets through. A test opens a step with guide::openStep, lets
 * runTalk step frames until the talk is gone, and then examines or presses the highlight that is
 * left. Talk and highlight are looked up by name in the running scene at each use, so a null
 * result is how the tests see that one has gone. The fixtures set the stage to guide::kStageOver
 * before entering a screen, so that the step under test is the one the test opened. The picture
 * checks need the highlight on stage, so they run after the talk has ended.
 */
#include "support/LogCapture.h"
#include "support/game/BattleWorld.h"
#include "support/game/ScreenPixels.h"
#include "support/game/ScreenProbe.h"
#include "support/game/TitleLaunch.h"

#include "battle/GameLayer.h"
#include "hangar/PlaneConfigScene.h"
#include "shell/ModalLayer.h"
#include "shell/Navigation.h"
#include "skills/SkillButtonBase.h"
#include "storage/EncryptValueInt.h"
#include "storage/LevelManager.h"
#include "story/Guide.h"
#include "story/GuideLayer.h"
#include "story/XinShouLayer.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "core/BackKey.h"
#include "core/Director.h"
#include "core/KeyPress.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "ui/Helper.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Vec2;

constexpr int kFps = 60;
constexpr float kScreenW = 1080;
constexpr float kScreenH = 1920;
const Rect kStartRect(330, 90, 420, 140); // the hangar's start button

engine::Scene* scene() {
    return engine::Director::getInstance()->getRunningScene();
}
// Null without a running scene, without a talk, or if the node of that name has another type.
XinShouLayer* talk() {
    return scene() ? dynamic_cast<XinShouLayer*>(scene()->findDescendantByName(XinShouLayer::kName))
                   : nullptr;
}
GuideLayer* highlight() {
    return scene() ? dynamic_cast<GuideLayer*>(scene()->findDescendantByName(GuideLayer::kName))
                   : nullptr;
}
// The highlight is on stage but hidden while the talk runs, so finding it is not enough; it must
// be visible too.
bool highlightShown() {
    return highlight() && highlight()->isVisible();
}
std::string talkText() {
    return screenprobe::text("Label_content_0");
}

/// The centre of `widget` where the player sees it.
Vec2 screenCentre(const engine::ui::Widget* widget) {
    const engine::Size& size = widget->getContentSize();
    return screenpixels::onScreen(widget, Vec2(size.width / 2, size.height / 2));
}

/// What a talk did, frame by frame, until it went.
struct TalkRun {
    std::vector<int> loops;         // waiting loops begun, per line
    // Stays -1 for a line that never appeared whole; 0 means it was whole in the frame it was
    // first seen.
    std::vector<int> typedFrames;   // frames from a line's first character to its whole text
    int firstLineSteps = 0;         // texts the first line showed while it typed
    // Stays -1 if the highlight was never seen before the talk went.
    int framesShownBeforeGone = -1; // frames from the highlight showing to the talk going
    bool highlightDuringTalk = false;
    // False also when there was no talk to begin with, so callers assert it before they trust the
    // other fields.
    bool ended = false;
};

/// Steps `game` until the talk is gone (at most `maxFrames` loops); with `tapping`, the player
/// taps the talk on every loop (a tap takes a frame of its own).
TalkRun runTalk(GameLaunch& game, bool tapping, int maxFrames = 60 * kFps) {
    TalkRun run;
    XinShouLayer* layer = talk();
    if (!layer) {
        return run;
    }
    // A copy, because the lines are still compared in later loops while the layer itself may go at
    // any step. The talk needs at least one line, as the entries at index 0 are read in the loop.
    const std::vector<info_XinShounode> lines = layer->getLines();
    run.loops.assign(lines.size(), 0);
    run.typedFrames.assign(lines.size(), -1);
    std::vector<int> firstChar(lines.size(), -1);
    std::string lastText;
    // Taken before the first step, so that only a change of state from here on counts as a new
    // waiting loop.
    int state = layer->getTalkState();
    int shownAt = -1;
    for (int i = 0; i < maxFrames; ++i) {
        if (tapping) {
            game.harness.tap(Vec2(540, 1500));
        }
        screenprobe::stepFrame(game);
        // Frames come from the harness and not from the loop counter: with tapping, a loop takes
        // more than one frame, and durations counted in loops would come out too short.
        const int frame = game.harness.framesStepped();
        // Looked up afresh after the step, since the layer may have been removed during it.
        XinShouLayer* now = talk();
        if (!now) {
            run.framesShownBeforeGone = shownAt < 0 ? -1 : frame - shownAt;
            run.ended = true;
            return run;
        }
        const std::string text = talkText();
        for (std::size_t n = 0; n < lines.size(); ++n) {
            // A line can begin only after the one before it was shown whole. Otherwise a later
            // line that opens with the same characters would be marked as begun too early.
            const bool started = n == 0 || run.typedFrames[n - 1] >= 0;
            // The line has begun when the shown text is a prefix of its content. Empty text is
            // ruled out because it is a prefix of everything.
            if (firstChar[n] < 0 && started && !text.empty() &&
                lines[n].content.rfind(text, 0) == 0) {
                firstChar[n] = frame;
            }
            if (run.typedFrames[n] < 0 && firstChar[n] >= 0 && text == lines[n].content) {
                run.typedFrames[n] = frame - firstChar[n];
            }
        }
        // Counts each change of the first line's text while it is incomplete. The whole text falls
        // to the second branch, because typedFrames[0] was set just above: a line of four
        // characters typed singly gives 3 here and 1 there. A line that appears whole at once
        // counts 0.
        if (firstChar[0] >= 0 && run.typedFrames[0] < 0 && text != lastText) {
            ++run.firstLineSteps;
        } else if (run.typedFrames[0] >= 0 && run.firstLineSteps > 0 && text != lastText &&
                   text == lines[0].content) {
            ++run.firstLineSteps; // the whole text, the last step
        }
        lastText = text;
        const int next = now->getTalkState();
        // Counts entries into state 5 and not the frames spent in it; the text on screen at that
        // moment tells which line the loop belongs to.
        if (next == 5 && state != 5) {
            for (std::size_t n = 0; n < lines.size(); ++n) {
                if (text == lines[n].content) {
                    ++run.loops[n];
                }
            }
        }
        state = next;
        // Only the first frame with the highlight visible is kept, as the start for
        // framesShownBeforeGone.
        if (highlightShown() && shownAt < 0) {
            shownAt = frame;
        }
        // Once the highlight is visible the talk must be in state 8; any other state means the two
        // overlapped.
        if (highlightShown() && now->getTalkState() != 8) {
            run.highlightDuringTalk = true;
        }
    }
    // The loops ran out with the talk still there, so ended stays false.
    return run;
}

/// Average brightness of `area` in `shot` (every other pixel).
double brightness(const screenpixels::Shot& shot, const Rect& area) {
    // The three channels are added and not averaged, so results run from 0 to 765. The thresholds
    // of 30 used below are on that scale.
    double sum = 0;
    int count = 0;
    for (float y = area.getMinY() + 1; y < area.getMaxY(); y += 4) {
        for (float x = area.getMinX() + 1; x < area.getMaxX(); x += 4) {
            const engine::Color4B c = shot.atDesign(x, y);
            sum += c.r + c.g + c.b;
            ++count;
        }
    }
    // An area too small to hold a sample gives 0 instead of a division by zero.
    return count ? sum / count : 0;
}

/// Draws the screen with the highlight and without it: outside its rectangle the picture is
/// dimmed to about half (the talk's mask, black at alpha 128), inside it stays as bright.
void expectOnlyTheRectangleBright(GuideLayer* guide) {
    ASSERT_NE(guide, nullptr);
    const Rect r = guide->getRect();
    // The same scene is shot twice with only the highlight switched, so a ratio of the two shots
    // measures the highlight alone. It is left visible for the caller.
    guide->setVisible(false);
    const screenpixels::Shot without = screenpixels::take();
    guide->setVisible(true);
    const screenpixels::Shot with = screenpixels::take();
    ASSERT_FALSE(with.empty());
    // For the start button's rectangle (330, 90, 420, 140) the sides become (0, 0, 1080, 70), (0,
    // 90, 310, 140), (770, 90, 310, 140) and (0, 630, 1080, 1290).
    constexpr float kMargin = 20;
    // The four dark sides, kept clear of the frame's edge and of the pointer above the top.
    const Rect sides[] = {
        Rect(0, 0, kScreenW, r.getMinY() - kMargin),
        Rect(0, r.getMinY(), r.getMinX() - kMargin, r.size.height),
        Rect(r.getMaxX() + kMargin, r.getMinY(), kScreenW - r.getMaxX() - kMargin, r.size.height),
        Rect(0, r.getMaxY() + 400, kScreenW, kScreenH - r.getMaxY() - 400),
    };
    int checked = 0;
    for (const Rect& side : sides) {
        // A rectangle near the screen's edge leaves a side with little or negative size, which has
        // nothing to measure.
        if (side.size.width < 8 || side.size.height < 8) {
            continue;
        }
        const double before = brightness(without, side);
        if (before < 30) {
            continue; // black already: nothing to see dimmed
        }
        ++checked;
        // Black at alpha 128 leaves 1 - 128/255, about 0.498, of the light below it.
        EXPECT_NEAR(brightness(with, side) / before, 0.5, 0.08)
            << "side " << side.origin.x << "," << side.origin.y;
    }
    // Sides may be skipped above, so at least two must really have been measured; otherwise a dark
    // screen would pass unchecked.
    EXPECT_GE(checked, 2);
    // The lower inside of the rectangle (the pointer's ripple sits on its top edge).
    const Rect inside(r.getMinX() + kMargin, r.getMinY() + kMargin, r.size.width - 2 * kMargin,
                      r.size.height / 2 - kMargin);
    // For the start button's rectangle this area is (350, 110, 380, 50).
    const double before = brightness(without, inside);
    // Makes sure there is light to lose, and keeps the division below away from zero.
    ASSERT_GT(before, 30);
    EXPECT_GT(brightness(with, inside) / before, 0.85);
}

/// The four panels, on screen, tile the screen but for the rectangle: their areas add up to
/// the rest and no two overlap.
void expectPanelsTileTheScreen(GuideLayer* guide) {
    ASSERT_NE(guide, nullptr);
    const Rect r = guide->getRect();
    std::vector<Rect> panels;
    for (engine::Node* child : guide->getChildren()) {
        // Picks the panels by type, which passes over the highlight's other children, such as the
        // finger armature.
        if (auto* panel = dynamic_cast<engine::LayerColor*>(child)) {
            const engine::Size& size = panel->getContentSize();
            const Vec2 a = screenpixels::onScreen(panel);
            const Vec2 b = screenpixels::onScreen(panel, Vec2(size.width, size.height));
            // Built from two opposite corners with min and abs, so it holds whichever way the
            // parents' transforms turn the panel.
            panels.emplace_back(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                std::abs(b.y - a.y));
            // The displayed colour is checked, which takes in opacity passed down from parents.
            EXPECT_EQ(panel->getDisplayedColor4B().a, 128);
        }
    }
    ASSERT_EQ(panels.size(), 4u);
    // Clipped to the screen, the panels and the rectangle make the whole screen.
    auto clippedArea = [](const Rect& p) {
        const float w = std::min(p.getMaxX(), kScreenW) - std::max(p.getMinX(), 0.0f);
        const float h = std::min(p.getMaxY(), kScreenH) - std::max(p.getMinY(), 0.0f);
        // Both sides are clamped before multiplying; for a panel fully off screen two negative
        // lengths would otherwise give a positive area.
        return std::max(0.0f, w) * std::max(0.0f, h);
    };
    // The sum starts with the rectangle itself. A gap between the panels makes the total too
    // small, and an overlap counts twice and makes it too large.
    double area = clippedArea(r);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        area += clippedArea(panels[i]);
        // A panel covers the rectangle only if they share more than 0.1 in both directions, so
        // touching edges and rounding do not count.
        EXPECT_FALSE(panels[i].intersectsRect(r) && clippedArea(panels[i]) > 0 &&
                     std::min(panels[i].getMaxX(), r.getMaxX()) -
                             std::max(panels[i].getMinX(), r.getMinX()) >
                         0.1f &&
                     std::min(panels[i].getMaxY(), r.getMaxY()) -
                             std::max(panels[i].getMinY(), r.getMinY()) >
                         0.1f)
            << "panel " << i << " covers the rectangle";
    }
    // The tolerance is 3000 out of 2073600, as much as a strip one point wide along the screen's
    // width and height.
    EXPECT_NEAR(area, kScreenW * kScreenH, 1.0 * (kScreenW + kScreenH));
}

// --- The hangar ------------------------------------------------------------------------------

class GuideOnHangar : public TitleLaunch {
protected:
    void SetUp() override {
        TitleLaunch::SetUp();
        // The hangar's own step stays quiet; these tests open their step themselves.
        LevelManager::sharedLevelManager()->gConfig_setNewuserguideType(guide::kStageOver);
        // Remembered so that the wait below ends on a new scene and not on the one being left.
        engine::Scene* before = scene();
        ASSERT_TRUE(navigateTo(scenes::kHangar));
        ASSERT_TRUE(screenprobe::stepUntil(
            *game, kMaxFrames, [&] { return scene() != before && hangar() != nullptr; }));
        stepFrames(40);
    }
    static PlaneConfigScene* hangar() {
        return screenprobe::screen<PlaneConfigScene>(scenes::kHangar);
    }
    static engine::ui::Widget* hangarWidget(const char* name) {
        return hangar() ? engine::ui::Helper::seekWidgetByName(hangar(), name) : nullptr;
    }
    // Opens step 8 over the start button and steps one frame. The result may be null, so tests
    // assert it first.
    XinShouLayer* openStartStep() {
        XinShouLayer* layer = guide::openStep(hangar(), 8, kStartRect);
        stepFrames(1);
        return layer;
    }
    void tapAt(const Vec2& p) {
        game->harness.tap(p);
        stepFrames(1);
    }
};

struct TalkCase {
    const char* name;
    bool tapping;
    // Expected TalkRun::loops, one entry per line of the talk; the vectors are compared whole, so
    // the count must match too.
    std::vector<int> loops;
};

class GuideTalk : public GuideOnHangar, public ::testing::WithParamInterface<TalkCase> {};

TEST_P(GuideTalk, WaitsFiveLoopsOnceThenOnePerLineAndGoesAFifthOfASecondAfterItsEnd) {
    const TalkCase& c = GetParam();
    XinShouLayer* layer = openStartStep();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTag(), 8);
    EXPECT_EQ(ModalLayer::topModal(), layer);
    // Copied before the run, because the lines are needed after the layer has gone.
    const std::vector<info_XinShounode> lines = layer->getLines();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_NE(highlight(), nullptr);
    EXPECT_FALSE(highlight()->isVisible());
    EXPECT_EQ(highlight()->getTag(), 8);

    const TalkRun run = runTalk(*game, c.tapping);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.loops, c.loops);
    EXPECT_FALSE(run.highlightDuringTalk);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_GE(run.typedFrames[i], 0) << "line " << i << " never shown whole";
    }
    const int firstLength = wordShowLength(lines[0].content);
    if (c.tapping) {
        // A tap while typing shows the whole line at the next tick.
        EXPECT_LE(run.typedFrames[0], 8);
    } else {
        // One character more per 0.1 s tick.
        EXPECT_EQ(run.firstLineSteps, firstLength);
        // A tick is 6 frames at 60 a second, and the count starts at the first character, which
        // leaves one tick fewer than characters: 20 characters take 19 * 6 = 114 frames, give or
        // take two ticks.
        EXPECT_NEAR(run.typedFrames[0], (firstLength - 1) * 6, 12);
    }
    // A fifth of a second is 12 frames. The tapping run looks only after each tap and step
    // together, so it can be a frame off.
    EXPECT_NEAR(run.framesShownBeforeGone, 12, 1);
    // Opened once, closed once.
    auto effects = audio->playedEffects();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "music/effect_duihua_01.mp3"), 1);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "music/effect_duihua_03.mp3"), 1);
    ASSERT_NE(highlight(), nullptr);
    EXPECT_TRUE(highlight()->isVisible());
}

// Untouched, the first line waits five loops and the second one; taps cut the first to one. The
// last line waits none in either case.
INSTANTIATE_TEST_SUITE_P(Cases, GuideTalk,
                         ::testing::Values(TalkCase{"NoTaps", false, {5, 1, 0}},
                                           TalkCase{"TapsHurryIt", true, {1, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuideOnHangar, DuringTheTalkTheBackKeyAndTheScreenBelowDoNothing) {
    ASSERT_NE(openStartStep(), nullptr);
    engine::ui::Widget* start = hangarWidget("Button_start");
    ASSERT_NE(start, nullptr);
    // Three rounds, each trying the back key, the highlighted button and the back button, with
    // frames in between for a wrong reaction to show.
    for (int i = 0; i < 3; ++i) {
        engine::pressBackKey();
        stepFrames(2);
        tapAt(screenCentre(start));
        tapWidget(hangarWidget("Button_back"));
        stepFrames(20);
    }
    EXPECT_NE(hangar(), nullptr);
    EXPECT_NE(talk(), nullptr);
    EXPECT_FALSE(highlightShown());
    // The talk must still run to its normal end after all that input, and only then may the
    // highlight show.
    ASSERT_TRUE(runTalk(*game, false).ended);
    EXPECT_TRUE(highlightShown());
}

struct GateCase {
    const char* name;
    bool keys; // the desktop's keys instead of a finger
};

class HangarGate : public GuideOnHangar, public ::testing::WithParamInterface<GateCase> {};

TEST_P(HangarGate, OnlyATouchInsideTheRectangleReachesTheButtonAndEndsTheStep) {
    ASSERT_NE(openStartStep(), nullptr);
    ASSERT_TRUE(runTalk(*game, true).ended);
    ASSERT_TRUE(highlightShown());
    engine::ui::Widget* start = hangarWidget("Button_start");
    engine::ui::Widget* back = hangarWidget("Button_back");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(back, nullptr);
    // The two taps below prove something only if one centre lies inside the rectangle and the
    // other outside.
    ASSERT_TRUE(kStartRect.containsPoint(screenCentre(start)));
    ASSERT_FALSE(kStartRect.containsPoint(screenCentre(back)));

    // Outside: the back button (the back key taps it) stays untouched.
    for (int i = 0; i < 3; ++i) {
        if (GetParam().keys) {
            engine::pressBackKey();
            stepFrames(1);
        } else {
            tapAt(screenCentre(back));
        }
    }
    // A second's wait, so that a scene change wrongly started by those presses would be noticed.
    stepFrames(60);
    EXPECT_NE(hangar(), nullptr);
    EXPECT_TRUE(highlightShown());

    // Inside: the start button takes the tap and the highlight goes.
    engine::Scene* before = scene();
    if (GetParam().keys) {
        // The keys case sends the inside press through tapWidget; the key itself is tried only on
        // the back button above.
        tapWidget(start);
        stepFrames(1);
    } else {
        tapAt(screenCentre(start));
    }
    // The highlight must be gone within the frame of the tap, before the map has come up.
    EXPECT_EQ(highlight(), nullptr);
    EXPECT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [&] {
        return scene() != before && screenprobe::screen<engine::Node>(scenes::kMap) != nullptr;
    }));
}

INSTANTIATE_TEST_SUITE_P(Cases, HangarGate,
                         ::testing::Values(GateCase{"Finger", false}, GateCase{"Keys", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuideOnHangar, TheScreenIsDimmedEverywhereButTheRectangle) {
    ASSERT_NE(openStartStep(), nullptr);
    ASSERT_TRUE(runTalk(*game, true).ended);
    GuideLayer* guide = highlight();
    ASSERT_NE(guide, nullptr);
    // In the hangar the highlight is a child of the node given to openStep; in battle it goes to
    // the control layout instead.
    EXPECT_EQ(guide->getParent(), hangar());
    expectPanelsTileTheScreen(guide);
    expectOnlyTheRectangleBright(guide);
}

// The rectangle is the screen's wherever the highlight hangs: under a moved, scaled and
// tilted layer it still dims all but the start button, which still takes the tap.
TEST_F(GuideOnHangar, UnderATransformedParentTheRectangleStaysOnTheScreen) {
    engine::Layer* tilted = engine::Layer::create();
    tilted->setPosition(200, 300);
    tilted->setScale(0.8f);
    tilted->setRotation3D(engine::Vec3(-30, 0, 0));
    hangar()->addChild(tilted);
    // The rectangle is passed in screen coordinates, unchanged, although the parent is moved,
    // scaled and tilted.
    ASSERT_NE(guide::openStep(tilted, 8, kStartRect), nullptr);
    stepFrames(1);
    ASSERT_TRUE(runTalk(*game, true).ended);
    ASSERT_NE(highlight(), nullptr);
    ASSERT_EQ(highlight()->getParent(), tilted);
    expectOnlyTheRectangleBright(highlight());

    engine::Scene* before = scene();
    tapAt(screenCentre(hangarWidget("Button_start")));
    EXPECT_EQ(highlight(), nullptr);
    EXPECT_TRUE(screenprobe::stepUntil(*game, kMaxFrames, [&] {
        return scene() != before && screenprobe::screen<engine::Node>(scenes::kMap) != nullptr;
    }));
}

// --- The battle ------------------------------------------------------------------------------

class GuideInBattle : public battleworld::BattleLayer {
protected:
    // Indices for getSkillButton; the keys that press these two buttons are "1" and "2", one
    // higher.
    static constexpr int kFirePower = 0;
    static constexpr int kBomb = 1;

    /// A battle with the guide over (its own steps stay quiet), three of each item, flown in.
    void startFlownIn() {
        // Items and level file are put in place before startBattle. The three of each kind are the
        // count the tests expect to stay 3 or drop to 2.
        for (int kind = 1; kind <= 5; ++kind) {
            EncryptValueInt* cell = EncryptValueInt::create();
            cell->setValue(3);
            lm()->gConfig_setWuPinItems(cell, kind);
        }
        testsupport::writeFile(
            fixture.file("wav01.json"),
            battleworld::levelJson({{"1", {battleworld::Placement{"1", "100000"}}}}));
        startBattle(1, guide::kStageOver);
        step(3 * kFps);
        // The skill button being visible is the sign that the controls are in use; fireRect needs
        // its final place.
        ASSERT_TRUE(layer->getSkillButton(kFirePower)->isVisible());
    }
    /// The square of 155 points the fire-power button shows in.
    Rect fireRect() const {
        const Vec2 c = screenpixels::onScreen(layer->getSkillButton(kFirePower));
        // 77.5 is half of 155, so the button's centre is the middle of the square.
        return Rect(c.x - 77.5f, c.y - 77.5f, 155, 155);
    }
    void pressKey(const char* name) {
        engine::pressKey(name);
        step(1);
    }
};

struct BattleGateCase {
    const char* name;
    bool keys;
};

class BattleGate : public GuideInBattle, public ::testing::WithParamInterface<BattleGateCase> {};

TEST_P(BattleGate, PausedForTheTalkAndRunningOnAfterTheButtonInsideIsPressed) {
    startFlownIn();
    const Rect rect = fireRect();
    // If the bomb lay inside the rectangle, pressing it would no longer test the gate.
    ASSERT_FALSE(rect.containsPoint(screenpixels::onScreen(layer->getSkillButton(kBomb))));
    ASSERT_NE(guide::openStep(layer, 2, rect), nullptr);
    step(1);
    EXPECT_TRUE(lm()->isPaused);
    // The distance grows while the battle runs, so an unchanged value later shows that the pause
    // held.
    const int distance = layer->getDistance();
    ASSERT_TRUE(runTalk(*game, true).ended);
    EXPECT_TRUE(lm()->isPaused);
    EXPECT_EQ(layer->getDistance(), distance);
    ASSERT_TRUE(highlightShown());
    EXPECT_EQ(highlight()->getParent(), layer->getControlLayout());

    // The same press by key or by finger, each followed by one frame, so both cases share the
    // checks below.
    auto press = [&](int skill) {
        if (GetParam().keys) {
            pressKey(skill == kFirePower ? "1" : "2");
        } else {
            game->harness.tap(screenpixels::onScreen(layer->getSkillButton(skill)));
            step(1);
        }
    };
    // The bomb lies outside: nothing happens.
    press(kBomb);
    step(30);
    EXPECT_EQ(layer->get_points_baodan(), 3);
    EXPECT_FALSE(layer->getSkillButton(kBomb)->isCoolingDown());
    EXPECT_TRUE(highlightShown());
    EXPECT_TRUE(lm()->isPaused);
    EXPECT_EQ(layer->getDistance(), distance);

    press(kFirePower);
    EXPECT_EQ(highlight(), nullptr);
    EXPECT_FALSE(lm()->isPaused);
    // One of the three items was used, which shows that the press reached the button and did not
    // merely close the highlight.
    EXPECT_EQ(layer->get_points_jihuo_max(), 2);
    EXPECT_TRUE(layer->getSkillButton(kFirePower)->isCoolingDown());
    step(30);
    EXPECT_GT(layer->getDistance(), distance);
}

INSTANTIATE_TEST_SUITE_P(Cases, BattleGate,
                         ::testing::Values(BattleGateCase{"Finger", false},
                                           BattleGateCase{"Keys", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuideInBattle, OnTheTiltedBattleTheHighlightLandsOnTheScreen) {
    startFlownIn();
    ASSERT_NE(guide::openStep(layer, 2, fireRect()), nullptr);
    ASSERT_TRUE(runTalk(*game, true).ended);
    GuideLayer* guide = highlight();
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->getParent(), layer->getControlLayout());
    expectPanelsTileTheScreen(guide);
    expectOnlyTheRectangleBright(guide);
}

TEST_F(GuideInBattle, TheFirstStepShowsTheFingerForTwoSecondsThenTheBattleRunsOn) {
    startFlownIn();
    // A rectangle without size, below the screen's edge: no touch can fall inside it, so the step
    // has to end by itself.
    ASSERT_NE(guide::openStep(layer, 1, Rect(0, -310, 0, 0)), nullptr);
    ASSERT_TRUE(runTalk(*game, true).ended);
    GuideLayer* guide = highlight();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(lm()->isPaused);
    engine::Armature* finger = nullptr;
    for (engine::Node* child : guide->getChildren()) {
        if (auto* armature = dynamic_cast<engine::Armature*>(child)) {
            finger = armature;
        }
    }
    ASSERT_NE(finger, nullptr);
    EXPECT_TRUE(finger->getAnimation()->isPlaying());
    EXPECT_EQ(finger->getPosition(), Vec2(540, 960));
    // The whole screen is dark: a skill key does nothing.
    pressKey("1");
    EXPECT_EQ(layer->get_points_jihuo_max(), 3);
    // The talk went 0.2 s after the finger started; the finger runs 2 s in all.
    step(2 * kFps - 12 - 4);
    EXPECT_NE(highlight(), nullptr);
    step(8);
    EXPECT_EQ(highlight(), nullptr);
    EXPECT_FALSE(lm()->isPaused);
}

struct NoTalkCase {
    const char* name;
    int step;
    const char* file;    // written into the fixture folder; null: none
    const char* content; // its text
    // When false the log is not looked at; this also keeps a null file out of the check.
    bool logged;
};

class StepWithoutTalk : public GuideInBattle, public ::testing::WithParamInterface<NoTalkCase> {};

TEST_P(StepWithoutTalk, GoesStraightToTheHighlight) {
    const NoTalkCase& c = GetParam();
    if (c.file) {
        testsupport::writeFile(fixture.file(c.file), c.content);
    }
    startFlownIn();
    // Starts capturing after the battle is up, so that what it holds comes from opening the step.
    testsupport::LogCapture log;
    XinShouLayer* opened = guide::openStep(layer, c.step, fireRect());
    ASSERT_NE(opened, nullptr);
    // The talk layer is still created, only without lines, and it is the highlight that shows at
    // once.
    EXPECT_TRUE(opened->getLines().empty());
    EXPECT_TRUE(highlightShown());
    if (c.logged) {
        EXPECT_TRUE(log.contains(c.file));
    }
    // The layer without lines goes after the same fifth of a second: 12 frames and one to spare.
    step(13);
    EXPECT_EQ(talk(), nullptr);
    ASSERT_TRUE(highlightShown());
    pressKey("1");
    EXPECT_EQ(highlight(), nullptr);
    EXPECT_FALSE(lm()->isPaused);
}

// The files for steps 2 to 4 are cut off, empty, or an object in place of an array. Step 10 gets
// no file at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepWithoutTalk,
    ::testing::Values(NoTalkCase{"Broken", 2, "level_xinshou02.json", "[{\"id\": ", true},
                      NoTalkCase{"Empty", 3, "level_xinshou03.json", "", true},
                      NoTalkCase{"NotAnArray", 4, "level_xinshou04.json", "{\"id\": \"1\"}", true},
                      NoTalkCase{"NoFileForTheStep", 10, nullptr, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
