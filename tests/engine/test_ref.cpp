/*
 * Checks when reference-counted objects die. Probe sets a flag in its destructor, and the tests
 * step whole frames to see whether the pool's drain at the end of a frame frees it or another
 * owner keeps it. The parameterized tests run one sequence over several kinds of holder: take a
 * reference, let the pool drain, let go, expect destruction. The last test fills a director with
 * running work and compares the count of live objects before and after it is destroyed.
 */
#include "support/EngineFixture.h"

#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "base/RefVector.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Scheduler.h"
#include "platform/GLView.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/TransitionFade.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Director;
using engine::Node;
using engine::Ref;
using engine::RefPtr;
using engine::RefVector;

namespace {

// A Ref that reports its destruction.
class Probe : public Ref {
public:
    // The caller gets a pointer it does not own: the pool releases the probe at its next drain
    // unless someone retains it. The flag must outlive the probe, because the destructor writes
    // through it.
    static Probe* create(bool* destroyed) {
        auto* probe = new Probe(destroyed);
        probe->autorelease();
        return probe;
    }
    ~Probe() override { *_destroyed = true; }

private:
    explicit Probe(bool* destroyed) : _destroyed(destroyed) { *_destroyed = false; }
    bool* _destroyed;
};

class RefTest : public EngineFixture {};

TEST_F(RefTest, AnAutoreleasedObjectLivesUntilTheEndOfItsFrame) {
    Node* host = runScene();
    bool destroyed = false;
    bool aliveInLaterCallback = false;
    Probe* probe = nullptr;
    host->schedule(
        [&](float) {
            // Creates the probe on the first call only. After the drain the pointer dangles, so
            // the test compares it with null but never follows it.
            if (!probe) {
                probe = Probe::create(&destroyed);
            }
        },
        "make");
    // Counts on being called after "make" in the same frame; called first, it would find no probe
    // and store false.
    host->schedule([&](float) { aliveInLaterCallback = probe && !destroyed; }, "look");
    stepFrames(1);
    EXPECT_TRUE(aliveInLaterCallback);
    EXPECT_TRUE(destroyed); // the frame's drain released it
}

TEST_F(RefTest, ThePoolReleasesOnceAndOnlyWhatItHolds) {
    bool destroyed = false;
    Probe* probe = Probe::create(&destroyed);
    probe->retain();
    // One reference is the pool's, still to be released, and the other comes from the retain
    // above.
    EXPECT_EQ(probe->getReferenceCount(), 2u);
    EXPECT_TRUE(engine::AutoreleasePool::getInstance().contains(probe));
    stepFrames(1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    stepFrames(3); // later drains do not touch it again
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->release();
    EXPECT_TRUE(destroyed);
}

struct HolderCase {
    // Used as the test's name suffix, for which GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Takes a reference to the probe and returns the function that lets it go.
    std::function<std::function<void()>(Probe*)> hold;
};

class HolderTable : public RefTest, public ::testing::WithParamInterface<HolderCase> {
protected:
    void SetUp() override {
        RefTest::SetUp();
        // The user object case asks the director for the running scene, so one has to be running
        // before the test body starts.
        runScene();
    }
};

TEST_P(HolderTable, KeepsTheObjectAliveUntilItLetsGo) {
    bool destroyed = false;
    // The holder takes its reference before any frame is stepped. Once the frames below have
    // drained the pool, that reference alone keeps the probe alive.
    std::function<void()> letGo = GetParam().hold(Probe::create(&destroyed));
    stepFrames(2);
    EXPECT_FALSE(destroyed);
    letGo();
    stepFrames(1); // a node removed from its parent lives to the end of the frame
    EXPECT_TRUE(destroyed);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HolderTable,
    ::testing::Values(HolderCase{"ref_ptr",
                                 [](Probe* probe) {
                                     // std::function needs a copyable callable, and the shared
                                     // pointer lets all copies of the returned function act on the
                                     // same holder, which lives as long as they do.
                                     auto ptr = std::make_shared<RefPtr<Probe>>(probe);
                                     return std::function<void()>([ptr] { ptr->reset(); });
                                 }},
                      HolderCase{"ref_vector",
                                 [](Probe* probe) {
                                     auto list = std::make_shared<RefVector<Probe>>();
                                     list->pushBack(probe);
                                     return std::function<void()>([list] { list->clear(); });
                                 }},
                      HolderCase{"user_object_of_a_node_in_the_scene",
                                 [](Probe* probe) {
                                     Node* scene = Director::getInstance()->getRunningScene();
                                     Node* node = Node::create();
                                     node->setUserObject(probe);
                                     // From here the scene keeps the node alive, so the raw
                                     // pointer in the returned function stays valid across the
                                     // drains until it is used.
                                     scene->addChild(node);
                                     return std::function<void()>(
                                         [node] { node->removeFromParent(); });
                                 }}),
    [](const ::testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

TEST_F(RefTest, NothingOutlivesDestroyInstance) {
    // The fixture may already have objects alive, so the test compares with this count and not
    // with zero.
    const std::size_t before = Ref::liveCount();
    Director* director = Director::getInstance();
    director->setOpenGLView(engine::GLView::createWithRect("Vantor", engine::Rect(0, 0, 450, 800)));
    engine::Scene* scene = runScene();

    Node* busy = Node::create();
    scene->addChild(busy);
    // A timer, a per-frame update, an endless action and a touch listener all refer to this node,
    // and none is cancelled before the teardown.
    busy->schedule([](float) {}, 0.5f, "timer");
    busy->scheduleUpdate();
    busy->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, engine::Vec2(1, 0))));
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, busy);

    // Off stage without cleanup: only its action keeps it alive.
    Node* parked = Node::create();
    scene->addChild(parked);
    parked->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, engine::Vec2(1, 0))));
    parked->removeFromParentAndCleanup(false);

    // A fade half done, and a change still pending.
    director->replaceScene(engine::TransitionFade::create(0.5f, engine::Scene::create()));
    stepFrames(20);
    director->replaceScene(engine::Scene::create());
    Node::create(); // left in the pool

    // Shows that the setup really left objects alive; without it the final comparison could pass
    // on an empty engine.
    EXPECT_GT(Ref::liveCount(), before);
    Director::destroyInstance();
    EXPECT_EQ(Ref::liveCount(), before);
}

} // namespace
