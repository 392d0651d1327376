/*
 * Checks how a scroll view moves its inner container, by timed scrolls and by touch drags, and
 * which events it reports on the way. The fixture stores the name of each event together with the
 * frame it arrived in. Tests drive the view through step(), which runs engine frames one at a
 * time, or through touches sent to the dispatcher. Half a second of scrolling takes 30 steps, so
 * one step stands for 1/60 s. A derived fixture puts a button into the content to see whether the
 * button or the view gets a touch.
 */
#include "UiFixture.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using engine::ui::Button;
using engine::ui::ScrollView;

namespace {

// The switch has no default label, so a compiler that checks enum switches can flag an event type
// added later. A value outside the list ends up as "?".
const char* eventName(ScrollView::EventType type) {
    switch (type) {
    case ScrollView::EventType::SCROLL_TO_TOP:
        return "top";
    case ScrollView::EventType::SCROLL_TO_BOTTOM:
        return "bottom";
    case ScrollView::EventType::SCROLL_TO_LEFT:
        return "left";
    case ScrollView::EventType::SCROLL_TO_RIGHT:
        return "right";
    case ScrollView::EventType::SCROLLING:
        return "scrolling";
    case ScrollView::EventType::CONTAINER_MOVED:
        return "moved";
    case ScrollView::EventType::AUTOSCROLL_ENDED:
        return "ended";
    }
    return "?";
}

// A 1080 x 1500 view at the origin onto 1080 x 6000 of content: the inner container's y runs
// from -4500 (top of the content shown, 0 %) to 0 (bottom, 100 %).
class ScrollViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = ScrollView::create();
        view->setName("ScrollView_levels_select");
        view->setContentSize(Size(1080, 1500));
        view->setInnerContainerSize(Size(1080, 6000));
        // The two vectors grow together, so index i in one belongs to index i in the other.
        view->addEventListener([this](Ref*, ScrollView::EventType type) {
            scrollEvents.push_back(eventName(type));
            frameOfEvent.push_back(frame);
        });
        scene->addChild(view);
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the frame runs, so an event fired during the first step is stored
            // with frame 1, not 0.
            ++frame;
            stepFrames(1);
        }
    }
    float innerY() const { return view->getInnerContainerPosition().y; }
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& e : scrollEvents) {
            // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
            n += e == name;
        }
        return n;
    }

    ScrollView* view = nullptr;
    std::vector<std::string> scrollEvents;
    std::vector<int> frameOfEvent;
    int frame = 0;
};

TEST_F(ScrollViewTest, StartsWithTheTopOfTheContentShown) {
    // View height minus content height: 1500 - 6000 = -4500.
    EXPECT_FLOAT_EQ(innerY(), -4500);
    Button* b = Button::create();
    view->addChild(b);
    EXPECT_EQ(b->getParent(), view->getInnerContainer()) << "children go into the container";
}

TEST_F(ScrollViewTest, ScrollToPercentMovesEvenlyOverTheTime) {
    view->scrollToPercentVertical(100, 0.5f, false);
    EXPECT_FLOAT_EQ(innerY(), -4500) << "nothing moves before the first frame";
    // 15 of 30 frames cover half of the 4500 units: -4500 + 2250 = -2250. The tolerance of 1
    // absorbs rounding in the summed frame times.
    step(15);
    EXPECT_NEAR(innerY(), -2250, 1.0f);
    EXPECT_TRUE(view->isAutoScrolling());
    // Frame 29 is still 150 units short of the end; frame 30 must land on 0 exactly.
    step(14);
    EXPECT_LT(innerY(), 0);
    step(1);
    EXPECT_FLOAT_EQ(innerY(), 0);
    EXPECT_FALSE(view->isAutoScrolling());
    // Ten idle frames after the end: the counts below would rise if the finished scroll went on
    // reporting.
    step(10);

    EXPECT_EQ(count("scrolling"), 30) << "one per frame of the scroll";
    EXPECT_EQ(count("bottom"), 1);
    EXPECT_EQ(count("ended"), 1);
    // Fatal on failure, because back() and the size() - 2 index below need the elements to exist.
    ASSERT_GE(scrollEvents.size(), 3u);
    EXPECT_EQ(scrollEvents.back(), "ended");
    // The last frame reports in a fixed order: "bottom" comes directly before "ended", which is
    // the final event.
    EXPECT_EQ(frameOfEvent.back(), 30);
    EXPECT_EQ(scrollEvents[scrollEvents.size() - 2], "bottom");
}

TEST_F(ScrollViewTest, AttenuatedScrollSlowsDownTowardsTheEnd) {
    view->scrollToPercentVertical(100, 0.5f, true);
    step(15);
    // The limit is -750, so more than 3750 of the 4500 units must be covered by half time; an even
    // scroll would be at -2250.
    EXPECT_GT(innerY(), -2250 + 1500) << "well past half way at half time";
    step(15);
    EXPECT_FLOAT_EQ(innerY(), 0);
}

// y follows from -4500 + 45 * percent, with percent first held to 0..100: 20 gives -3600 and 80
// gives -900, while -30 counts as 0 and 250 as 100.
struct PercentCase {
    float percent;
    float y;
};

class ScrollPercent : public ScrollViewTest, public ::testing::WithParamInterface<PercentCase> {};

// 0.01 s is shorter than one frame of 1/60 s, so the first step already passes the end. The
// container must stop on the target instead of overshooting it.
TEST_P(ScrollPercent, ShortScrollLandsOnTheFirstFrame) {
    view->scrollToPercentVertical(GetParam().percent, 0.01f, false);
    step(1);
    EXPECT_FLOAT_EQ(innerY(), GetParam().y);
    EXPECT_FALSE(view->isAutoScrolling());
}

INSTANTIATE_TEST_SUITE_P(Percents, ScrollPercent,
                         ::testing::Values(PercentCase{0, -4500}, PercentCase{20, -3600},
                                           PercentCase{80, -900}, PercentCase{100, 0},
                                           PercentCase{-30, -4500}, PercentCase{250, 0}));

TEST_F(ScrollViewTest, NewScrollReplacesTheOneInProgress) {
    view->scrollToPercentVertical(100, 1.0f, false);
    step(10);
    // After 10 of 60 frames the container is at about -3750. The new scroll starts there and needs
    // 6 frames for its 0.1 s.
    view->scrollToPercentVertical(0, 0.1f, false);
    step(6);
    EXPECT_FLOAT_EQ(innerY(), -4500);
    // Just the second scroll reports its end; the replaced one goes without an "ended".
    EXPECT_EQ(count("ended"), 1);
    EXPECT_EQ(count("top"), 1);
}

TEST_F(ScrollViewTest, DragScrollsAfterTheThresholdAndStaysInBounds) {
    dispatcher()->dispatchTouchBegan(1, Vec2(540, 700));
    dispatcher()->dispatchTouchMoved(1, Vec2(540, 705));
    EXPECT_FLOAT_EQ(innerY(), -4500) << "a small move is not a drag";
    EXPECT_TRUE(scrollEvents.empty());
    // The container moves by 100, the distance from the previous touch point (705), not by the 105
    // from where the finger went down. The 5 units used up below the threshold are not made up.
    dispatcher()->dispatchTouchMoved(1, Vec2(540, 805));
    EXPECT_FLOAT_EQ(innerY(), -4400);
    EXPECT_TRUE(view->isDragging());
    dispatcher()->dispatchTouchMoved(1, Vec2(540, 705));
    EXPECT_FLOAT_EQ(innerY(), -4500);
    // 605 units down from -4500 would give -5105, which lies outside the range, so y stays where
    // it is.
    dispatcher()->dispatchTouchMoved(1, Vec2(540, 100));
    EXPECT_FLOAT_EQ(innerY(), -4500) << "held at the top of the content";
    dispatcher()->dispatchTouchEnded(1, Vec2(540, 100));
    EXPECT_FALSE(view->isDragging());
    // Three moves past the threshold give two "scrolling" events, as the held one changes nothing.
    // A drag ends without an "ended", which belongs to timed scrolls.
    EXPECT_EQ(scrollEvents, (std::vector<std::string>{"scrolling", "scrolling", "top"}));
}

TEST_F(ScrollViewTest, DragStopsAnAutomaticScroll) {
    view->scrollToPercentVertical(100, 1.0f, false);
    step(5);
    // The touch alone stops the scroll, without any move: five more frames leave y at the value
    // read right after it.
    dispatcher()->dispatchTouchBegan(1, Vec2(540, 700));
    const float held = innerY();
    step(5);
    EXPECT_FLOAT_EQ(innerY(), held);
    dispatcher()->dispatchTouchEnded(1, Vec2(540, 700));
}

class ScrollWithButton : public ScrollViewTest {
protected:
    void SetUp() override {
        ScrollViewTest::SetUp();
        button = Button::create();
        button->setName("Button_level_01");
        button->setContentSize(Size(200, 200));
        // Content y 4500..4700; at the start (inner y = -4500) it covers view y 0..200.
        button->setPosition(Vec2(540, 4600));
        record(button);
        view->addChild(button);
    }
    Button* button = nullptr;
};

TEST_F(ScrollWithButton, SmallMoveOnAButtonStillTaps) {
    dispatcher()->dispatchTouchBegan(1, Vec2(540, 100));
    // About 7.8 units from the start (5 across, 6 up), still below the drag threshold, so the
    // button keeps the touch and gets its ENDED.
    dispatcher()->dispatchTouchMoved(1, Vec2(545, 106));
    dispatcher()->dispatchTouchEnded(1, Vec2(545, 106));
    EXPECT_EQ(events, (std::vector<std::string>{"Button_level_01:BEGAN", "Button_level_01:MOVED",
                                                "Button_level_01:ENDED"}));
    EXPECT_FLOAT_EQ(innerY(), -4500);
}

TEST_F(ScrollWithButton, DragStartedOnAButtonScrollsAndCancelsTheButton) {
    dispatcher()->dispatchTouchBegan(1, Vec2(540, 100));
    // 50 units is past the threshold: the view takes over the touch and the button loses its
    // highlight. The content follows the finger, so the button now covers view y 50..250 and the
    // finger is still on it.
    dispatcher()->dispatchTouchMoved(1, Vec2(540, 150));
    EXPECT_FLOAT_EQ(innerY(), -4450);
    EXPECT_FALSE(button->isHighlighted());
    dispatcher()->dispatchTouchMoved(1, Vec2(540, 160));
    EXPECT_FALSE(button->isHighlighted()) << "still a drag while the finger is on the button";
    dispatcher()->dispatchTouchEnded(1, Vec2(540, 160));
    EXPECT_EQ(events.back(), "Button_level_01:CANCELED");
    EXPECT_EQ(count("scrolling"), 2);
}

TEST_F(ScrollWithButton, ButtonScrolledOutOfTheViewTakesNoTouch) {
    view->jumpToPercentVertical(100);     // the button is now 4500 points above the view
    // The button now covers y 1500..1700 and the tap at 1550 is inside it, so just the view's own
    // bounds can keep the touch away.
    button->setPosition(Vec2(540, 1600)); // just above the view's top edge (1500)
    tap(Vec2(540, 1550));
    EXPECT_TRUE(events.empty());
}

TEST_F(ScrollViewTest, InnerContainerIsNeverSmallerThanTheView) {
    // Both sides are raised to the view's: 500 to 1080 and 700 to 1500. With equal heights the
    // range of y shrinks to the single value 0.
    view->setInnerContainerSize(Size(500, 700));
    EXPECT_EQ(view->getInnerContainerSize(), Size(1080, 1500));
    EXPECT_FLOAT_EQ(innerY(), 0);
    view->scrollToPercentVertical(50, 0.1f, false);
    step(6);
    EXPECT_FLOAT_EQ(innerY(), 0);
    // There is no distance to cover, so no movement is reported, yet the scroll still runs its
    // time and ends once. Code waiting for "ended" is therefore not left hanging.
    EXPECT_EQ(count("scrolling"), 0);
    EXPECT_EQ(count("ended"), 1);
}

} // namespace
