/*
 * Checks how posted notifications reach observers that are identified by a target address and a
 * name. The fixture destroys the shared centre before and after each test, and its observe()
 * helper subscribes callbacks that append a label to calls, so a test subscribes, posts and
 * compares that list with the expected order. The parameterised suite uses the same helper to
 * alter the subscriptions from inside a running post, then posts again to see what lasts. The
 * final test covers the lifetime of the sender during a post.
 */
#include "base/Ref.h"
#include "core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::NotificationCenter;
using engine::Ref;

namespace {

struct Payload : Ref {
    int value = 7;
};

class NotificationCenterTest : public ::testing::Test {
public: // the table of cases below drives the fixture directly
    // Subscriptions left by another test would add labels to calls, so the old centre goes first
    // and center() then hands out a fresh one.
    void SetUp() override { NotificationCenter::destroyInstance(); }
    // The callbacks from observe() capture this, so the centre has to drop them before the fixture
    // is destroyed.
    void TearDown() override { NotificationCenter::destroyInstance(); }
    NotificationCenter* center() { return NotificationCenter::getInstance(); }

    // Subscribes `target` under `name`; the callback records `label` and then runs `extra`.
    void observe(void* target, const std::string& name, const std::string& label,
                 std::function<void()> extra = nullptr) {
        // The label lives in the callback, so a callback freed while it runs is caught by ASan.
        auto text = std::make_shared<std::string>(label);
        // extra runs before the label is recorded, so text is still read after a change that may
        // have removed this very subscription.
        center()->addObserver(target, name, [this, text, extra](Ref*) {
            if (extra) {
                extra();
            }
            calls.push_back(*text);
        });
    }

    std::vector<std::string> calls;
    // Their addresses serve as targets; the values are not read.
    int a = 0, b = 0, c = 0; // observer identities
};

TEST_F(NotificationCenterTest, DeliversByNameInSubscriptionOrderWithTheSender) {
    Ref* seen = nullptr;
    observe(&b, "hit", "b");
    center()->addObserver(&a, "hit", [&](Ref* sender) {
        seen = sender;
        calls.push_back("a");
    });
    observe(&c, "hit", "c");
    observe(&a, "miss", "a-miss");

    auto* payload = new Payload();
    center()->postNotification("hit", payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(seen, payload);

    calls.clear();
    // Without a sender the callbacks get null, which has to overwrite the pointer that seen kept
    // from the first post.
    center()->postNotification("hit");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(seen, nullptr);
    payload->release();
}

TEST_F(NotificationCenterTest, SubscribingTwiceReplacesTheCallbackInPlace) {
    observe(&a, "hit", "a-old");
    observe(&b, "hit", "b");
    // Same target and name as the first subscription: the entry keeps its place, giving "a-new",
    // "b" rather than "b", "a-new", and three calls leave two observers.
    observe(&a, "hit", "a-new");

    center()->postNotification("hit");
    EXPECT_EQ(calls, (std::vector<std::string>{"a-new", "b"}));
    EXPECT_EQ(center()->getObserverCount("hit"), 2u);
}

TEST_F(NotificationCenterTest, RemoveAllObserversDropsOnlyThatTarget) {
    observe(&a, "one", "a1");
    observe(&a, "two", "a2");
    observe(&b, "one", "b1");

    // The result is the number of subscriptions dropped: "one" and "two" make 2, and a repeat
    // finds none left.
    EXPECT_EQ(center()->removeAllObservers(&a), 2);
    EXPECT_EQ(center()->removeAllObservers(&a), 0);
    center()->postNotification("one");
    center()->postNotification("two");
    EXPECT_EQ(calls, (std::vector<std::string>{"b1"}));

    center()->removeObserver(&b, "one");
    center()->removeObserver(&b, "one"); // already gone: nothing happens
    center()->postNotification("one");
    EXPECT_EQ(calls, (std::vector<std::string>{"b1"}));
}

// The first observer of "hit" (target a) changes the subscriptions while "hit" is posted.
struct ChangeDuringPost {
    const char* what;
    // Runs inside the callback of a, before "a" is recorded.
    std::function<void(NotificationCenterTest&, NotificationCenter*)> change;
    std::vector<std::string> firstPost;
    std::vector<std::string> secondPost;
};

class NotificationChangeDuringPost : public NotificationCenterTest,
                                     public ::testing::WithParamInterface<ChangeDuringPost> {};

TEST_P(NotificationChangeDuringPost, IsSafeAndTakesEffectAsDocumented) {
    bool changed = false;
    // The flag limits the change to the first post; otherwise the second post would change the
    // list again instead of showing the lasting effect. Capturing it by reference works because
    // both posts happen inside this body.
    observe(&a, "hit", "a", [&] {
        if (!changed) {
            changed = true;
            GetParam().change(*this, center());
        }
    });
    observe(&b, "hit", "b");
    observe(&c, "hit", "c");

    center()->postNotification("hit");
    EXPECT_EQ(calls, GetParam().firstPost) << GetParam().what;
    calls.clear();
    center()->postNotification("hit");
    EXPECT_EQ(calls, GetParam().secondPost) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationChangeDuringPost,
    ::testing::Values(ChangeDuringPost{"adds a new observer",
                                       [](NotificationCenterTest& t, NotificationCenter*) {
                                           // The fixture's own address acts as a fourth target,
                                           // since a, b and c already observe "hit" and using one
                                           // again would replace its callback.
                                           t.observe(&t, "hit", "new");
                                       },
                                       {"a", "b", "c"},
                                       {"a", "b", "c", "new"}},
                      ChangeDuringPost{"removes itself",
                                       [](NotificationCenterTest& t, NotificationCenter* center) {
                                           // "a" still appears in the first post because its
                                           // callback is already running when the subscription
                                           // goes.
                                           center->removeObserver(&t.a, "hit");
                                       },
                                       {"a", "b", "c"},
                                       {"b", "c"}},
                      ChangeDuringPost{"removes all observers of its own target",
                                       [](NotificationCenterTest& t, NotificationCenter* center) {
                                           EXPECT_EQ(center->removeAllObservers(&t.a), 1);
                                       },
                                       {"a", "b", "c"},
                                       {"b", "c"}},
                      ChangeDuringPost{"removes a later observer",
                                       [](NotificationCenterTest& t, NotificationCenter* center) {
                                           center->removeObserver(&t.b, "hit");
                                       },
                                       {"a", "c"},
                                       {"a", "c"}},
                      ChangeDuringPost{"removes all observers of a later target",
                                       [](NotificationCenterTest& t, NotificationCenter* center) {
                                           center->removeAllObservers(&t.c);
                                       },
                                       {"a", "b"},
                                       {"a", "b"}},
                      ChangeDuringPost{"re-subscribes a later observer",
                                       [](NotificationCenterTest& t, NotificationCenter*) {
                                           // Neither the old nor the new callback of b runs in the
                                           // current post. The next one calls "b-new" in b's old
                                           // place, ahead of c.
                                           t.observe(&t.b, "hit", "b-new");
                                       },
                                       {"a", "c"},
                                       {"a", "b-new", "c"}},
                      ChangeDuringPost{"destroys the centre",
                                       [](NotificationCenterTest&, NotificationCenter*) {
                                           // The running post ends after a, so b and c are not
                                           // called. The second post goes through center() again
                                           // and reaches a new centre without observers.
                                           NotificationCenter::destroyInstance();
                                       },
                                       {"a"},
                                       {}}));

TEST_F(NotificationCenterTest, KeepsTheSenderAliveWhileObserversRun) {
    // Taken before the payload exists, so an equal count at the end shows that the payload was
    // freed once the post was over.
    const std::size_t before = Ref::liveCount();
    auto* payload = new Payload();
    // The first observer drops the last reference of the poster; the second still reads it.
    center()->addObserver(&a, "hit", [](Ref* sender) { sender->release(); });
    int read = 0;
    center()->addObserver(&b, "hit",
                          [&](Ref* sender) { read = static_cast<Payload*>(sender)->value; });

    center()->postNotification("hit", payload);
    EXPECT_EQ(read, 7);
    EXPECT_EQ(Ref::liveCount(), before);
}

} // namespace
