/*
 * Checks how the dispatcher routes touches to listeners: who is asked first, who gets the rest of
 * a touch, and what happens when listeners or nodes change in the middle of one. The fixture puts
 * a scene on stage, and its recording listeners write "label:phase" entries into one list that the
 * tests compare whole. Hooks stored under a label run inside a callback, which lets a test change
 * the dispatcher while it is delivering. A touch starts with began, and a listener's answer there
 * decides whether it receives what follows. After each test the count of live engine objects must
 * be back where it started.
 */
#include "base/Log.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Length of the frames stepped by hand, in seconds.
constexpr float kFrame = 1.0f / 60.0f;

// A running scene and helpers that attach recording listeners to it.
class TouchDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The baseline has to be taken before the first engine object of the test is created, or
        // the leak check would miss it.
        _liveBefore = Ref::liveCount();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // The scene becomes the running one in a frame, not in the call above, and listeners on
        // nodes that are off stage are skipped.
        Director::getInstance()->mainLoop(kFrame);
        ASSERT_EQ(Director::getInstance()->getRunningScene(), scene);
    }
    void TearDown() override {
        // A test's sink may refer to its local variables, which are gone by now, so it is removed
        // before the teardown can log anything.
        setLogSink(nullptr);
        // The Director's teardown lets go of the scene and the listeners, so it must come before
        // the count.
        Director::destroyInstance();
        EXPECT_EQ(Ref::liveCount(), _liveBefore) << "something leaked";
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    Node* addNode(Node* parent, int z, const std::string& name) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A listener that records "<label>:<phase>" and claims the touch when `claims` says so.
    EventListenerTouchOneByOne* recorder(const std::string& label, bool claims = true,
                                         bool swallows = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        // The label is owned by the callbacks, so a listener freed while it runs shows up in ASan.
        auto name = std::make_shared<std::string>(label);
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            calls.push_back(*name + ":began");
            // Looked up with find, since operator[] would insert an empty function for a label
            // without a hook, and calling that throws.
            auto hook = beganHooks.find(*name);
            if (hook != beganHooks.end()) {
                hook->second();
            }
            // Read from the callback's own captures after the hook has run, so the listener must
            // still be alive even if the hook removed it.
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) {
            calls.push_back(*name + ":moved");
        };
        listener->onTouchEnded = [this, name](Touch*, Event*) {
            calls.push_back(*name + ":ended");
            auto hook = endedHooks.find(*name);
            if (hook != endedHooks.end()) {
                hook->second();
            }
        };
        listener->onTouchCancelled = [this, name](Touch*, Event*) {
            calls.push_back(*name + ":cancelled");
        };
        listener->setSwallowTouches(swallows);
        return listener;
    }

    EventListenerTouchOneByOne* listenOn(Node* node, bool claims = true, bool swallows = false) {
        // The label is the node's name at this moment, so the name must be set before the call.
        auto* listener = recorder(node->getName(), claims, swallows);
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // One complete touch. Moved and ended are sent whatever the answer to began was, so the log
    // shows who was left out.
    void tap(int id = 0) {
        dispatcher()->dispatchTouchBegan(id, Vec2(10, 10));
        dispatcher()->dispatchTouchMoved(id, Vec2(20, 20));
        dispatcher()->dispatchTouchEnded(id, Vec2(20, 20));
    }

    Scene* scene = nullptr;
    std::vector<std::string> calls;
    // Actions to run inside a callback, by listener label. They run after the callback has been
    // logged, so the entry is there even if the action removes the listener.
    std::map<std::string, std::function<void()>> beganHooks;
    std::map<std::string, std::function<void()>> endedHooks;

private:
    std::size_t _liveBefore = 0;
};

using Calls = std::vector<std::string>;

TEST_F(TouchDispatchTest, AsksFixedNegativeThenFrontMostNodeThenFixedPositive) {
    scene->setName("scene");
    Node* back = addNode(scene, -1, "back");
    Node* middle = addNode(scene, 0, "middle");
    addNode(middle, 0, "middleChild");
    addNode(scene, 1, "first1");
    addNode(scene, 1, "second1"); // same z, arrived later: drawn later, asked first
    Node* front = addNode(scene, 2, "front");
    addNode(front, -1, "underFront"); // drawn before its parent
    Node* hidden = addNode(scene, 3, "hiddenTop");
    hidden->setVisible(false); // visibility is the widget's business, not the dispatcher's

    // Registered in a shuffled order: registration order must not decide the node order.
    for (const char* name : {"middle", "front", "back", "first1", "underFront", "middleChild",
                             "second1", "hiddenTop"}) {
        // No listener in this test claims the touch, so the question travels through the whole
        // order.
        listenOn(scene->findDescendantByName(name), false);
    }
    listenOn(scene, false);
    dispatcher()->addEventListenerWithFixedPriority(recorder("fixed+3", false), 3);
    dispatcher()->addEventListenerWithFixedPriority(recorder("fixed-1", false), -1);
    dispatcher()->addEventListenerWithFixedPriority(recorder("fixed+1", false), 1);
    dispatcher()->addEventListenerWithFixedPriority(recorder("fixed-5", false), -5);
    dispatcher()->addEventListenerWithFixedPriority(recorder("fixed-1b", false), -1);

    dispatcher()->dispatchTouchBegan(0, Vec2(5, 5));
    // Negative priorities come first in rising order, and equal ones in order of registration.
    // Nodes follow in reverse drawing order, so a child with z 0 or more is asked before its
    // parent and one with negative z after it: underFront follows front, and back follows the
    // scene itself. Positive priorities close the list, again rising.
    EXPECT_EQ(calls, (Calls{"fixed-5:began", "fixed-1:began", "fixed-1b:began", "hiddenTop:began",
                            "front:began", "underFront:began", "second1:began", "first1:began",
                            "middleChild:began", "middle:began", "scene:began", "back:began",
                            "fixed+1:began", "fixed+3:began"}));

    // Nobody claimed: the rest of the touch goes nowhere.
    calls.clear();
    dispatcher()->dispatchTouchMoved(0, Vec2(6, 6));
    dispatcher()->dispatchTouchEnded(0, Vec2(6, 6));
    EXPECT_TRUE(calls.empty());

    // A reorder changes who is asked first.
    calls.clear();
    scene->reorderChild(back, 10);
    dispatcher()->dispatchTouchBegan(1, Vec2(5, 5));
    ASSERT_GE(calls.size(), 4u);
    // The three negative priorities still take places 0 to 2, so place 3 is the first node asked.
    // With z 10, back now lies above hiddenTop with z 3.
    EXPECT_EQ(calls[3], "back:began");
}

// One combination of answers from two listeners on stacked nodes, with the log expected from a
// complete tap.
struct ClaimCase {
    const char* what;
    bool frontClaims;
    bool frontSwallows;
    bool backClaims;
    Calls expected;
};

class TouchClaims : public TouchDispatchTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(TouchClaims, BeganDecidesWhoSeesTheRestOfTheTouch) {
    const ClaimCase& c = GetParam();
    listenOn(addNode(scene, 0, "back"), c.backClaims);
    // The higher z puts this node in front, so its listener is asked first and can keep the touch
    // from the other.
    listenOn(addNode(scene, 1, "front"), c.frontClaims, c.frontSwallows);
    tap();
    EXPECT_EQ(calls, c.expected) << c.what;
}

// Swallowing counts only together with a claim. In the third row the front listener swallows but
// answers no, so the back one is still asked, claims, and alone gets moved and ended.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchClaims,
    ::testing::Values(ClaimCase{"a swallowing claim hides the touch from the back",
                                true,
                                true,
                                true,
                                {"front:began", "front:moved", "front:ended"}},
                      ClaimCase{"a claim without swallowing lets the back claim too",
                                true,
                                false,
                                true,
                                {"front:began", "back:began", "front:moved", "back:moved",
                                 "front:ended", "back:ended"}},
                      ClaimCase{"swallowing without claiming passes the touch on",
                                false,
                                true,
                                true,
                                {"front:began", "back:began", "back:moved", "back:ended"}},
                      ClaimCase{"an unclaimed touch gets only its began",
                                false,
                                false,
                                false,
                                {"front:began", "back:began"}}));

TEST_F(TouchDispatchTest, TouchCarriesStartPreviousAndDelta) {
    Node* node = addNode(scene, 0, "node");
    std::vector<std::vector<Vec2>> seen; // location, previous, start, delta per event
    auto* listener = EventListenerTouchOneByOne::create();
    auto record = [&](Touch* touch, Event* event) {
        EXPECT_EQ(event->getCurrentTarget(), node);
        seen.push_back({touch->getLocation(), touch->getPreviousLocation(),
                        touch->getStartLocation(), touch->getDelta()});
    };
    // Wrapped, because began must return an answer: without the true, the moved and ended events
    // would not arrive.
    listener->onTouchBegan = [&](Touch* touch, Event* event) {
        record(touch, event);
        return true;
    };
    listener->onTouchMoved = record;
    listener->onTouchEnded = record;
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);

    dispatcher()->dispatchTouchBegan(3, Vec2(100, 200));
    dispatcher()->dispatchTouchMoved(3, Vec2(110, 230));
    dispatcher()->dispatchTouchMoved(3, Vec2(105, 230));
    dispatcher()->dispatchTouchEnded(3, Vec2(105, 231));
    // Previous is the location of the event just before, and delta is the difference to it: the
    // second move gives 105 - 110 = -5. Start keeps the place of the began throughout.
    const std::vector<std::vector<Vec2>> expected = {
        {{100, 200}, {100, 200}, {100, 200}, {0, 0}},
        {{110, 230}, {100, 200}, {100, 200}, {10, 30}},
        {{105, 230}, {110, 230}, {100, 200}, {-5, 0}},
        {{105, 231}, {105, 230}, {100, 200}, {0, 1}},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(TouchDispatchTest, TouchesOfDifferentFingersAreIndependent) {
    listenOn(addNode(scene, 0, "node"));
    dispatcher()->dispatchTouchBegan(1, Vec2(1, 1));
    dispatcher()->dispatchTouchBegan(2, Vec2(2, 2));
    dispatcher()->dispatchTouchEnded(1, Vec2(1, 1));
    dispatcher()->dispatchTouchMoved(1, Vec2(1, 1)); // finger 1 is up: ignored
    dispatcher()->dispatchTouchMoved(2, Vec2(3, 3));
    // A began for a finger that is still down cancels its old touch first.
    dispatcher()->dispatchTouchBegan(2, Vec2(4, 4));
    dispatcher()->dispatchTouchCancelled(2, Vec2(4, 4));
    dispatcher()->dispatchTouchEnded(2, Vec2(4, 4)); // already cancelled: ignored
    // The first cancelled entry comes from the repeated began of finger 2, and the new began
    // follows it. The last one is the explicit cancel, after which the ended finds no touch to
    // deliver.
    EXPECT_EQ(calls, (Calls{"node:began", "node:began", "node:ended", "node:moved",
                            "node:cancelled", "node:began", "node:cancelled"}));
}

TEST_F(TouchDispatchTest, ListenerRemovedDuringDispatchIsNotCalledAgainNorFreedEarly) {
    Node* back = addNode(scene, 0, "back");
    Node* front = addNode(scene, 1, "front");
    EventListenerTouchOneByOne* backListener = listenOn(back);
    EventListenerTouchOneByOne* frontListener = listenOn(front);
    // Only the dispatcher holds the listeners now: a removal would free them at once.
    Director::getInstance()->mainLoop(kFrame);

    // The front listener removes itself and the back one while the began is delivered.
    beganHooks["front"] = [&] {
        // Removes the listener whose callback is running at this moment. The dispatcher must keep
        // it alive until the callback returns.
        dispatcher()->removeEventListener(frontListener);
        dispatcher()->removeEventListener(backListener);
    };
    tap();
    // The back listener had not been asked yet when it was removed, so even the began under way
    // passes it by.
    EXPECT_EQ(calls, (Calls{"front:began"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(TouchDispatchTest, ClaimerRemovedDuringEndedIsSkippedForTheRestOfTheTouch) {
    Node* back = addNode(scene, 0, "back");
    Node* front = addNode(scene, 1, "front");
    EventListenerTouchOneByOne* backListener = listenOn(back);
    listenOn(front);
    // Steps a frame so that only the dispatcher still holds the listeners, which makes the removal
    // below the end of the last reference.
    Director::getInstance()->mainLoop(kFrame);

    // Both listeners have claimed the touch by then, and the front one gets its ended first.
    endedHooks["front"] = [&] { dispatcher()->removeEventListener(backListener); };
    tap();
    // The back listener misses its ended and gets no cancelled in its place: removal drops it
    // silently.
    EXPECT_EQ(calls,
              (Calls{"front:began", "back:began", "front:moved", "back:moved", "front:ended"}));
}

TEST_F(TouchDispatchTest, RemoveAllFromAButtonCallbackStopsEverything) {
    listenOn(addNode(scene, 0, "back"));
    listenOn(addNode(scene, 1, "front"));
    dispatcher()->addEventListenerWithFixedPriority(recorder("fixed"), 1);
    Director::getInstance()->mainLoop(kFrame);

    // Screens leaving for another drop every listener from a touch-ended handler.
    endedHooks["front"] = [&] { dispatcher()->removeAllEventListeners(); };
    tap();
    // The removal happens in the first ended callback, so back and fixed, which had claimed too,
    // get none. Fixed comes last in each phase because its priority is positive.
    EXPECT_EQ(calls, (Calls{"front:began", "back:began", "fixed:began", "front:moved", "back:moved",
                            "fixed:moved", "front:ended"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);

    calls.clear();
    // A fresh touch shows that the listeners are gone for good and not merely skipped for the old
    // touch.
    tap();
    EXPECT_TRUE(calls.empty());
}

TEST_F(TouchDispatchTest, PausedOrOffStageTargetsAreSkipped) {
    Node* hero = addNode(scene, 0, "hero");
    listenOn(hero);
    Node* offStage = Node::create();
    offStage->setName("offStage");
    // The node has no parent to hold it, so the test keeps its own reference across the touches.
    // The release at the end balances it; without that the leak check in TearDown would fail.
    offStage->retain();
    // Registering on a node that is off stage is accepted; the listener just stays silent until
    // the node enters.
    listenOn(offStage);

    hero->pause();
    tap();
    EXPECT_TRUE(calls.empty());

    hero->resume();
    tap();
    EXPECT_EQ(calls, (Calls{"hero:began", "hero:moved", "hero:ended"}));

    // Pausing in the middle of a touch holds back the rest of it.
    calls.clear();
    dispatcher()->dispatchTouchBegan(0, Vec2(1, 1));
    hero->pause();
    dispatcher()->dispatchTouchMoved(0, Vec2(2, 2));
    hero->resume();
    dispatcher()->dispatchTouchEnded(0, Vec2(2, 2));
    // The claim outlives the pause: the moved sent meanwhile is lost and not delivered later, but
    // the ended after resume arrives.
    EXPECT_EQ(calls, (Calls{"hero:began", "hero:ended"}));

    // Entering the stage makes the other node's listener live.
    calls.clear();
    scene->addChild(offStage, 5);
    tap();
    // With z 5 the new node lies above hero, so its listener goes first in each phase.
    EXPECT_EQ(calls, (Calls{"offStage:began", "hero:began", "offStage:moved", "hero:moved",
                            "offStage:ended", "hero:ended"}));
    offStage->release();
}

TEST_F(TouchDispatchTest, DisabledListenerIsSkippedButStaysRegistered) {
    auto* listener = listenOn(addNode(scene, 0, "node"));
    listener->setEnabled(false);
    tap();
    EXPECT_TRUE(calls.empty());
    // No new registration is needed: the listener kept its place while it was disabled.
    listener->setEnabled(true);
    tap();
    EXPECT_EQ(calls, (Calls{"node:began", "node:moved", "node:ended"}));
}

TEST_F(TouchDispatchTest, RemovingANodeWithCleanupDropsItsListeners) {
    Node* parent = addNode(scene, 0, "parent");
    listenOn(parent);
    listenOn(addNode(parent, 0, "child"));
    dispatcher()->addEventListenerWithFixedPriority(recorder("fixed", false), 1);
    ASSERT_EQ(dispatcher()->getListenerCount(), 3u);

    parent->removeFromParentAndCleanup(true);
    // Cleanup reaches down the tree, so the child's listener goes with the parent's: 3 - 2 = 1.
    // The fixed one belongs to no node and stays.
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    tap();
    EXPECT_EQ(calls, (Calls{"fixed:began"}));
}

TEST_F(TouchDispatchTest, RefusesBadRegistrationsWithALogLine) {
    std::vector<std::string> logged;
    // Catches the log lines in a local list. TearDown takes the sink away again.
    setLogSink([&](const std::string& line) { logged.push_back(line); });
    Node* node = addNode(scene, 0, "node");

    // Left without an onTouchBegan callback, which is reason enough to be refused.
    auto* noBegan = EventListenerTouchOneByOne::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(noBegan, node);
    // Zero is refused as a fixed priority, which leaves it to neither the negative nor the
    // positive group.
    dispatcher()->addEventListenerWithFixedPriority(recorder("zero"), 0);
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("noNode"), nullptr);
    auto* twice = listenOn(node);
    // The listener is already registered on the node, so this second registration must be refused
    // and the first must stay as it was.
    dispatcher()->addEventListenerWithFixedPriority(twice, 4);

    EXPECT_EQ(logged.size(), 4u);
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    EXPECT_FALSE(noBegan->isRegistered());
    tap();
    // One entry for each phase: the refused second registration did not make the listener answer
    // twice.
    EXPECT_EQ(calls, (Calls{"node:began", "node:moved", "node:ended"}));
}

} // namespace
