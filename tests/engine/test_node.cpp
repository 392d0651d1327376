/*
 * Checks the node tree from child order and lookup through transforms and colour cascades to stage
 * callbacks, timers and drawing. The geometry tests work on nodes that are on no stage. The
 * lifecycle tests add recording nodes to a running scene and compare the order of entries in one
 * shared log, stepping frames where time has to pass. New nodes belong to a pool that lets go of
 * them when a frame ends, so a test that steps frames needs a parent or a RefPtr to keep a node it
 * still uses.
 */
#include "support/CallRecorder.h"
#include "support/EngineFixture.h"

#include "actions/ActionManager.h"
#include "actions/MoveBy.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "render/Renderer.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Director;
using engine::Mat4;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Size;
using engine::Vec2;
using engine::Vec3;

namespace {

// Base of the transform table and the lifecycle fixture as well, so those tests also start with a
// fresh engine.
class NodeTest : public EngineFixture {};

// Lists the names in the order the parent keeps its children, so a comparison shows z order and
// arrival order at once.
std::vector<std::string> childNames(const Node* parent) {
    std::vector<std::string> names;
    for (const Node* child : parent->getChildren()) {
        names.push_back(child->getName());
    }
    return names;
}

// The returned node is held only by the pool until a parent takes it, so it must be added before
// the next frame ends.
Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
    Node* parent = Node::create();
    parent->addChild(named("a"), 0);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 0);
    parent->addChild(named("d"), 1);
    parent->addChild(named("e"), 0);
    // "a", "c" and "e" share z 0 and keep the order in which they were added; "b" at -1 goes
    // before them and "d" at 1 after.
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "a", "c", "e", "d"}));

    // Reordering to the same z is a new arrival: "a" moves behind its equals.
    parent->reorderChild(parent->getChildByName("a"), 0);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "c", "e", "a", "d"}));
    // setLocalZOrder to the current z changes nothing; to a new z it reorders.
    parent->getChildByName("c")->setLocalZOrder(0);
    parent->getChildByName("d")->setLocalZOrder(-5);
    // "d" at -5 now comes before "b" at -1, while "c" keeps its place before "e" and "a" because
    // its z did not change.
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"d", "b", "c", "e", "a"}));
}

TEST_F(NodeTest, LookupsByTagAndNameFollowChildOrder) {
    Node* parent = Node::create();
    Node* late = named("twin");
    Node* early = named("twin");
    // The twins share the name and the tag 7. "late" is added first but has z 5, so finding
    // "early" shows that z order decides and not arrival.
    parent->addChild(late, 5, 7);
    parent->addChild(early, -5, 7);
    EXPECT_EQ(parent->getChildByTag(7), early);
    EXPECT_EQ(parent->getChildByName("twin"), early);
    EXPECT_EQ(parent->getChildByTag(Node::INVALID_TAG), nullptr);

    // Depth-first: the first child's subtree is searched before the second child.
    Node* deep = named("target");
    early->addChild(named("x"));
    early->getChildByName("x")->addChild(deep);
    // This target is one level higher than "deep", so a search level by level would return it
    // instead.
    late->addChild(named("target"));
    EXPECT_EQ(parent->findDescendantByName("target"), deep);
    EXPECT_EQ(parent->findDescendantByName("missing"), nullptr);

    // Removes just the first match, "early"; the other twin is found under the same tag
    // afterwards.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), late);
    parent->removeChildByName("twin");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, AddingANodeTwiceOrBelowItselfIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    b->addChild(a); // a cycle
    Node* c = Node::create();
    c->addChild(b); // b already has a parent
    a->addChild(nullptr);
    // The refused calls must change nothing: "a" stays a root, "b" stays under "a", and neither
    // the null child nor the second parent leaves a trace.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

// One row of the transform table: the settings of a single node, a point in its own space and the
// place where that point must land in the world.
struct TransformCase {
    const char* name;
    Vec2 position;
    float positionZ;
    Vec2 anchor;
    Size size;
    Vec3 scale;
    float rotation;  // 2D, clockwise
    Vec3 rotation3D; // added to the 2D one (z is counter-clockwise)
    bool ignoreAnchor;
    Vec3 local;
    Vec3 world;
};

class TransformTable : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

// The node has no parent, so its world transform is its own transform alone, and a failure points
// at the composition of position, anchor, scale and rotation.
TEST_P(TransformTable, MapsLocalPointsToTheWorld) {
    const TransformCase& tc = GetParam();
    Node* node = Node::create();
    node->setContentSize(tc.size);
    node->setAnchorPoint(tc.anchor);
    node->setIgnoreAnchorPointForPosition(tc.ignoreAnchor);
    node->setPosition(tc.position);
    node->setPositionZ(tc.positionZ);
    node->setScaleX(tc.scale.x);
    node->setScaleY(tc.scale.y);
    node->setScaleZ(tc.scale.z);
    // Just one rotation setter is called. A row with a non-zero rotation3D has its 2D angle
    // ignored, so fill in one or the other.
    if (tc.rotation3D != Vec3()) {
        node->setRotation3D(tc.rotation3D);
    } else {
        node->setRotation(tc.rotation);
    }
    Vec3 world = node->getNodeToWorldTransform().transformPoint(tc.local);
    // The tolerance covers float trigonometry, where the cosine of 90 degrees does not come out as
    // exactly 0.
    EXPECT_NEAR(world.x, tc.world.x, 1e-3);
    EXPECT_NEAR(world.y, tc.world.y, 1e-3);
    EXPECT_NEAR(world.z, tc.world.z, 1e-3);
}

// Scale factor for rows that do not scale. An empty {} would be a scale of zero and collapse the
// node.
const Vec3 kOne(1, 1, 1);

// Expected points follow by hand. Anchor: half of 100 x 50 is (50, 25), so the origin lands at
// (100, 100) - (50, 25) = (50, 75). Pivoted rotation: (100, 50) lies (50, 0) from the anchor, and
// 90 degrees clockwise makes that (0, -50). Pivoted scale: (50, 50) from the anchor times (2, 3)
// is (100, 150). Tilt: (0, 100, 0) turned by -30 about x gives y = 100 * cos 30 = 86.6025 and z =
// 100 * sin(-30) = -50.
INSTANTIATE_TEST_SUITE_P(
    Geometry, TransformTable,
    ::testing::Values(
        TransformCase{"translation",
                      {100, 200},
                      5,
                      {0, 0},
                      {},
                      kOne,
                      0,
                      {},
                      false,
                      {10, 0, 0},
                      {110, 200, 5}},
        TransformCase{"anchor_sits_at_position",
                      {100, 100},
                      0,
                      {0.5f, 0.5f},
                      {100, 50},
                      kOne,
                      0,
                      {},
                      false,
                      {0, 0, 0},
                      {50, 75, 0}},
        TransformCase{"ignored_anchor_puts_origin_at_position",
                      {10, 10},
                      0,
                      {0.5f, 0.5f},
                      {100, 100},
                      kOne,
                      0,
                      {},
                      true,
                      {0, 0, 0},
                      {10, 10, 0}},
        TransformCase{"rotation_is_clockwise",
                      {50, 50},
                      0,
                      {0, 0},
                      {},
                      kOne,
                      90,
                      {},
                      false,
                      {10, 0, 0},
                      {50, 40, 0}},
        TransformCase{"rotation_pivots_on_the_anchor",
                      {0, 0},
                      0,
                      {0.5f, 0.5f},
                      {100, 100},
                      kOne,
                      90,
                      {},
                      false,
                      {100, 50, 0},
                      {0, -50, 0}},
        TransformCase{"scale_pivots_on_the_anchor",
                      {0, 0},
                      0,
                      {0.5f, 0.5f},
                      {100, 100},
                      {2, 3, 1},
                      0,
                      {},
                      false,
                      {100, 100, 0},
                      {100, 150, 0}},
        TransformCase{"rotation_about_y",
                      {0, 0},
                      0,
                      {0, 0},
                      {},
                      kOne,
                      0,
                      {0, 90, 0},
                      false,
                      {10, 0, 0},
                      {0, 0, -10}},
        // Euler order: z first, then y, then x. (1,0,0) -> y by 90 -> (0,0,-1) -> x by 90.
        TransformCase{"euler_order_z_then_y_then_x",
                      {0, 0},
                      0,
                      {0, 0},
                      {},
                      kOne,
                      0,
                      {90, 90, 0},
                      false,
                      {1, 0, 0},
                      {0, 1, 0}},
        // The battle's tilt: -30 degrees about x squeezes y by cos 30 in an orthographic view.
        TransformCase{"tilt_about_x",
                      {0, 0},
                      0,
                      {0, 0},
                      {},
                      kOne,
                      0,
                      {-30, 0, 0},
                      false,
                      {0, 100, 0},
                      {0, 86.6025f, -50}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) {
        // Row names are used as they are, so a new one may hold only letters, digits and
        // underscores and must be unique.
        return std::string(info.param.name);
    });

TEST_F(NodeTest, WorldTransformComposesAncestorsAndConvertsBothWays) {
    Node* root = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    root->addChild(parent);
    parent->addChild(child);
    root->setPosition(1000, 0);
    parent->setPosition(100, 100);
    parent->setRotation(90);
    parent->setScale(2);
    child->setPosition(10, 0);

    // child origin: parent space (10, 0) -> scaled (20, 0) -> clockwise 90 (0, -20) -> + (100, 100)
    Vec2 world = child->convertToWorldSpace(Vec2(0, 0));
    // The steps above end at (100, 80) in the root's space; the root's own offset of 1000 makes x
    // 1100.
    EXPECT_NEAR(world.x, 1100, 1e-3);
    EXPECT_NEAR(world.y, 80, 1e-3);
    // The inverse must undo position, rotation and scale of the whole chain and return to the
    // child's origin.
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);

    // Moving an ancestor moves the child's world position (no stale cache).
    root->setPosition(0, 0);
    // Only the root moved, two levels up, and x drops from 1100 to 100. A world transform cached
    // in the child must therefore be dropped when an ancestor changes.
    EXPECT_NEAR(child->convertToWorldSpace(Vec2(0, 0)).x, 100, 1e-3);
}

TEST_F(NodeTest, BoundingBoxIsTheAxisAlignedHullInTheParent) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 300);
    node->setRotation(90);
    engine::Rect box = node->getBoundingBox();
    // The turn by 90 degrees swaps the sides, so 100 x 50 becomes 50 x 100 around the centre (200,
    // 300): x 200 - 25 to 200 + 25, y 300 - 50 to 300 + 50.
    EXPECT_NEAR(box.getMinX(), 175, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 225, 1e-3);
    EXPECT_NEAR(box.getMinY(), 250, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 350, 1e-3);
}

// The displayed opacity is the node's own one times the displayed opacity of its parent over 255,
// rounded down, but only if that parent cascades. The flag belongs to the parent, so it takes
// effect one level at a time.
TEST_F(NodeTest, OpacityCascadesOnlyBelowCascadingParents) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(128);
    mid->setOpacity(128);
    leaf->setOpacity(200);
    EXPECT_EQ(root->getDisplayedOpacity(), 128);
    EXPECT_EQ(mid->getDisplayedOpacity(), 64);   // 128 * 128 / 255
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200); // mid does not cascade

    // Switching the flag on must update the existing child at once, without another setOpacity
    // call.
    mid->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 50); // 200 * 64 / 255

    // A child added later takes the factor; a child removed drops it.
    Node* late = Node::create();
    late->setOpacity(255);
    mid->addChild(late);
    // Its own 255 times the parent's displayed 64 over 255.
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    mid->removeChild(late);
    // The node's own opacity was never overwritten, so outside the tree it shows in full again.
    EXPECT_EQ(late->getDisplayedOpacity(), 255);

    // The change has to pass through two levels: "mid" returns to its own 128, and "leaf", still
    // below a cascading parent, is worked out again from that.
    root->setCascadeOpacityEnabled(false);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 100); // 200 * 128 / 255
}

TEST_F(NodeTest, ColorCascadesLikeOpacity) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCascadeColorEnabled(true);
    parent->setColor(engine::Color3B(255, 128, 0));
    child->setColor(engine::Color3B(128, 255, 255));
    // Worked out per channel: red 128 * 255 / 255 = 128, green 255 * 128 / 255 = 128, blue 255 * 0
    // / 255 = 0.
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(128, 128, 0));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(128, 255, 255));
}

// --- lifecycle ---

class LifecycleTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        scene = runScene(RecordingScene::create("scene", &calls));
        // Drops what the scene logged on its own way onto the stage, so a test sees only what it
        // causes.
        calls.clear();
    }

    RecordingNode* make(const std::string& name) { return RecordingNode::create(name, &calls); }

    // Recording nodes write here through a pointer. As a fixture member it outlives TearDown, so
    // callbacks that run while the engine is taken down still have a log to write to.
    CallLog calls;
    // Borrowed: the scene is kept alive by running, so it must not be used once another scene has
    // replaced it.
    Scene* scene = nullptr;
};

TEST_F(LifecycleTest, ASubtreeAddedToTheRunningSceneEntersChildrenFirst) {
    RecordingNode* parent = make("p");
    RecordingNode* b = make("b");
    parent->addChild(make("a"), 0);
    parent->addChild(b, -1);
    b->addChild(make("c"));
    EXPECT_TRUE(calls.empty()); // nothing enters off stage

    scene->addChild(parent);
    // Two full passes: the whole subtree enters before the first node hears that the transition is
    // finished. Within a pass children come before their parent and follow z order, so "b" at -1,
    // with its child "c", precedes "a".
    EXPECT_EQ(calls, (CallLog{"c.onEnter", "b.onEnter", "a.onEnter", "p.onEnter",
                              "c.onEnterTransitionDidFinish", "b.onEnterTransitionDidFinish",
                              "a.onEnterTransitionDidFinish", "p.onEnterTransitionDidFinish"}));
    EXPECT_TRUE(b->isRunning());
}

TEST_F(LifecycleTest, RemovalExitsThenCleansUp) {
    RecordingNode* parent = make("p");
    parent->addChild(make("a"));
    scene->addChild(parent);
    calls.clear();

    parent->removeFromParent();
    // Three passes over the subtree, children before the parent in each. Cleanup comes last, when
    // the nodes are already off stage.
    EXPECT_EQ(calls, (CallLog{"a.onExitTransitionDidStart", "p.onExitTransitionDidStart",
                              "a.onExit", "p.onExit", "a.cleanup", "p.cleanup"}));
    EXPECT_FALSE(parent->isRunning());
}

TEST_F(LifecycleTest, ReplacingTheSceneExitsAndCleansTheOldTreeBeforeTheNewEnters) {
    scene->addChild(make("a"));
    RecordingScene* next = RecordingScene::create("next", &calls);
    next->addChild(make("b"));
    calls.clear();

    Director::getInstance()->replaceScene(next);
    EXPECT_TRUE(calls.empty()); // takes effect at the start of the next frame
    stepFrames(1);
    // The old tree must be through its cleanup before the first node of the new tree enters, so
    // the two scenes are never on stage together.
    EXPECT_EQ(calls,
              (CallLog{"a.onExitTransitionDidStart", "scene.onExitTransitionDidStart", "a.onExit",
                       "scene.onExit", "a.cleanup", "scene.cleanup", "b.onEnter", "next.onEnter",
                       "b.onEnterTransitionDidFinish", "next.onEnterTransitionDidFinish"}));
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
}

TEST_F(LifecycleTest, RemovingASiblingFromOnEnterKeepsItOffStage) {
    RecordingNode* parent = make("p");
    RecordingNode* first = make("first");
    RecordingNode* second = make("second");
    parent->addChild(first);
    parent->addChild(second);
    // Removes a sibling while the parent is still going through its children to let them enter.
    first->onEnterHook = [&](RecordingNode*) { parent->removeChild(second); };

    scene->addChild(parent);
    // "second" never entered, so it gets no exit callbacks, only the cleanup that goes with its
    // removal.
    EXPECT_EQ(calls, (CallLog{"first.onEnter", "second.cleanup", "p.onEnter",
                              "first.onEnterTransitionDidFinish", "p.onEnterTransitionDidFinish"}));
    // No frame has passed since the removal, so the pool still holds "second" and it can be asked.
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(LifecycleTest, RemovalsFromOnExitExitEachNodeOnce) {
    RecordingNode* parent = make("p");
    RecordingNode* first = make("first");
    RecordingNode* second = make("second");
    RecordingNode* third = make("third");
    parent->addChild(first);
    parent->addChild(second);
    parent->addChild(third);
    scene->addChild(parent);
    // first takes its later sibling and then itself off the tree while the parent exits.
    first->onExitHook = [&](RecordingNode* self) {
        // Both removals change the child list while the parent is working through it, so neither a
        // skipped sibling nor a second exit may result.
        parent->removeChild(second);
        self->removeFromParent();
    };
    // The callbacks from entering are not part of the counts below.
    calls.clear();

    parent->removeFromParent();
    // Only the number of exits is checked; their order is left open here.
    auto count = [&](const std::string& entry) {
        return std::count(calls.begin(), calls.end(), entry);
    };
    EXPECT_EQ(count("first.onExit"), 1);
    EXPECT_EQ(count("second.onExit"), 1);
    EXPECT_EQ(count("third.onExit"), 1);
    EXPECT_EQ(count("p.onExit"), 1);
    // "third" is the one child left, since nobody removed it from its parent.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(LifecycleTest, ANodeThatTakesItsParentOffStageStopsTheRestFromEntering) {
    RecordingNode* parent = make("p");
    RecordingNode* first = make("first");
    RecordingNode* second = make("second");
    parent->addChild(first);
    parent->addChild(second);
    // The hook takes the parent off stage in the middle of its own entering. Entering has to stop
    // there, or "second" would end up running below a parent that is not.
    first->onEnterHook = [&](RecordingNode*) { parent->removeFromParentAndCleanup(false); };

    // When addChild returns, the parent has already left the scene again.
    scene->addChild(parent);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second.onEnter"), 0);
}

TEST_F(LifecycleTest, ANodeRemovedWithoutCleanupKeepsPausedTimersAndActions) {
    Node* node = Node::create();
    // Once removed from the scene the node would be freed with the next frame; this reference
    // keeps it for the second half of the test.
    RefPtr<Node> keep(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    // 60 points in one second are one point per frame at 60 frames a second, so the position
    // counts the frames the action has run.
    node->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));
    scene->addChild(node);
    stepFrames(10);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);

    // Passing false skips the cleanup: the timer and the action are only paused, and the 20 frames
    // that follow must not move either.
    node->removeFromParentAndCleanup(false);
    stepFrames(20);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    EXPECT_TRUE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // Entering again resumes both where they stopped. The position goes from 10 to 20, with no
    // catching up on the frames spent off stage.
    scene->addChild(node);
    stepFrames(10);
    EXPECT_EQ(ticks, 20);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
}

TEST_F(LifecycleTest, ANodeRemovedWithCleanupLosesItsTimersAndActions) {
    Node* node = Node::create();
    RefPtr<Node> keep(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    // The per-frame update is a scheduler entry besides the timer, so the entry count below covers
    // both kinds.
    node->scheduleUpdate();
    node->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));
    scene->addChild(node);
    stepFrames(5);
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Director::getInstance()->getScheduler()->getEntryCount(node), 0u);

    // Coming back on stage must not revive what the cleanup removed, so the tick count stays at 5.
    scene->addChild(node);
    stepFrames(5);
    EXPECT_EQ(ticks, 5);
}

TEST_F(LifecycleTest, TimersOfANodeNotYetOnStageWaitForItToEnter) {
    // Nothing else holds the node during the 50 frames it spends off stage.
    RefPtr<Node> node = Node::create();
    std::vector<unsigned long> fired;
    node->scheduleOnce([&](float) { fired.push_back(Director::getInstance()->getTotalFrames()); },
                       0.5f, "once");
    // 50 frames are more than the 0.5 seconds asked for, so a timer that ran off stage would have
    // fired by now.
    stepFrames(50);
    EXPECT_TRUE(fired.empty());
    const unsigned long before = Director::getInstance()->getTotalFrames();
    scene->addChild(node);
    stepFrames(40);
    // getTotalFrames counts the frame being stepped after the scheduler ran, hence the - 1.
    ASSERT_EQ(fired.size(), 1u);
    // Half a second is 30 frames of 1/60, counted from the moment the node enters. The timer fires
    // in the 30th, when 29 are counted.
    EXPECT_EQ(fired[0] - before, 29u);
}

TEST_F(LifecycleTest, PauseStopsTheNodeButNotItsChildren) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int parentTicks = 0, childTicks = 0;
    // Both nodes use the key "t", which must not clash, since a key belongs to the node it is
    // scheduled on.
    parent->schedule([&](float) { ++parentTicks; }, "t");
    child->schedule([&](float) { ++childTicks; }, "t");
    parent->pause();
    // A timer scheduled while paused stays paused too.
    parent->schedule([&](float) { ++parentTicks; }, "later");
    stepFrames(3);
    EXPECT_EQ(parentTicks, 0);
    EXPECT_EQ(childTicks, 3);
    parent->resume();
    stepFrames(1);
    // One frame gives two ticks, because resuming starts both "t" and the timer that was added
    // during the pause.
    EXPECT_EQ(parentTicks, 2);
}

TEST_F(LifecycleTest, DestroyedNodesLeaveNoSchedulerEntries) {
    engine::Scheduler* scheduler = Director::getInstance()->getScheduler();
    const std::size_t before = scheduler->getEntryCount();
    {
        // The scope only ends the pointer names. The nodes themselves live on until the pool lets
        // go, so the count inside still includes them.
        Node* offStage = Node::create();
        offStage->schedule([](float) {}, 1.0f, "t");
        offStage->scheduleUpdate();
        Node* onStage = Node::create();
        scene->addChild(onStage);
        onStage->schedule([](float) {}, "t");
        // Taken out of the tree without cleanup: only the destructor can unschedule it.
        onStage->removeFromParentAndCleanup(false);
        // The three entries are the timer and the update of the node that never entered, and the
        // timer of the one that was taken out.
        EXPECT_EQ(scheduler->getEntryCount(), before + 3);
    }
    stepFrames(1); // the pool lets go of both
    EXPECT_EQ(scheduler->getEntryCount(), before);
}

TEST_F(LifecycleTest, ANodeMayRemoveItselfFromItsOwnCallback) {
    Node* node = named("bullet");
    scene->addChild(node);
    stepFrames(1); // now only the scene holds it
    ASSERT_EQ(node->getReferenceCount(), 1u);
    std::string seen;
    // The callback gives up the only reference to its node while the node's own timer is running,
    // so something must hold the node until the callback has returned.
    node->schedule(
        [&, node](float) {
            node->removeFromParent();
            seen = node->getName(); // still alive until the end of the frame
        },
        "hit");
    // Counted once the node is set up, so a drop of exactly one is the node itself, freed by the
    // end of that same frame.
    const std::size_t live = engine::Ref::liveCount();
    stepFrames(1);
    EXPECT_EQ(seen, "bullet");
    EXPECT_EQ(engine::Ref::liveCount(), live - 1);
}

// --- visiting ---

class DrawRecorder : public Node {
public:
    // The list is borrowed and must exist whenever the node is drawn. The node goes to the pool
    // like those from Node::create, so the caller has no reference to release.
    static DrawRecorder* create(const std::string& name, std::vector<std::string>* out) {
        auto* node = new DrawRecorder();
        node->setName(name);
        node->_out = out;
        node->autorelease();
        return node;
    }
    // Logs the name and the world x of the node's origin, such as "back@110", so one string proves
    // both the draw order and the transform passed in. The cast cuts off fractions, so use whole
    // positions.
    void draw(engine::Renderer&, const Mat4& transform) override {
        Vec3 origin = transform.transformPoint(Vec3());
        _out->push_back(getName() + "@" + std::to_string(static_cast<int>(origin.x)));
    }

private:
    std::vector<std::string>* _out = nullptr;
};

TEST_F(NodeTest, VisitDrawsVisibleNodesInDrawOrderWithWorldTransforms) {
    std::vector<std::string> drawn;
    DrawRecorder* root = DrawRecorder::create("root", &drawn);
    DrawRecorder* back = DrawRecorder::create("back", &drawn);
    DrawRecorder* front = DrawRecorder::create("front", &drawn);
    DrawRecorder* hidden = DrawRecorder::create("hidden", &drawn);
    root->setPosition(100, 0);
    back->setPosition(10, 0);
    front->setPosition(20, 0);
    root->addChild(front, 1);
    root->addChild(back, -1);
    // At z 0 this node would be drawn between root and front if it were visible, so a leak would
    // show in the list.
    root->addChild(hidden, 0);
    hidden->addChild(DrawRecorder::create("underHidden", &drawn));
    hidden->setVisible(false);
    engine::Renderer renderer;
    root->visit(renderer);
    // Children with negative z come before the parent itself and the others after it. Back is at
    // 100 + 10 and front at 100 + 20. Hiding a node hides its subtree too, so "underHidden" is
    // absent although it is visible itself.
    EXPECT_EQ(drawn, (std::vector<std::string>{"back@110", "root@100", "front@120"}));
}

} // namespace
