// Timing of composed actions and the action manager's safety rules.

#include "ActionsFixture.h"

#include "actions/ActionManager.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Strings = std::vector<std::string>;

// --- timing ---------------------------------------------------------------------------------

struct TimingCase {
    const char* name;
    // Called inside the test body and not while the table is built: the table is a global, set up
    // before a fixture exists, and a builder needs one for its recorded calls.
    std::function<Action*(ActionsFixture&)> build;
    // Must reach past the last expected call and the end of the whole action, because the test
    // also demands that nothing is left running.
    int frames;
    Strings expected;
};

// WithParamInterface and not TestWithParam, since the fixture already brings the ::testing::Test
// base and a second one would make the test class ambiguous.
class ActionTiming : public ActionsFixture, public ::testing::WithParamInterface<TimingCase> {
public:
    // Lets the table's builders reach the protected helper.
    CallFunc* callMark(const std::string& label) { return mark(label); }
};

// The cast is unchecked, so `fixture` must really be an ActionTiming. That holds for the table's
// builders because the parameterised test passes itself to them.
CallFunc* markOf(ActionsFixture& fixture, const char* label) {
    return static_cast<ActionTiming&>(fixture).callMark(label);
}

// Frame f ends at f/60 s: a call due at time T fires on the first frame with f/60 >= T.
const TimingCase kTimingCases[] = {
    {"WaitThenCall",
     [](ActionsFixture& f) { return Sequence::create(DelayTime::create(0.5f), markOf(f, "a")); },
     40,
     {"a@30"}},
    {"OneActionSequence",
     [](ActionsFixture& f) { return Sequence::create(markOf(f, "a")); },
     3,
     {"a@1"}},
    {"ZeroDurationsCompleteAtOnce",
     [](ActionsFixture& f) {
         // No step takes any time, so the first frame has to run through all five; a sequence that
         // moved on one step per frame would spread the labels over frames 1 to 5.
         return Sequence::create(markOf(f, "a"), DelayTime::create(0), markOf(f, "b"),
                                 MoveBy::create(0, Vec2(5, 0)), markOf(f, "c"));
     },
     3,
     {"a@1", "b@1", "c@1"}},
    {"LeftoverCarriesIntoTheNextWait",
     [](ActionsFixture& f) {
         // The second wait counts from the moment the first one ended: 0.35 s is frame 21, and
         // 0.35 + 0.3 = 0.65 s is frame 39, with no frame lost at the seam.
         return Sequence::create(DelayTime::create(0.35f), markOf(f, "a"), DelayTime::create(0.3f),
                                 markOf(f, "b"));
     },
     60,
     {"a@21", "b@39"}},
    {"WaitsShorterThanAFrame",
     [](ActionsFixture& f) {
         // Call k is due at k x 0.01 s, which is 0.6k frames, rounded up: 0.6, 1.2, 1.8, 2.4, 3.0
         // and 3.6 give frames 1, 2, 2, 3, 3 and 4. Two calls can therefore share a frame, and
         // their order must still hold.
         std::vector<FiniteTimeAction*> steps;
         for (const char* label : {"1", "2", "3", "4", "5", "6"}) {
             steps.push_back(DelayTime::create(0.01f));
             steps.push_back(markOf(f, label));
         }
         return Sequence::create(steps);
     },
     10,
     {"1@1", "2@2", "3@2", "4@3", "5@3", "6@4"}},
    {"NestedSequences",
     [](ActionsFixture& f) {
         // The inner sequence ends on frame 15, and the outer one goes on from there, so the
         // nesting shifts nothing: 0.25 + 0.25 s is frame 30.
         return Sequence::create(Sequence::create(DelayTime::create(0.25f), markOf(f, "a")),
                                 DelayTime::create(0.25f), markOf(f, "b"));
     },
     40,
     {"a@15", "b@30"}},
    {"RepeatCarriesLeftoverBetweenRounds",
     [](ActionsFixture& f) {
         // One sequence object serves all three rounds and has to start afresh each time; a round
         // of 0.2 s is 12 frames.
         return Repeat::create(Sequence::create(DelayTime::create(0.2f), markOf(f, "r")), 3);
     },
     60,
     {"r@12", "r@24", "r@36"}},
    {"SpawnEndsWithItsLongestMember",
     [](ActionsFixture& f) {
         // The spawn lasts as long as its 0.5 s member, so "after" comes on frame 30 although the
         // other two members end at 0.25 s and 0.1 s.
         return Sequence::create(
             Spawn::create(DelayTime::create(0.5f),
                           Sequence::create(DelayTime::create(0.25f), markOf(f, "inner")),
                           MoveBy::create(0.1f, Vec2(1, 1))),
             markOf(f, "after"));
     },
     40,
     {"inner@15", "after@30"}},
    {"HeroEntrance",
     [](ActionsFixture& f) {
         // An ease reshapes progress but keeps the duration, so the call is due at 0.75 + 1.7 =
         // 2.45 s, and 2.45 x 60 = 147.
         return Sequence::create(
             DelayTime::create(0.75f),
             Spawn::create(EaseBackOut::create(MoveTo::create(1.7f, Vec2(0, -100))),
                           EaseSineOut::create(RotateBy::create(1.7f, Vec3(0, 720, 0)))),
             markOf(f, "control"));
     },
     200,
     {"control@147"}},
    {"TrailingNullptrIsSkipped",
     [](ActionsFixture& f) {
         // A list that ends in nullptr is accepted too; the null adds neither a step nor time, and
         // 0.1 s is still frame 6.
         return Sequence::create(DelayTime::create(0.1f), markOf(f, "a"), nullptr);
     },
     10,
     {"a@6"}},
};

TEST_P(ActionTiming, CallsFireOnTheFrameTheDurationsSay) {
    const TimingCase& c = GetParam();
    node->runAction(c.build(*this));
    frames(c.frames);
    // One comparison covers labels, order and frames, so a missing, extra, early or late call
    // fails it.
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The last argument turns `name` into the test's name, so GoogleTest needs each name in the table
// to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Actions, ActionTiming, ::testing::ValuesIn(kTimingCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ActionsTest = ActionsFixture;

// Each wait of 0.1 s ends right on a frame boundary, where a small lag that builds up over 600
// waits could push a call into the next frame. The chain lasts 60 s, which is 3600 frames, plus
// one to spare.
TEST_F(ActionsTest, LongChainOfWaitsDoesNotDrift) {
    std::vector<FiniteTimeAction*> steps;
    for (int i = 1; i <= 600; ++i) {
        steps.push_back(DelayTime::create(0.1f));
        steps.push_back(mark(std::to_string(i)));
    }
    node->runAction(Sequence::create(steps));
    frames(3601);
    // An ASSERT, because the loop below indexes `calls` up to 599 and would read past the end of a
    // shorter list.
    ASSERT_EQ(calls.size(), 600u);
    for (int i = 1; i <= 600; ++i) {
        EXPECT_EQ(calls[i - 1], std::to_string(i) + "@" + std::to_string(6 * i));
    }
}

TEST_F(ActionsTest, ZeroDurationIntervalActionCompletesInItsFirstFrame) {
    // With no duration there is no fraction of progress to compute, so the step has to jump
    // straight to the target.
    node->runAction(MoveTo::create(0, Vec2(40, 50)));
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << "actions start stepping with the next frame";
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(40, 50));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnMembersStopAtTheirOwnEnd) {
    // After 30 frames the move has used up its 0.5 s while the rotation is half-way through its 1
    // s, so one member is finished while the spawn still runs.
    node->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(100, 0)), RotateBy::create(1, 90)));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_LT(node->getRotation(), 90);
    // The position is not touched again: something else may move the node now.
    node->setPosition(Vec2(-7, -7));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(-7, -7));
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverOfASpawnKeepsTheBeat) {
    // A round lasts 0.25 s; its call comes 0.1 s into it: round k calls on frame 15k + 6.
    int rounds = 0;
    // The lambda refers to `rounds` on this function's stack, and the action is still running when
    // the function returns, so no frame may be stepped after that.
    auto* round = Spawn::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                                     calls.push_back(std::to_string(frameNumber));
                                                     ++rounds;
                                                 })),
                                RotateBy::create(0.25f, 90));
    node->runAction(RepeatForever::create(round));
    // 3600 frames are 60 s, and 60 / 0.25 = 240 rounds of 15 frames. The last round, k = 239,
    // calls on frame 15 x 239 + 6 = 3591.
    frames(60 * 60);
    ASSERT_EQ(rounds, 240);
    for (int k = 0; k < rounds; ++k) {
        ASSERT_EQ(calls[k], std::to_string(15 * k + 6)) << "round " << k;
    }
    // The angle is not wrapped at 360, so it grows to 21600. The tolerance is for the float error
    // of 240 rounds that each start from the angle the last one left.
    EXPECT_NEAR(node->getRotation(), 240 * 90.0f, 1e-2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RepeatForeverOfAZeroLengthActionRunsOncePerFrame) {
    int count = 0;
    // A round uses up no time, so carrying leftover time into further rounds would never finish
    // the frame; one round per step is the rule here.
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++count; }))));
    frames(10);
    EXPECT_EQ(count, 10);
}

TEST_F(ActionsTest, SplinePathRepeatsFromWhereTheNodeStands) {
    node->setPosition(Vec2(10, 20));
    auto* points = PointArray::create({Vec2(0, 0), Vec2(30, 0), Vec2(50, 0)});
    // Two rounds of 0.5 s fit in the 60 frames. Each must read the node's position anew when it
    // begins, so the path's 50 units add up: 10 + 50 + 50 = 110.
    node->runAction(RepeatForever::create(CardinalSplineBy::create(0.5f, points, 0)));
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 10 + 2 * 50, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 20, 1e-3);
}

// --- removal and callbacks --------------------------------------------------------------

TEST_F(ActionsTest, RemoveSelfRemovesTheNodeAndStopsItsSequence) {
    // RemoveSelf drops the scene's reference, so this one keeps the node alive for the checks
    // after it.
    RefPtr<Node> held(node);
    // "after" would be due in frame 6 as well, directly behind the removal, so its absence shows
    // that the sequence stopped in mid-step.
    node->runAction(Sequence::create(DelayTime::create(0.1f), mark("before"), RemoveSelf::create(),
                                     mark("after")));
    frames(20);
    EXPECT_EQ(calls, (Strings{"before@6"}));
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemoveSelfOfTheLastReferenceFreesTheNodeSafely) {
    // Only the scene holds the node: removing it must not free it under the running step.
    node->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), mark("x")));
    // A second action on the same target, so that the node goes away while the manager still has
    // work listed for it.
    node->runAction(MoveBy::create(1, Vec2(10, 0)));
    frames(10);
    // The checks ask the scene and the recorded calls, because `node` may point to a freed object
    // from here on.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ActionsTest, CallbackStopsItsOwnSequence) {
    // Declared before it is filled, so that the callback can capture the variable by reference; it
    // holds the sequence by the time the first frame runs the callback.
    Action* sequence = nullptr;
    sequence = Sequence::create(mark("a"), CallFunc::create([&] { node->stopAction(sequence); }),
                                mark("b"), DelayTime::create(0.1f), mark("c"));
    node->runAction(sequence);
    frames(20);
    EXPECT_EQ(calls, (Strings{"a@1"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackStopsEveryActionOfItsTarget) {
    node->runAction(Sequence::create(
        DelayTime::create(0.1f), CallFunc::create([&] { node->stopAllActions(); }), mark("never")));
    // Added after the sequence and so stepped after it within a frame. It moves one unit per
    // frame, which makes x = 5 when the stop in frame 6 comes first and 6 when it does not.
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(60);
    EXPECT_TRUE(calls.empty());
    // Stopped in frame 6 before the move's own step of that frame.
    EXPECT_NEAR(node->getPositionX(), 5 * 60 * kFrame, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackRemovesItsTargetWithCleanup) {
    node->runAction(Sequence::create(
        DelayTime::create(0.1f), CallFunc::create([&] { node->removeFromParentAndCleanup(true); }),
        mark("never")));
    // An endless action does not finish by itself, so the cleanup has to release it, and with it
    // the manager's hold on the node.
    node->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    frames(30);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionsTest, CallbackStartsNewActionsThatStepFromTheNextFrame) {
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                         // Run from the callback in frame 6, this first steps in
                                         // frame 7. The wait of 0.05 s started beside it takes
                                         // frames 7, 8 and 9.
                                         node->runAction(mark("new"));
                                         node->runAction(Sequence::create(DelayTime::create(0.05f),
                                                                          mark("newLater")));
                                     }),
                                     mark("same")));
    frames(20);
    EXPECT_EQ(calls, (Strings{"same@6", "new@7", "newLater@9"}));
}

TEST_F(ActionsTest, CallbackStopsActionsLaterInTheFrame) {
    Node* other = Node::create();
    scene->addChild(other);
    Action* otherMove = MoveBy::create(1, Vec2(60, 0));
    // Still null when the callback is built. The callback reads it by reference in frame 6, after
    // it has been set.
    Action* otherCall = nullptr;
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                         other->stopAction(otherMove);
                                         other->stopAction(otherCall);
                                     })));
    other->runAction(otherMove);
    frames(5);
    // Due in frame 6 too, after the callback in the walk.
    otherCall = other->runAction(mark("otherCall"));
    frames(15);
    EXPECT_TRUE(calls.empty());
    EXPECT_NEAR(other->getPositionX(), 5 * 60 * kFrame, 1e-3);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackRestartsItsOwnSequence) {
    int restarts = 0;
    Action* sequence = nullptr;
    sequence = Sequence::create(mark("a"), CallFunc::create([&] {
                                    // The counter lets the restart happen once. Frame 1 records
                                    // "a" and drops the rest of that pass; frame 2 runs the
                                    // sequence from its start, finds the counter at 1 and goes on
                                    // to "b".
                                    if (restarts++ == 0) {
                                        // Stopped first, because one action object can have just
                                        // one run at a time.
                                        node->stopAction(sequence);
                                        node->runAction(sequence);
                                    }
                                }),
                                mark("b"));
    node->runAction(sequence);
    frames(5);
    EXPECT_EQ(calls, (Strings{"a@1", "a@2", "b@2"}));
}

TEST_F(ActionsTest, CallbackStopsARepeatForeverFromInside) {
    int count = 0;
    Action* forever = nullptr;
    forever = RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                                         // The third round reaches this on frame 18 and stops
                                                         // the loop before its own "tail", so the tails end
                                                         // with frame 12.
                                                         if (++count == 3) {
                                                             node->stopAction(forever);
                                                         }
                                                     }),
                                                     mark("tail")));
    node->runAction(forever);
    frames(60);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(calls, (Strings{"tail@6", "tail@12"}));
}

TEST_F(ActionsTest, CallbackDestroysTheTargetsParent) {
    Node* parent = Node::create();
    // The name lets the last check ask the scene for the node without using `parent`, which may be
    // freed by then.
    parent->setName("parent");
    scene->addChild(parent);
    Node* child = Node::create();
    parent->addChild(child);
    child->runAction(Sequence::create(
        DelayTime::create(0.05f),
        CallFunc::create([&] { parent->removeFromParentAndCleanup(true); }), mark("never")));
    // Gives the parent an action of its own, added after the child's, so the manager still lists a
    // target that has just been removed.
    parent->runAction(MoveBy::create(1, Vec2(1, 1)));
    frames(10);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(scene->getChildByName("parent"), nullptr);
}

// --- pause, cleanup, manager -------------------------------------------------------------

TEST_F(ActionsTest, PausedTimeDoesNotCount) {
    node->runAction(Sequence::create(MoveBy::create(1, Vec2(60, 0)), mark("done")));
    frames(30);
    node->pause();
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    node->resume();
    // 30 frames before the pause and 29 after it make 59 of the 60 the move needs, so the call is
    // still one frame away, on frame 90.
    frames(29);
    EXPECT_TRUE(calls.empty());
    frames(1);
    EXPECT_EQ(calls, (Strings{"done@90"}));
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    // Held here, because no parent holds the node until it is added to the scene.
    RefPtr<Node> outside(Node::create());
    outside->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    frames(60);
    EXPECT_EQ(outside->getPositionX(), 0);
    scene->addChild(outside);
    frames(30);
    EXPECT_EQ(outside->getPositionX(), 30);
}

TEST_F(ActionsTest, RemovalWithCleanupStopsActionsAndWithoutPausesThem) {
    // Both removals below drop the scene's reference, and the node is used after each of them.
    RefPtr<Node> kept(node);
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(10);
    scene->removeChild(node, false);
    frames(20);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node);
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);

    // With cleanup the move is dropped at x = 20, so the 60 frames after the node's return change
    // nothing.
    scene->removeChild(node, true);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    scene->addChild(node);
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    Action* a = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    a->setTag(7);
    Action* b = node->runAction(RotateBy::create(1, 10));
    b->setTag(7);
    Action* c = node->runAction(ScaleBy::create(1, 2));
    c->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), a);
    // Stops one action for each call: `a`, the first one added with the tag, goes and `b` remains.
    // stopAllActionsByTag takes every match.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), b);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(8);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    frames(60);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

TEST_F(ActionsTest, ManagerRetainsActionsAndTargetsWhileTheyRun) {
    Node* loose = Node::create();
    Action* move = MoveBy::create(0.1f, Vec2(1, 0));
    // Handed to the manager directly, because runAction on a node outside a scene would leave the
    // action waiting.
    Director::getInstance()->getActionManager()->addAction(move, loose, false);
    // Taken while the pool still holds its own reference to the action, which is why the count is
    // one lower after a frame has ended.
    const unsigned int moveRefs = move->getReferenceCount();
    // The pool drains at the end of each frame; both objects must survive it.
    frames(3);
    EXPECT_EQ(move->getReferenceCount(), moveRefs - 1);
    EXPECT_EQ(loose->getReferenceCount(), 1u);
    EXPECT_NEAR(loose->getPositionX(), 0.5f, 1e-3);
    frames(10);
    // Done: both released (the fixture's leak check proves they are gone).
}

TEST_F(ActionsTest, AnActionRunsOnOneTargetAtATime) {
    Strings logged;
    setLogSink([&](const std::string& line) { logged.push_back(line); });
    Node* other = Node::create();
    scene->addChild(other);
    Action* move = MoveBy::create(0.5f, Vec2(30, 0));
    node->runAction(move);
    // The action is still running on `node`, so this run is refused with one log line. The clone
    // is an object of its own and runs.
    other->runAction(move);
    other->runAction(move->clone());
    frames(30);
    // The sink writes into `logged`, so it has to go before that local does.
    setLogSink(nullptr);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(other->getPositionX(), 30);
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(ActionsTest, CreateRejectsMissingParts) {
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(TargetedAction::create(nullptr, DelayTime::create(1)), nullptr);
    EXPECT_EQ(TargetedAction::create(node, nullptr), nullptr);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    // Empty composites are valid and finish at once.
    node->runAction(Sequence::create());
    node->runAction(Spawn::create(std::vector<FiniteTimeAction*>{}));
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TargetedActionMovesTheOtherNode) {
    Node* other = Node::create();
    scene->addChild(other);
    // The wrapper lasts as long as the action inside it, so "done" waits for the full 0.5 s
    // although `node` itself does not move.
    node->runAction(Sequence::create(
        TargetedAction::create(other, MoveTo::create(0.5f, Vec2(9, 8))), mark("done")));
    frames(30);
    EXPECT_EQ(other->getPosition(), Vec2(9, 8));
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(calls, (Strings{"done@30"}));
}

TEST_F(ActionsTest, DirectorTeardownWithRunningActionsLeavesNothingBehind) {
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.3f, Vec2(1, 0)),
                         TargetedAction::create(scene, RotateBy::create(0.2f, 5)))));
    Node* loose = Node::create();
    loose->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    // A round takes 0.3 + 0.2 = 0.5 s, or 30 frames, so frame 40 lies inside the second round's
    // move, and teardown meets a sequence that is half done.
    frames(40);
    // The fixture's teardown destroys the director and checks that nothing leaked.
}

} // namespace
