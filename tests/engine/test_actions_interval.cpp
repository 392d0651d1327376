// End states and curves of the interval actions, eases and splines.

#include "ActionsFixture.h"

#include "actions/Actions.h"
#include "actions/EaseFunctions.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// --- end states -----------------------------------------------------------------------------

struct EndStateCase {
    const char* name;
    // Sets the start state before the action runs. A value other than the default shows what an
    // action leaves alone, such as z = 4 under a 2D move.
    std::function<void(Node*)> prepare;
    std::function<Action*()> build;
    // Runs after the last needed frame, when the action is expected to be gone.
    std::function<void(Node*)> check;
};

// The test calls `prepare` without a check, and an empty std::function would throw there.
void noPreparation(Node*) {}

const EndStateCase kEndStates[] = {
    {"MoveTo2D", [](Node* n) { n->setPositionZ(4); },
     [] { return MoveTo::create(0.7f, Vec2(123.4f, -56.7f)); },
     [](Node* n) {
         EXPECT_EQ(n->getPosition(), Vec2(123.4f, -56.7f));
         EXPECT_EQ(n->getPositionZ(), 4) << "a 2D move leaves z alone";
     }},
    {"MoveTo3D", noPreparation, [] { return MoveTo::create(0.7f, Vec3(500, 900, -3)); },
     [](Node* n) { EXPECT_EQ(n->getPosition3D(), Vec3(500, 900, -3)); }},
    {"MoveBy2D", [](Node* n) { n->setPosition(Vec2(10.5f, 20.25f)); },
     [] { return MoveBy::create(0.33f, Vec2(0.1f, -0.2f)); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.5f + 0.1f, 20.25f - 0.2f)); }},
    {"MoveBy3D", [](Node* n) { n->setPosition3D(Vec3(1, 2, 3)); },
     [] { return MoveBy::create(0.5f, Vec3(0, -2500, 7)); },
     [](Node* n) { EXPECT_EQ(n->getPosition3D(), Vec3(1, -2498, 10)); }},
    {"RotateBy2D", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(2, 600); },
     [](Node* n) { EXPECT_EQ(n->getRotation(), 610); }},
    {"RotateBy3D", [](Node* n) { n->setRotation3D(Vec3(-30, 5, 0)); },
     [] { return RotateBy::create(1.7f, Vec3(0, 720, 0)); },
     [](Node* n) { EXPECT_EQ(n->getRotation3D(), Vec3(-30, 725, 0)); }},
    {"RotateTo2D", [](Node* n) { n->setRotation(370); }, [] { return RotateTo::create(0.5f, 20); },
     [](Node* n) { EXPECT_EQ(n->getRotation(), 20); }},
    {"RotateTo3D", noPreparation, [] { return RotateTo::create(0.5f, Vec3(10, -170, 190)); },
     [](Node* n) { EXPECT_EQ(n->getRotation3D(), Vec3(10, -170, 190)); }},
    {"ScaleToUniform", [](Node* n) { n->setScaleZ(2); }, [] { return ScaleTo::create(2, 0.3f); },
     [](Node* n) {
         // A single factor also sets z, which `prepare` put at 2, while the form with x and y in
         // the next case leaves z as it was.
         EXPECT_EQ(n->getScaleX(), 0.3f);
         EXPECT_EQ(n->getScaleY(), 0.3f);
         EXPECT_EQ(n->getScaleZ(), 0.3f);
     }},
    {"ScaleToXY", [](Node* n) { n->setScaleZ(2); }, [] { return ScaleTo::create(1, 1.2f, 0.9f); },
     [](Node* n) {
         EXPECT_EQ(n->getScaleX(), 1.2f);
         EXPECT_EQ(n->getScaleY(), 0.9f);
         EXPECT_EQ(n->getScaleZ(), 2);
     }},
    {"ScaleToXYZ", noPreparation, [] { return ScaleTo::create(1, 1, 2, 3); },
     [](Node* n) { EXPECT_EQ(n->getScaleZ(), 3); }},
    {"ScaleBy", [](Node* n) { n->setScale(1.5f); }, [] { return ScaleBy::create(0.4f, 2, 3); },
     [](Node* n) {
         // The factors multiply the scale found at the start: 1.5 x 2 = 3 and 1.5 x 3 = 4.5.
         EXPECT_EQ(n->getScaleX(), 3);
         EXPECT_EQ(n->getScaleY(), 4.5f);
     }},
    {"FadeTo", noPreparation, [] { return FadeTo::create(0.3f, 128); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
    {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.8f); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
    {"FadeOut", noPreparation, [] { return FadeOut::create(1.2f); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
    {"TintTo", noPreparation, [] { return TintTo::create(0.5f, 160, 160, 160); },
     [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(160, 160, 160)); }},
    {"TintByClamps", [](Node* n) { n->setColor(Color3B(200, 100, 10)); },
     [] { return TintBy::create(0.5f, 100, -50, -20); },
     [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 50, 0)); }},
    {"BlinkRestoresVisibility", noPreparation, [] { return Blink::create(1, 5); },
     [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    {"OrbitYTurnsTheCard", [](Node* n) { n->setRotation3D(Vec3(-30, 45, 12)); },
     [] { return OrbitY::create(0.2f, 0, 90); },
     [](Node* n) { EXPECT_EQ(n->getRotation3D(), Vec3(-30, 90, 12)); }},
    {"PlaceHideShowToggle", noPreparation,
     [] {
         // All five steps are instant and run in one frame, in order: hidden, shown, then toggled
         // to hidden again, while the second Place overrides the first and sets z too.
         return Sequence::create(Place::create(Vec2(3, 4)), Hide::create(), Show::create(),
                                 ToggleVisibility::create(), Place::create(Vec3(5, 6, 7)));
     },
     [](Node* n) {
         EXPECT_EQ(n->getPosition3D(), Vec3(5, 6, 7));
         EXPECT_FALSE(n->isVisible());
     }},
    {"EasedSequence", noPreparation,
     [] {
         // The ease wraps the sequence as a whole, so its last step has to bring both moves to
         // their ends, although the first one finished earlier.
         return EaseSineIn::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                                    MoveBy::create(0.5f, Vec2(0, 10))));
     },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10, 10)); }},
    {"EaseBackOutEndsOnTheTarget", noPreparation,
     [] { return EaseBackOut::create(MoveTo::create(1.7f, Vec2(0, -100))); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0, -100)); }},
};

class ActionEndState : public ActionsFixture, public ::testing::WithParamInterface<EndStateCase> {};

TEST_P(ActionEndState, ReachesItsExactEndStateAndStops) {
    const EndStateCase& c = GetParam();
    c.prepare(node);
    // The cast gives access to getDuration and is unchecked, so each entry of the table must build
    // an action that ends; an endless one does not fit here.
    auto* action = static_cast<FiniteTimeAction*>(c.build());
    node->runAction(action);
    // Rounds the duration up to whole frames, 19.8 to 20. The small slack keeps float error from
    // adding a frame, as when a product meant to be 42 comes out a hair above it and would round
    // up to 43.
    const int needed = static_cast<int>(std::ceil(action->getDuration() * 60 - 1e-3));
    // An instant action needs 0 frames by this count, yet it does its work in the first step after
    // it was started, so at least one frame runs.
    frames(std::max(needed, 1));
    // Just the needed frames have been stepped, so an action that ends one frame late fails here.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "done on frame " << needed;
    c.check(node);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionEndState, ::testing::ValuesIn(kEndStates),
                         [](const auto& info) { return std::string(info.param.name); });

using ActionsTest = ActionsFixture;

TEST_F(ActionsTest, MoveByProgressesLinearlyAndStacks) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    // Each move has to add its own change to the node. If both wrote a position worked out from
    // their own start, the later one would wipe out the other's progress.
    node->runAction(MoveBy::create(1, Vec2(0, 30)));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 15, 1e-3);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(60, 30));
}

TEST_F(ActionsTest, RotateToTakesTheShortWay) {
    node->setRotation(10);
    // From 10 to 300 is +290 one way and -70 the other. The shorter way is taken, so half-way the
    // angle is 10 - 35 = -25.
    node->runAction(RotateTo::create(1, 300));
    frames(30);
    EXPECT_NEAR(node->getRotation(), 10 - 35, 1e-3);
    frames(30);
    // The end is the angle that was asked for, not -60, where the short way arrives.
    EXPECT_EQ(node->getRotation(), 300);
}

TEST_F(ActionsTest, BlinkTogglesVisibilityAndRestoresItWhenStopped) {
    Action* blink = node->runAction(Blink::create(1, 2));
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        // Two blinks in 1 s make 30 frames each, shown for the first 15 and hidden for the rest.
        // Looking at frames 14, 29, 44 and 59 takes the last frame before each change.
        frames(14);
        seen.push_back(node->isVisible());
        frames(1);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
    node->setVisible(true);
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([] {})));
    blink = node->runAction(Blink::create(1, 2));
    // Frame 20 of the new blink lies in its first hidden stretch, from 15 to 30.
    frames(20);
    // An ASSERT, since the check after the stop would prove nothing if the node were visible
    // already.
    ASSERT_FALSE(node->isVisible());
    // A stop in the hidden stretch must not leave the node invisible for good.
    node->stopAction(blink);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, FadeOutThenInForever) {
    node->runAction(
        RepeatForever::create(Sequence::create(FadeOut::create(1.2f), FadeIn::create(1.2f))));
    // Each fade is 72 frames, so this is the middle of the first one: 255 / 2 = 127.5, and the
    // tolerance allows rounding either way.
    frames(36);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    frames(36);
    EXPECT_EQ(node->getOpacity(), 0);
    // 720 frames are five full rounds of 144, which lead back to the same point, the end of a
    // fade-out.
    frames(72 * 10);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(72);
    EXPECT_EQ(node->getOpacity(), 255);
}

// --- eases ----------------------------------------------------------------------------------

struct CurveCase {
    const char* name;
    // Maps linear progress to eased progress. Values below 0 and above 1 are allowed between the
    // ends, as the back curves show.
    std::function<float(float)> curve;
    // Taken at 0.25 because the in-out curves pass through 0.5 at the middle, where they could not
    // be told apart.
    float atQuarter;
};

// The power rows can be worked out by hand: 0.25 cubed is 0.015625, 1 - 0.75 cubed is 0.578125,
// and the in-out square gives 0.5 x 0.5 x 0.5 = 0.125.
const CurveCase kCurves[] = {
    {"sineIn", easing::sineIn, 0.0761205f},
    {"sineOut", easing::sineOut, 0.3826834f},
    {"sineInOut", easing::sineInOut, 0.1464466f},
    {"exponentialIn", easing::exponentialIn, 0.0055243f},
    {"exponentialOut", easing::exponentialOut, 0.8232233f},
    {"exponentialInOut", easing::exponentialInOut, 0.015625f},
    {"backIn", easing::backIn, -0.0641365f},
    {"backOut", easing::backOut, 0.8174021f},
    {"backInOut", easing::backInOut, -0.0996818f},
    {"powerIn3", [](float t) { return easing::powerIn(t, 3); }, 0.015625f},
    {"powerOut3", [](float t) { return easing::powerOut(t, 3); }, 0.578125f},
    {"powerInOut2", [](float t) { return easing::powerInOut(t, 2); }, 0.125f},
};

// The curves are plain functions, so this suite needs neither the engine nor a node.
class EaseCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EaseCurve, MapsTheEndsExactlyAndFollowsTheFormula) {
    const CurveCase& c = GetParam();
    // The ends are exact even where the bare formula misses them: the exponential 2^(10(t - 1)) is
    // about 0.001 at t = 0. An eased action would otherwise not start and stop on its values.
    EXPECT_EQ(c.curve(0.0f), 0.0f);
    EXPECT_EQ(c.curve(1.0f), 1.0f);
    EXPECT_NEAR(c.curve(0.25f), c.atQuarter, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Actions, EaseCurve, ::testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EaseCurves, BackOvershootsAndInOutCurvesAreSymmetric) {
    float highest = 0;
    for (int i = 1; i < 100; ++i) {
        // Sampling 99 inner points is enough to find the peak, about a tenth above the target.
        highest = std::max(highest, easing::backOut(i / 100.0f));
    }
    EXPECT_GT(highest, 1.09f);
    EXPECT_LT(highest, 1.11f);
    for (float t : {0.1f, 0.3f, 0.45f}) {
        // An in-out curve is symmetric about its middle, so the values at t and 1 - t add up to 1.
        EXPECT_NEAR(easing::sineInOut(t) + easing::sineInOut(1 - t), 1, 1e-6);
        EXPECT_NEAR(easing::backInOut(t) + easing::backInOut(1 - t), 1, 1e-6);
        EXPECT_NEAR(easing::exponentialInOut(t) + easing::exponentialInOut(1 - t), 1, 1e-6);
        // An "in" curve is its "out" curve turned round, in(t) = 1 - out(1 - t), which is why
        // reversing an ease swaps the two.
        EXPECT_NEAR(easing::sineIn(t), 1 - easing::sineOut(1 - t), 1e-6);
        EXPECT_NEAR(easing::powerIn(t, 2.5f), 1 - easing::powerOut(1 - t, 2.5f), 1e-6);
    }
}

struct EaseActionCase {
    const char* name;
    // Puts the ease under test around a given move.
    std::function<ActionInterval*(ActionInterval*)> wrap;
    // The bare curve the wrapped move has to follow. Where an ease takes a rate, this must use the
    // same one, 2.5 in the table.
    std::function<float(float)> curve;
};

const EaseActionCase kEaseActions[] = {
    {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, easing::sineIn},
    {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, easing::sineOut},
    {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); },
     easing::sineInOut},
    {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); },
     easing::exponentialIn},
    {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); },
     easing::exponentialOut},
    {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); },
     easing::exponentialInOut},
    {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, easing::backIn},
    {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, easing::backOut},
    {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); },
     easing::backInOut},
    {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); },
     [](float t) { return easing::powerIn(t, 2.5f); }},
    {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2.5f); },
     [](float t) { return easing::powerOut(t, 2.5f); }},
    {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2.5f); },
     [](float t) { return easing::powerInOut(t, 2.5f); }},
};

class EaseAction : public ActionsFixture, public ::testing::WithParamInterface<EaseActionCase> {};

TEST_P(EaseAction, FollowsItsCurveAndEndsExactly) {
    const EaseActionCase& c = GetParam();
    // A start away from 0 shows whether the eased progress is added to the position or replaces
    // it.
    node->setPosition(Vec2(7, 0));
    node->runAction(c.wrap(MoveBy::create(1, Vec2(100, 0))));
    frames(15);
    // A quarter of the way in time. With backIn, x = 7 - 6.41 = 0.59, so progress below 0 has to
    // reach the move without being clamped.
    EXPECT_NEAR(node->getPositionX(), 7 + 100 * c.curve(15 * kFrame), 1e-3);
    frames(45);
    EXPECT_EQ(node->getPositionX(), 107);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Actions, EaseAction, ::testing::ValuesIn(kEaseActions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, EaseReshapesTheProgressOfItsAction) {
    node->runAction(EaseSineOut::create(MoveBy::create(1, Vec2(100, 0))));
    frames(30);
    // At half the time the sine-out curve is already at sin(45 degrees), so x is about 70.7 and
    // not 50.
    EXPECT_NEAR(node->getPositionX(), 100 * std::sin(kPi / 4), 1e-3);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionsTest, EaseReversesIntoItsMirror) {
    auto* out = EaseExponentialOut::create(MoveBy::create(1, Vec2(100, 0)));
    // The cast gives null both for a missing reverse and for one of another type, so the ASSERT
    // below covers the two cases.
    auto* back = dynamic_cast<EaseExponentialIn*>(out->reverse());
    ASSERT_NE(back, nullptr);
    node->runAction(Sequence::create(out, back));
    // 60 frames out and half of the way back. The reverse starts slowly: exponentialIn(0.5) is
    // 2^-5 = 0.03125, so x is still 96.875.
    frames(90);
    EXPECT_NEAR(node->getPositionX(), 100 - 100 * easing::exponentialIn(0.5f), 1e-3);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 0);
    // An ease can be reversed just when its inner action can. MoveTo knows its target but not
    // where it came from.
    EXPECT_EQ(EaseSineIn::create(MoveTo::create(1, Vec2(1, 1)))->reverse(), nullptr)
        << "MoveTo has no reverse";
}

// --- splines --------------------------------------------------------------------------------

PointArray* squarePath() {
    // Four points make an open path of three segments; the side from the last corner back to the
    // first is not part of it.
    return PointArray::create({Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(0, 100)});
}

TEST_F(ActionsTest, CardinalSplineWithTensionZeroPassesThroughEveryPoint) {
    PointArray* points = squarePath();
    for (std::size_t k = 0; k < points->count(); ++k) {
        // Each of the three segments takes an equal share of t, so the points lie at t = 0, 1/3,
        // 2/3 and 1.
        const float t = static_cast<float>(k) / 3.0f;
        const Vec2 p = CardinalSplineTo::pointAt(*points, 0, t);
        const Vec2 expected = points->getControlPointAtIndex(static_cast<std::ptrdiff_t>(k));
        EXPECT_NEAR(p.x, expected.x, 1e-3) << "point " << k;
        EXPECT_NEAR(p.y, expected.y, 1e-3) << "point " << k;
    }
    // Catmull-Rom bulges out of the square between the corners; tension 1 keeps to its edges.
    const Vec2 middle = CardinalSplineTo::pointAt(*points, 0, 0.5f);
    EXPECT_NEAR(middle.y, 50, 1e-3);
    // Half-way through a segment the Catmull-Rom weights are -1/16, 9/16, 9/16 and -1/16, so x =
    // (900 + 900) / 16 = 112.5 here. In the first segment the third corner pulls y to -100 / 16 =
    // -6.25.
    EXPECT_GT(middle.x, 100);
    EXPECT_NEAR(CardinalSplineTo::pointAt(*points, 1, 0.5f).x, 100, 1e-3);
    EXPECT_NEAR(CardinalSplineTo::pointAt(*points, 0, 1.0f / 6).y, -6.25f, 1e-3)
        << "first segment, halfway: the end tangent pulls it below the edge";
}

TEST_F(ActionsTest, CardinalSplineByIsOffsetFromTheStartPosition) {
    node->setPosition(Vec2(200, 300));
    // 1.5 s over three segments is 30 frames for each, so every pass of the loop below ends on a
    // corner, shifted by the start position (200, 300).
    node->runAction(CardinalSplineBy::create(1.5f, squarePath(), 0));
    const Vec2 expected[] = {Vec2(300, 300), Vec2(300, 400), Vec2(200, 400)};
    for (const Vec2& corner : expected) {
        frames(30);
        EXPECT_NEAR(node->getPositionX(), corner.x, 1e-2) << "frame " << frameNumber;
        EXPECT_NEAR(node->getPositionY(), corner.y, 1e-2) << "frame " << frameNumber;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(200, 400));
}

TEST_F(ActionsTest, CardinalSplineToUsesThePointsAsTheyAre) {
    node->setPosition(Vec2(200, 300));
    node->runAction(CardinalSplineTo::create(0.5f, squarePath(), 0));
    frames(1);
    // One frame is a tenth of the first segment. The node has left (200, 300) at once and is near
    // the first point, so its old position plays no part.
    EXPECT_LT(node->getPosition().distance(Vec2(0, 0)), 20);
    frames(29);
    EXPECT_EQ(node->getPosition(), Vec2(0, 100));
}

TEST_F(ActionsTest, CardinalSplineReverseRetracesThePath) {
    node->setPosition(Vec2(10, 10));
    auto* forward = CardinalSplineBy::create(0.5f, squarePath(), 0);
    // The reverse has to begin where the forward path ended, at (10, 10) + (0, 100), and its
    // offsets must bring the node back to the start without a remainder.
    node->runAction(Sequence::create(forward, forward->reverse()));
    frames(30);
    // The reverse already got the frame's leftover (a few nanoseconds) of its time.
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 110, 1e-4);
    frames(10);
    // A third of the way back: on the second control point of the forward path.
    EXPECT_NEAR(node->getPositionX(), 110, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 110, 1e-2);
    frames(20);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

TEST_F(ActionsTest, CardinalSplineWithOneOrNoPointsHoldsStill) {
    node->setPosition(Vec2(5, 5));
    // Neither a single point nor a null array gives a path to follow, but both actions still use
    // up their time: 0.5 + 0.5 s puts "end" on frame 60.
    node->runAction(
        Sequence::create(CardinalSplineBy::create(0.5f, PointArray::create({Vec2()}), 0),
                         CardinalSplineBy::create(0.5f, nullptr, 0), mark("end")));
    frames(45);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    frames(15);
    EXPECT_EQ(calls, (std::vector<std::string>{"end@60"}));
}

// --- clone and reverse ----------------------------------------------------------------------

TEST_F(ActionsTest, ScreenShakeEndsWhereItStarted) {
    scene->setPosition(Vec2(0, 0));
    node->setPosition(Vec2(540, 960));
    auto* shake = MoveBy::create(0.02f, Vec2(-15, -15));
    // The offsets -15, +15, -15 and +15 cancel out, wherever the frame boundaries cut the 0.02 s
    // steps.
    node->runAction(Sequence::create(shake, shake->reverse(), shake->clone(), shake->reverse()));
    // Two frames are 0.033 s, which is two thirds into the second step, so the node is still about
    // 5 units off on both axes.
    frames(2);
    EXPECT_NE(node->getPosition(), Vec2(540, 960));
    // The four steps last 0.08 s, or 4.8 frames, so the shake is over in frame 5.
    frames(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(540, 960));
}

TEST_F(ActionsTest, SpawnReverseUndoesItsMembersTogether) {
    auto* spawn = Spawn::create(MoveBy::create(0.5f, Vec2(100, 0)), RotateBy::create(1, 90),
                                ScaleBy::create(0.25f, 2));
    auto* back = spawn->reverse();
    ASSERT_NE(back, nullptr);
    // The reverse lasts as long as the longest member. A shorter one has to wait first, so that
    // the members are undone in mirrored time.
    EXPECT_EQ(back->getDuration(), 1);
    node->runAction(Sequence::create(spawn, back));
    frames(90);
    // Half-way back: the move (0.5 s) waited 0.5 s and has not begun; the rotation is half done.
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getRotation(), 0);
    // Scaling multiplies, so it is undone by the inverse factor: 2 x 1/2 = 1.
    EXPECT_EQ(node->getScaleX(), 1);
}

TEST_F(ActionsTest, CloneRunsIndependentlyOfItsOriginal) {
    Node* other = Node::create();
    scene->addChild(other);
    auto* path = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), RotateBy::create(0.5f, 30),
                                  TintTo::create(0.5f, Color3B(1, 2, 3)), mark("done"));
    node->runAction(path);
    frames(30);
    // Cloned while the original is already in its second step. The clone must start from the
    // beginning and keep its own progress.
    other->runAction(path->clone());
    frames(45);
    EXPECT_EQ(node->getRotation(), 30);
    // At frame 75 the clone has run 45 frames: its move is over and its turn of 30 is half done,
    // while the original is already in its tint.
    EXPECT_NEAR(other->getRotation(), 15, 1e-3);
    EXPECT_NEAR(other->getPositionX(), 10, 1e-3);
    frames(45);
    EXPECT_EQ(node->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(other->getColor(), Color3B(1, 2, 3));
    // The cloned call records into the same list, 30 frames behind the original, just as it was
    // started.
    EXPECT_EQ(calls, (std::vector<std::string>{"done@90", "done@120"}));
}

TEST_F(ActionsTest, CardTurnSwapsTheFaceEdgeOn) {
    // Turn to 90, swap at the half-turn, turn back from 90 by -90.
    std::vector<float> atSwap;
    // Starts at angle 0 and sweeps by 90 in 12 frames; its reverse takes the other 12 of the 24.
    auto* turn = OrbitY::create(0.2f, 0, 90);
    node->runAction(
        Sequence::create(turn, CallFunc::create([&] { atSwap.push_back(node->getRotation3D().y); }),
                         turn->reverse(), mark("finished")));
    frames(24);
    // One entry, compared exactly: the callback runs after the turn's last step and so has to see
    // the full 90 degrees, where the card is edge-on and a change of face cannot be seen.
    EXPECT_EQ(atSwap, std::vector<float>{90});
    EXPECT_EQ(node->getRotation3D().y, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"finished@24"}));
}

} // namespace
