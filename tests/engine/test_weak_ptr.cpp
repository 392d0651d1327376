#include "support/EngineFixture.h"

#include "base/RefPtr.h"
#include "base/WeakPtr.h"
#include "core/NotificationCenter.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using engine::Node;
using engine::NotificationCenter;
using engine::Ref;
using engine::RefPtr;
using engine::WeakPtr;

namespace {

class WeakPtrTest : public EngineFixture {};

// An interface that a node implements, as the battle implements what storage calls.
class Speaker {
public:
    virtual ~Speaker() = default;
    virtual int word() const = 0;
};

class SpeakingNode : public Node, public Speaker {
public:
    static SpeakingNode* create() { return engine::createAutoreleased<SpeakingNode>(); }
    int word() const override { return 7; }
};

class PlainSpeaker : public Speaker {
public:
    int word() const override { return 1; }
};

struct CopyCase {
    const char* name;
    // Makes the reference that is read after the object dies, from one bound to it.
    std::function<WeakPtr<Node>(WeakPtr<Node>&)> derive;
};

class WeakCopyTable : public WeakPtrTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(WeakCopyTable, ReadsTheObjectWhileItLivesAndNullAfter) {
    RefPtr<Node> node(Node::create());
    WeakPtr<Node> first(node.get());
    WeakPtr<Node> derived = GetParam().derive(first);
    EXPECT_EQ(derived.get(), node.get());
    EXPECT_FALSE(derived.expired());
    node.reset();
    stepFrames(1); // the pool's reference goes too
    EXPECT_EQ(derived.get(), nullptr);
    EXPECT_FALSE(derived);
    EXPECT_TRUE(derived.expired());
}

INSTANTIATE_TEST_SUITE_P(
    Copies, WeakCopyTable,
    ::testing::Values(CopyCase{"itself", [](WeakPtr<Node>& w) { return w; }},
                      CopyCase{"copy_after_the_first_goes",
                               [](WeakPtr<Node>& w) {
                                   WeakPtr<Node> copy(w);
                                   w.reset(); // the copy keeps the record on its own
                                   return copy;
                               }},
                      CopyCase{"moved",
                               [](WeakPtr<Node>& w) {
                                   WeakPtr<Node> moved(std::move(w));
                                   EXPECT_EQ(w.get(), nullptr);
                                   return moved;
                               }},
                      CopyCase{"assigned_over_another_object",
                               [](WeakPtr<Node>& w) {
                                   RefPtr<Node> other(Node::create());
                                   WeakPtr<Node> copy(other.get());
                                   copy = w;
                                   return copy;
                               }},
                      CopyCase{"assigned_from_itself",
                               [](WeakPtr<Node>& w) {
                                   WeakPtr<Node>& same = w;
                                   w = same;
                                   return w;
                               }}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

TEST_F(WeakPtrTest, ReassigningFollowsTheNewObjectOnly) {
    RefPtr<Node> first(Node::create());
    RefPtr<Node> second(Node::create());
    WeakPtr<Node> weak(first.get());
    weak = second.get();
    first.reset();
    stepFrames(1);
    EXPECT_EQ(weak.get(), second.get()); // the first one's death does not reach it
    weak = nullptr;
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(weak.expired()); // cleared by hand, not by a death
    second.reset();
}

TEST_F(WeakPtrTest, ReferencesOutliveTheirObjectAndTheObjectOutlivesThem) {
    // Either order frees the shared record once (the sanitizer build checks the leak and
    // the double free).
    auto early = std::make_unique<WeakPtr<Node>>();
    {
        RefPtr<Node> node(Node::create());
        *early = node.get();
        { WeakPtr<Node> gone(node.get()); }
        EXPECT_EQ(early->get(), node.get());
    }
    stepFrames(1);
    EXPECT_EQ(early->get(), nullptr);
    early.reset();
}

TEST_F(WeakPtrTest, AnInterfaceIsHeldThroughItsRefSide) {
    RefPtr<SpeakingNode> node(SpeakingNode::create());
    WeakPtr<Speaker> speaker(static_cast<Speaker*>(node.get()));
    ASSERT_NE(speaker.get(), nullptr);
    EXPECT_EQ(speaker->word(), 7);
    node.reset();
    stepFrames(1);
    EXPECT_EQ(speaker.get(), nullptr);

    // Nothing can say when an object with no Ref side dies: it is not held.
    PlainSpeaker plain;
    WeakPtr<Speaker> none(&plain);
    EXPECT_EQ(none.get(), nullptr);
}

TEST_F(WeakPtrTest, AnObjectThatDiesDuringANotificationReadsNullToLaterObservers) {
    NotificationCenter* center = NotificationCenter::getInstance();
    RefPtr<Node> node(Node::create());
    stepFrames(1); // only `node` holds it now
    WeakPtr<Node> weak(node.get());
    int key = 0;
    bool sawIt = true;
    center->addObserver(&key, "weak_test", [&](Ref*) { node.reset(); });
    center->addObserver(&sawIt, "weak_test", [&](Ref*) { sawIt = weak.get() != nullptr; });
    center->postNotification("weak_test");
    EXPECT_FALSE(sawIt);
    center->removeAllObservers(&key);
    center->removeAllObservers(&sawIt);
}

TEST_F(WeakPtrTest, ANodeRemovedDuringAFrameWalkReadsNullToItsFollower) {
    Node* scene = runScene();
    Node* target = Node::create();
    scene->addChild(target);
    Node* follower = Node::create();
    scene->addChild(follower);
    WeakPtr<Node> weak(target);
    int frames = 0;
    std::vector<bool> seen;
    // The second frame removes the target; the follower asks for it every frame, as an aura
    // follows the hero.
    scene->schedule(
        [&](float) {
            if (++frames == 2) {
                target->removeFromParent();
            }
        },
        "remove");
    follower->schedule([&](float) { seen.push_back(static_cast<bool>(weak)); }, "follow");
    stepFrames(4);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen.front());
    EXPECT_FALSE(seen.back());
    EXPECT_EQ(weak.get(), nullptr);
}

} // namespace
