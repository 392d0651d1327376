/*
 * Checks the basic widgets: how buttons answer touches, and how texts, loading bars and images
 * follow the values set on them. For buttons, touches go through the dispatcher and the recorder
 * attached by record() writes "name:EVENT" strings into events, which a test compares as a whole,
 * so an extra or misplaced event fails as well as a lost one. Tests that play several gestures
 * clear events in between. The later tests call setters and read the result back directly.
 */
#include "UiFixture.h"
#include "support/Gesture.h"

#include "support/LogCapture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::Widget;

namespace {

// A 200 x 100 button centred at (540, 960): x 440..640, y 910..1010.
class ButtonTouch : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        button = makeButton("Button_start", Vec2(540, 960));
        scene->addChild(button);
    }

    // Sets up a button with a recorder but does not add it to a parent. Until the caller does so,
    // it is not part of the scene and gets no touches.
    Button* makeButton(const std::string& name, const Vec2& position) {
        Button* b = Button::create();
        b->setName(name);
        b->setContentSize(Size(200, 100));
        b->setPosition(position);
        record(b);
        return b;
    }

    Button* button = nullptr;
};

using testsupport::Gesture;

// Runs one gesture per instance. Each entry holds a name, the point of the touch down, the moves,
// the point of the lift, a flag that the touch is cancelled rather than lifted, and the expected
// events.
class ButtonGesture : public ButtonTouch, public ::testing::WithParamInterface<Gesture> {};

TEST_P(ButtonGesture, EndedOnlyWhenLiftedOnTheButton) {
    const Gesture& g = GetParam();
    testsupport::play(dispatcher(), g);
    EXPECT_EQ(events, g.expected) << g.name;
    // However the gesture ends, the pressed look must not stay behind.
    EXPECT_FALSE(button->isHighlighted()) << g.name;
}

// The full record of a plain tap on the fixture's button; a touch without moves gives no MOVED.
const std::vector<std::string> kTap = {"Button_start:BEGAN", "Button_start:ENDED"};

// The position at the lift decides between ENDED and CANCELED, even without a move before it: y =
// 1200 is above the button's 1010. The corner (440, 910) still counts as inside. A touch that
// starts outside stays without events, although it is lifted on the button, while one that starts
// inside keeps sending MOVED from outside and can still end normally after coming back.
INSTANTIATE_TEST_SUITE_P(
    Gestures, ButtonGesture,
    ::testing::Values(Gesture{"tap", {540, 960}, {}, {540, 960}, false, kTap},
                      Gesture{"tap on the corner", {440, 910}, {}, {440, 910}, false, kTap},
                      Gesture{"began outside", {400, 960}, {}, {540, 960}, false, {}},
                      Gesture{
                          "moved out and released outside",
                          {540, 960},
                          {{700, 960}},
                          {700, 960},
                          false,
                          {"Button_start:BEGAN", "Button_start:MOVED", "Button_start:CANCELED"}},
                      Gesture{"moved out and back in",
                              {540, 960},
                              {{700, 960}, {600, 950}},
                              {600, 950},
                              false,
                              {"Button_start:BEGAN", "Button_start:MOVED", "Button_start:MOVED",
                               "Button_start:ENDED"}},
                      Gesture{"lifted outside without a move",
                              {540, 960},
                              {},
                              {540, 1200},
                              false,
                              {"Button_start:BEGAN", "Button_start:CANCELED"}},
                      Gesture{"cancelled by the platform",
                              {540, 960},
                              {},
                              {540, 960},
                              true,
                              {"Button_start:BEGAN", "Button_start:CANCELED"}}),
    [](const ::testing::TestParamInfo<Gesture>& info) {
        // GoogleTest allows just letters, digits and underscores in such names, so "tap on the
        // corner" becomes "tap_on_the_corner". The results must also differ from each other, which
        // new gesture names have to respect.
        std::string name = info.param.name;
        for (char& c : name) {
            // The cast matters because isalnum is undefined for negative values, and a plain char
            // may be negative.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST_F(ButtonTouch, ClickListenerRunsAfterEndedOnly) {
    int clicks = 0;
    button->addClickEventListener([&](Ref*) {
        events.push_back("click");
        ++clicks;
    });
    dispatcher()->dispatchTouchBegan(1, Vec2(540, 960));
    dispatcher()->dispatchTouchMoved(1, Vec2(900, 960));
    // Lifted at x = 900, outside 440..640, so the gesture is cancelled and gives no click.
    dispatcher()->dispatchTouchEnded(1, Vec2(900, 960));
    EXPECT_EQ(clicks, 0);
    events.clear();
    tap(Vec2(540, 960));
    // The click listener works beside the recorder and runs after it has seen ENDED.
    EXPECT_EQ(events,
              (std::vector<std::string>{"Button_start:BEGAN", "Button_start:ENDED", "click"}));
}

// A full-screen layout behind the button shows where the touch goes. Its z order of -1 puts it
// behind, although it is added later.
TEST_F(ButtonTouch, DisabledButtonIgnoresTouchesAndLetsThemThrough) {
    Layout* behind = Layout::create();
    behind->setName("behind");
    behind->setContentSize(Size(1080, 1920));
    behind->setTouchEnabled(true);
    record(behind);
    scene->addChild(behind, -1);

    button->setEnabled(false);
    tap(Vec2(540, 960));
    EXPECT_EQ(events, (std::vector<std::string>{"behind:BEGAN", "behind:ENDED"}));
    EXPECT_FALSE(button->isBright());
    EXPECT_EQ(button->getState(), Button::State::DISABLED);

    events.clear();
    button->setEnabled(true);
    tap(Vec2(540, 960));
    // The whole list is compared, so a touch that also reached the layout would fail here.
    EXPECT_EQ(events, kTap) << "the enabled button swallows the touch";
}

TEST_F(ButtonTouch, DisabledWhileHeldGivesNoEnded) {
    dispatcher()->dispatchTouchBegan(1, Vec2(540, 960));
    // The button is disabled in the middle of a touch it already owns. The touch still gets a
    // closing event, so a listener that set something up on BEGAN can undo it on CANCELED. The
    // list is read after the lift, so the test does not fix which of the two calls sends it.
    button->setEnabled(false);
    dispatcher()->dispatchTouchEnded(1, Vec2(540, 960));
    EXPECT_EQ(events, (std::vector<std::string>{"Button_start:BEGAN", "Button_start:CANCELED"}));
}

TEST_F(ButtonTouch, PressedLookFollowsTheFinger) {
    // The pictures have the button's own size of 200 x 100, so the touch points below mean the
    // same before and after loading.
    writePng("normal.png", 200, 100);
    writePng("pressed.png", 200, 100);
    writePng("disabled.png", 200, 100);
    button->loadTextures("normal.png", "pressed.png", "disabled.png");

    EXPECT_EQ(button->getShownFile(), "normal.png");
    dispatcher()->dispatchTouchBegan(1, Vec2(540, 960));
    EXPECT_EQ(button->getState(), Button::State::PRESSED);
    EXPECT_EQ(button->getShownFile(), "pressed.png");
    // x = 800 is outside 440..640: the touch goes on, but the pressed look is dropped. Moving back
    // to 500 brings it back without a new touch down.
    dispatcher()->dispatchTouchMoved(1, Vec2(800, 960));
    EXPECT_EQ(button->getState(), Button::State::NORMAL);
    EXPECT_EQ(button->getShownFile(), "normal.png");
    dispatcher()->dispatchTouchMoved(1, Vec2(500, 960));
    EXPECT_EQ(button->getShownFile(), "pressed.png");
    dispatcher()->dispatchTouchEnded(1, Vec2(500, 960));
    EXPECT_EQ(button->getShownFile(), "normal.png");

    // Switches to the disabled picture by itself, without setEnabled being called.
    button->setBright(false);
    EXPECT_EQ(button->getShownFile(), "disabled.png");
    button->setBright(true);
    EXPECT_EQ(button->getShownFile(), "normal.png");
}

TEST_F(ButtonTouch, MissingPicturesFallBackToNormalAndAreLogged) {
    writePng("normal.png", 120, 60);
    // Created ahead of the button, since the missing file is reported while the button is being
    // created.
    testsupport::LogCapture logs;
    Button* b = Button::create("normal.png", "missing_pressed.png", "");
    b->setName("Button_fallback");
    EXPECT_TRUE(logs.contains("missing_pressed.png"));
    EXPECT_EQ(b->getContentSize(), Size(120, 60)) << "the size of the normal picture";
    b->setHighlighted(true);
    // The button is highlighted but has no pressed picture to show, so it keeps the normal one
    // instead of going blank.
    EXPECT_EQ(b->getShownFile(), "normal.png");
    b->setEnabled(false);
    EXPECT_EQ(b->getShownFile(), "normal.png");
}

// Covers two ways of being hidden: the fixture's button is invisible itself, while "inner" is
// visible but has an invisible parent. Showing the parent again is enough to make "inner" take
// touches.
TEST_F(ButtonTouch, InvisibleButtonOrAncestorTakesNoTouch) {
    Layout* parent = Layout::create();
    scene->addChild(parent);
    Button* inner = makeButton("inner", Vec2(540, 400));
    parent->addChild(inner);

    button->setVisible(false);
    parent->setVisible(false);
    tap(Vec2(540, 960));
    tap(Vec2(540, 400));
    EXPECT_TRUE(events.empty());

    parent->setVisible(true);
    tap(Vec2(540, 400));
    EXPECT_EQ(events, (std::vector<std::string>{"inner:BEGAN", "inner:ENDED"}));
}

TEST_F(ButtonTouch, FrontMostOfOverlappingButtonsTakesTheTouch) {
    // Covers x 500..700, so the tap at 600 lies on both buttons. Both have the same z order, and
    // the one added later is in front.
    Button* top = makeButton("top", Vec2(600, 960));
    scene->addChild(top);
    tap(Vec2(600, 960));
    EXPECT_EQ(events, (std::vector<std::string>{"top:BEGAN", "top:ENDED"}));
}

TEST_F(ButtonTouch, HitTestGoesThroughTheWorldTransform) {
    Layout* parent = Layout::create();
    parent->setPosition(Vec2(100, 100));
    parent->setScale(2.0f);
    scene->addChild(parent);
    // The parent maps a local point p to 100 + 2 * p. The centre 100 lands on 300, and the half
    // sizes 100 and 50 double to 200 and 100.
    Button* b = makeButton("scaled", Vec2(100, 100)); // world x 100..500, y 200..400
    parent->addChild(b);

    // 20 units past the right edge, so it must miss. The next tap at (480, 390) would miss if the
    // scale were ignored, as the button would then end at x = 300.
    tap(Vec2(520, 300));
    tap(Vec2(480, 390));
    EXPECT_EQ(events, (std::vector<std::string>{"scaled:BEGAN", "scaled:ENDED"}));
}

TEST_F(ButtonTouch, ClippingParentHidesTouchesOutsideIt) {
    Layout* window = Layout::create();
    window->setContentSize(Size(300, 300)); // x 0..300, y 0..300
    window->setClippingEnabled(true);
    scene->addChild(window);
    Button* b = makeButton("clipped", Vec2(300, 150)); // x 200..400: half outside
    window->addChild(b);

    // Inside the button (x 200..400) but outside the window, where the button is not drawn. x =
    // 250 is inside both.
    tap(Vec2(350, 150));
    EXPECT_TRUE(events.empty());
    tap(Vec2(250, 150));
    EXPECT_EQ(events, (std::vector<std::string>{"clipped:BEGAN", "clipped:ENDED"}));
}

TEST_F(ButtonTouch, HandlerMayRemoveTheButton) {
    // Takes the place of the recorder from makeButton, which is why the list below holds neither
    // BEGAN nor ENDED. The handler removes the button while its own touch is still being
    // delivered.
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) {
            static_cast<Widget*>(sender)->removeFromParent();
            events.push_back("removed");
        }
    });
    tap(Vec2(540, 960));
    // Runs a frame after the removal, so that anything put off until then happens before the
    // second tap. The button pointer must not be used any more.
    stepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"removed"}));
    tap(Vec2(540, 960));
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ButtonTouch, ButtonAddedAgainAfterCleanupStillTakesTouches) {
    // Keeps the button alive between the two calls: the scene may hold the last reference, and
    // removal gives it up. The matching release comes after addChild, when the scene holds it
    // again.
    button->retain();
    button->removeFromParentAndCleanup(true);
    scene->addChild(button);
    button->release();
    tap(Vec2(540, 960));
    // The recorder set in SetUp is still attached, so cleanup does not drop a widget's own touch
    // listener.
    EXPECT_EQ(events, kTap);

    // A screen that drops every listener before it leaves; the button comes back with it.
    events.clear();
    dispatcher()->removeAllEventListeners();
    button->retain();
    // Without cleanup this time. The dispatcher has lost its listeners, so entering the scene
    // again has to register the button anew.
    button->removeFromParentAndCleanup(false);
    scene->addChild(button);
    button->release();
    tap(Vec2(540, 960));
    EXPECT_EQ(events, kTap);
}

TEST_F(UiFixture, TextFollowsItsStringAndFontSize) {
    ui::Text* text = ui::Text::create("", "Arial", 30);
    scene->addChild(text);
    text->setString("100");
    EXPECT_EQ(text->getString(), "100");
    const Size short3 = text->getContentSize();
    // Fatal, because with a width of 0 the comparison below would hold for nearly any text and
    // prove nothing.
    ASSERT_GT(short3.width, 0) << "the font is in the built assets";
    text->setString("100000");
    // Twice the characters must give well over 1.5 times the width. The size is read straight
    // after the change, with no frame in between.
    EXPECT_GT(text->getContentSize().width, short3.width * 1.5f);
    EXPECT_EQ(text->getVirtualRenderer()->getString(), "100000");
    text->setFontSize(60);
    EXPECT_GT(text->getContentSize().height, short3.height * 1.5f);
    text->setString("");
    EXPECT_EQ(text->getString(), "");
}

// One setPercent call with the percent and the filled part it should lead to. The type is in an
// unnamed namespace, so the scroll view tests can have a different PercentCase of their own.
struct PercentCase {
    float asked;
    float percent;
    ui::LoadingBar::Direction direction;
    float filledX;
    float filledWidth;
};

class LoadingBarPercent : public UiFixture, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(LoadingBarPercent, ClampsAndFillsFromItsEdge) {
    const PercentCase& c = GetParam();
    writePng("bar.png", 400, 20);
    // Starts at 50, which no case expects, so a setPercent that did nothing would fail each of
    // them.
    ui::LoadingBar* bar = ui::LoadingBar::create("bar.png", 50);
    ASSERT_EQ(bar->getContentSize(), Size(400, 20));
    bar->setDirection(c.direction);
    bar->setPercent(c.asked);
    EXPECT_FLOAT_EQ(bar->getPercent(), c.percent);
    const Rect filled = bar->getFilledRect();
    EXPECT_FLOAT_EQ(filled.origin.x, c.filledX);
    EXPECT_FLOAT_EQ(filled.size.width, c.filledWidth);
}

// The bar is 400 wide, so 25 % fills 100. From the left that starts at x = 0, from the right at
// 400 - 100 = 300. Values outside 0..100 are held to the nearer end. NaN has no nearer end, as
// each ordered comparison with it is false, and counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Percents, LoadingBarPercent,
    ::testing::Values(PercentCase{25, 25, ui::LoadingBar::Direction::LEFT, 0, 100},
                      PercentCase{-5, 0, ui::LoadingBar::Direction::LEFT, 0, 0},
                      PercentCase{150, 100, ui::LoadingBar::Direction::LEFT, 0, 400},
                      PercentCase{std::nanf(""), 0, ui::LoadingBar::Direction::LEFT, 0, 0},
                      PercentCase{25, 25, ui::LoadingBar::Direction::RIGHT, 300, 100},
                      PercentCase{100, 100, ui::LoadingBar::Direction::RIGHT, 0, 400}));

TEST_F(UiFixture, ImageChangesPictureAndKeepsAGivenSize) {
    writePng("a.png", 40, 30);
    writePng("b.png", 80, 10);
    ui::ImageView* image = ui::ImageView::create("a.png");
    EXPECT_EQ(image->getContentSize(), Size(40, 30));
    image->loadTexture("b.png");
    EXPECT_EQ(image->getContentSize(), Size(80, 10));
    // Up to here the size follows the picture; once set by hand it stays, whatever is loaded next.
    image->setContentSize(Size(200, 200));
    image->loadTexture("a.png");
    EXPECT_EQ(image->getContentSize(), Size(200, 200)) << "a set size stretches the picture";

    testsupport::LogCapture logs;
    image->setName("Image_icon");
    EXPECT_FALSE(image->loadTexture("gone.png"));
    EXPECT_TRUE(logs.contains("gone.png"));
    // A failed load leaves the image without a picture; it does not go back to a.png.
    EXPECT_FALSE(image->hasTexture());
}

} // namespace
