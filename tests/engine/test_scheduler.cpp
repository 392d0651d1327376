/*
 * Steps an engine::Scheduler by hand, one update(dt) at a time, and compares the frames on which
 * callbacks fire with expected lists. The fixture holds the scheduler and a frame counter that
 * step() raises before each update, so a callback reading the counter sees the number of the
 * update that is running it. Plain timing cases sit in a table run by one parameterised test; the
 * other tests cover pausing, changes made from inside callbacks, time scale and functions queued
 * from another thread. Callbacks capture test locals by reference, which holds because no update
 * runs after a test body ends.
 */
#include "base/RefPtr.h"
#include "core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using engine::REPEAT_FOREVER;
using engine::Scheduler;

namespace {

// 1/60 has no exact binary form, so thirty of these frames need not add up to exactly 0.5f, yet
// the tests expect a half-second timer on frame 30.
constexpr float kFrame = 1.0f / 60.0f;

// A scheduler of its own per test; targets are the addresses of plain ints.
class SchedulerTest : public ::testing::Test {
protected:
    // The RefPtr must hold the scheduler before release() gives up the reference that came with
    // new; in the other order nothing would keep the object alive.
    SchedulerTest() : scheduler(new Scheduler()) { scheduler->release(); }

    // Runs frames numbered from frame + 1.
    void step(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            // Raised before the update, so the first update is frame 1 for the callbacks it runs.
            ++frame;
            scheduler->update(dt);
        }
    }

    engine::RefPtr<Scheduler> scheduler;
    int frame = 0;
    int a = 0, b = 0, c = 0;
};

// Lower numbers run first, and the two targets at priority 0 keep the order in which they were
// scheduled. Two frames show that the order repeats. Had the second request for a replaced the
// first, "again" would lead each frame with its priority of -100.
TEST_F(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrder) {
    std::vector<std::string> order;
    int d = 0;
    scheduler->scheduleUpdate(&a, 5, false, [&](float) { order.push_back("a5"); });
    scheduler->scheduleUpdate(&b, 0, false, [&](float) { order.push_back("b0"); });
    scheduler->scheduleUpdate(&c, -1, false, [&](float) { order.push_back("c-1"); });
    scheduler->scheduleUpdate(&d, 0, false, [&](float) { order.push_back("d0"); });
    // A second request for the same target changes nothing, not even its priority.
    scheduler->scheduleUpdate(&a, -100, false, [&](float) { order.push_back("again"); });
    step(2);
    EXPECT_EQ(order, (std::vector<std::string>{"c-1", "b0", "d0", "a5", "c-1", "b0", "d0", "a5"}));
}

TEST_F(SchedulerTest, UpdatesGetTheScaledFrameTime) {
    std::vector<float> seen;
    scheduler->scheduleUpdate(&a, 0, false, [&](float dt) { seen.push_back(dt); });
    scheduler->setTimeScale(0.5f);
    step(1, 0.1f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0], 0.05f);
}

// One row of the timing table. repeat counts the calls after the first, so a row with repeat 2
// expects three firings. With no delay the first call waits one interval, and an interval of 0
// means a call on every frame.
struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int frames;
    // A frame appears twice when one update makes two calls.
    std::vector<int> firingFrames;
};

class TimerTable : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTable, FiresOnTheExpectedFrames) {
    const TimerCase& tc = GetParam();
    std::vector<int> fired;
    scheduler->schedule([&](float) { fired.push_back(frame); }, &a, tc.interval, tc.repeat,
                        tc.delay, false, "timer");
    // Rows with a finite repeat run on past their last firing, so the timer must also stop there.
    step(tc.frames, tc.dt);
    EXPECT_EQ(fired, tc.firingFrames);
}

// Worked rows: a 0.5 s delay ends on frame 30, then intervals of 60 frames give 90 and 150. In
// long_frames_catch_up the total time is 0.0167 after frame 1, past one interval of 0.01, and
// 0.0333 after frame 2, past 0.02 and 0.03, hence {1, 2, 2}. A delay of -1 leaves only the 0.5 s
// interval, hence frame 30.
INSTANTIATE_TEST_SUITE_P(
    Timing, TimerTable,
    ::testing::Values(
        TimerCase{"once_after_half_a_second", 0, 0, 0.5f, kFrame, 60, {30}},
        TimerCase{"once_without_delay_is_next_frame", 0, 0, 0, kFrame, 5, {1}},
        TimerCase{"every_frame", 0, REPEAT_FOREVER, 0, kFrame, 4, {1, 2, 3, 4}},
        TimerCase{
            "every_second_without_delay", 1.0f, REPEAT_FOREVER, 0, kFrame, 180, {60, 120, 180}},
        TimerCase{"delay_then_interval_with_repeat", 1.0f, 2, 0.5f, kFrame, 240, {30, 90, 150}},
        TimerCase{"tenth_of_a_second_five_calls", 0.1f, 4, 0, kFrame, 60, {6, 12, 18, 24, 30}},
        TimerCase{"delay_then_every_frame", 0, 3, 0.1f, kFrame, 20, {6, 7, 8, 9}},
        TimerCase{"coarse_frames", 0, 0, 0.5f, 0.1f, 10, {5}},
        // 3 x 0.1f falls short of 0.3f by a few float ulps; the tolerance absorbs it.
        TimerCase{"float_sums_short_of_the_delay", 0, 0, 0.3f, 0.1f, 10, {3}},
        // A frame longer than the interval makes the calls it passed, in that frame.
        TimerCase{"long_frames_catch_up", 0.01f, 2, 0, kFrame, 5, {1, 2, 2}},
        TimerCase{"negative_delay_counts_as_none", 0.5f, 0, -1.0f, kFrame, 40, {30}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsPreviousCall) {
    std::vector<float> delayed, everyFrame;
    scheduler->schedule([&](float dt) { delayed.push_back(dt); }, &a, 1.0f, 2, 0.5f, false, "d");
    scheduler->schedule([&](float dt) { everyFrame.push_back(dt); }, &b, 0, 1, 0, false, "f");
    step(150);
    // The comparison is exact: the first call receives the delay and later ones the interval. A
    // value added up from frame times could differ in its last bits and fail.
    EXPECT_EQ(delayed, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(everyFrame, (std::vector<float>{kFrame, kFrame}));
}

// The timer and the update share target a, so one pause must hold both. The frame counter runs on
// while they stand still: 10 + 100 + 20 gives frame 130, and the updates number 10 + 30.
TEST_F(SchedulerTest, PausedTimeDoesNotCount) {
    std::vector<int> fired;
    int updates = 0;
    scheduler->schedule([&](float) { fired.push_back(frame); }, &a, 0, 0, 0.5f, false, "t");
    scheduler->scheduleUpdate(&a, 0, false, [&](float) { ++updates; });
    step(10);
    scheduler->pauseTarget(&a);
    EXPECT_TRUE(scheduler->isTargetPaused(&a));
    step(100);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(updates, 10);
    scheduler->resumeTarget(&a);
    step(30);
    // 10 frames before the pause + 20 after it make the half second.
    EXPECT_EQ(fired, std::vector<int>{130});
    EXPECT_EQ(updates, 40);
}

TEST_F(SchedulerTest, PauseHoldsForEntriesAddedLaterAndOnlyForItsTarget) {
    int calledA = 0, calledB = 0;
    // Pausing comes before a has any entry; the later schedule call with paused = false must not
    // lift it.
    scheduler->pauseTarget(&a);
    scheduler->schedule([&](float) { ++calledA; }, &a, 0, REPEAT_FOREVER, 0, false, "t");
    scheduler->schedule([&](float) { ++calledB; }, &b, 0, REPEAT_FOREVER, 0, false, "t");
    step(3);
    EXPECT_EQ(calledA, 0);
    EXPECT_EQ(calledB, 3);
    // Scheduling with paused = true pauses the whole target.
    scheduler->schedule([](float) {}, &b, 0, REPEAT_FOREVER, 0, true, "other");
    step(3);
    // The count stays at 3 because "t", scheduled unpaused, stops along with "other".
    EXPECT_EQ(calledB, 3);
}

TEST_F(SchedulerTest, UnscheduleAllForTargetForgetsItsPauseState) {
    int called = 0;
    scheduler->schedule([&](float) { ++called; }, &a, 0, REPEAT_FOREVER, 0, true, "t");
    scheduler->unscheduleAllForTarget(&a);
    EXPECT_FALSE(scheduler->isTargetPaused(&a));
    EXPECT_EQ(scheduler->getEntryCount(), 0u);
    // Both timers raise the same counter, so 2 means that only this one ran, on both frames. A
    // pause left over from the first would give 0.
    scheduler->schedule([&](float) { ++called; }, &a, 0, REPEAT_FOREVER, 0, false, "t");
    step(2);
    EXPECT_EQ(called, 2);
}

// On frame 5 the driver adds a timer without delay, one with a delay and an update. Frame 5 itself
// counts for none of them: the delay covers frames 6 to 35, which are 30 frames. The update's
// priority of -10 does not bring it forward either.
TEST_F(SchedulerTest, EntriesAddedDuringAnUpdateStartOnTheNextFrame) {
    std::vector<int> onceFired, delayedFired, updateFrames;
    scheduler->schedule(
        [&](float) {
            if (frame == 5) {
                scheduler->schedule([&](float) { onceFired.push_back(frame); }, &b, 0, 0, 0, false,
                                    "once");
                scheduler->schedule([&](float) { delayedFired.push_back(frame); }, &b, 0, 0, 0.5f,
                                    false, "delayed");
                scheduler->scheduleUpdate(&c, -10, false,
                                          [&](float) { updateFrames.push_back(frame); });
            }
        },
        &a, 0, REPEAT_FOREVER, 0, false, "driver");
    step(40);
    EXPECT_EQ(onceFired, std::vector<int>{6});
    EXPECT_EQ(delayedFired, std::vector<int>{35});
    ASSERT_FALSE(updateFrames.empty());
    EXPECT_EQ(updateFrames.front(), 6);
}

TEST_F(SchedulerTest, ATargetResumedDuringAnUpdateWaitsForTheNextFrame) {
    std::vector<int> ticks;
    scheduler->pauseTarget(&b);
    scheduler->scheduleUpdate(&a, 0, false, [&](float) {
        if (frame == 3) {
            scheduler->resumeTarget(&b);
        }
    });
    // Runs after a's update in every frame, so a same-frame resume would show as frame 3.
    scheduler->schedule([&](float) { ticks.push_back(frame); }, &b, 0, REPEAT_FOREVER, 0, false,
                        "t");
    step(5);
    EXPECT_EQ(ticks, (std::vector<int>{4, 5}));
}

// Six frames run, but the self-removing timer stops at 3. The entries of c and d run on frame 1
// only, since on frame 2 b's update at priority -1 removes them before their turn comes.
TEST_F(SchedulerTest, UnschedulingFromInsideCallbacksTakesEffectAtOnce) {
    int selfCalls = 0, laterCalls = 0, laterUpdateCalls = 0;
    scheduler->schedule(
        [&](float) {
            if (++selfCalls == 3) {
                scheduler->unschedule("self", &a);
            }
        },
        &a, 0, REPEAT_FOREVER, 0, false, "self");
    // b's update runs first and removes c's timer and d's update from frame 2 on.
    int d = 0;
    scheduler->scheduleUpdate(&b, -1, false, [&](float) {
        if (frame == 2) {
            scheduler->unschedule("later", &c);
            scheduler->unscheduleUpdate(&d);
        }
    });
    scheduler->scheduleUpdate(&d, 1, false, [&](float) { ++laterUpdateCalls; });
    scheduler->schedule([&](float) { ++laterCalls; }, &c, 0, REPEAT_FOREVER, 0, false, "later");
    step(6);
    EXPECT_EQ(selfCalls, 3);
    EXPECT_FALSE(scheduler->isScheduled("self", &a));
    EXPECT_EQ(laterCalls, 1);
    EXPECT_EQ(laterUpdateCalls, 1);
}

TEST_F(SchedulerTest, ATimerMayReplaceItselfFromItsOwnCallback) {
    std::vector<int> fired;
    // The first callback replaces its own key with a slower timer; the old callback object
    // must survive until it returns (the sanitizer build checks it).
    std::string tag = "first";
    scheduler->schedule(
        [&, tag](float) {
            // tag is captured by copy and so lives inside the callback object. Reading it after
            // schedule() has replaced the timer touches the old object's own storage. The new
            // timer counts from frame 2 and fires on frame 31.
            fired.push_back(frame);
            scheduler->schedule([&](float) { fired.push_back(frame); }, &a, 0.5f, 0, 0, false, "t");
            EXPECT_EQ(tag, "first");
        },
        &a, 0, 0, 0, false, "t");
    step(40);
    EXPECT_EQ(fired, (std::vector<int>{1, 31}));
    EXPECT_FALSE(scheduler->isScheduled("t", &a));
}

TEST_F(SchedulerTest, ReschedulingAKeyStartsAFreshTimer) {
    std::vector<int> fired;
    // Records negative frames, so a firing of the replaced timer could not be mistaken for the new
    // one.
    scheduler->schedule([&](float) { fired.push_back(-frame); }, &a, 0, 0, 0.5f, false, "t");
    step(20);
    scheduler->schedule([&](float) { fired.push_back(frame); }, &a, 0, 0, 0.5f, false, "t");
    step(40);
    // The 20 frames already waited are lost: 20 + 30 = 50.
    EXPECT_EQ(fired, std::vector<int>{50});
}

TEST_F(SchedulerTest, UnscheduleAllFromACallbackStopsEverythingThatFrame) {
    int first = 0, second = 0;
    scheduler->schedule(
        [&](float) {
            ++first;
            scheduler->unscheduleAll();
        },
        &a, 0, REPEAT_FOREVER, 0, false, "first");
    scheduler->schedule([&](float) { ++second; }, &b, 0, REPEAT_FOREVER, 0, false, "second");
    step(3);
    // The second timer is due in the same frame, after the first, and must not get its call.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(scheduler->getEntryCount(), 0u);
}

TEST_F(SchedulerTest, FunctionsQueuedFromAnotherThreadRunAfterTheTimersOfTheNextUpdate) {
    std::vector<std::string> order;
    scheduler->schedule([&](float) { order.push_back("timer"); }, &a, 0, REPEAT_FOREVER, 0, false,
                        "t");
    std::thread worker(
        [&] { scheduler->performFunctionInMainThread([&] { order.push_back("queued"); }); });
    // Joining first means the worker has finished queueing before the test reads order, so nothing
    // but the test's own thread touches the vector. It is still empty then, because queueing does
    // not run the function.
    worker.join();
    EXPECT_TRUE(order.empty());
    step(2);
    // "queued" appears once over two updates: a queued function is dropped after its run.
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "queued", "timer"}));
}

TEST_F(SchedulerTest, TimeScaleStretchesDelays) {
    std::vector<int> fired;
    scheduler->setTimeScale(0.5f);
    scheduler->schedule([&](float) { fired.push_back(frame); }, &a, 0, 0, 0.5f, false, "t");
    step(80);
    // Each frame counts as 1/120 s at half speed, so half a second takes 60 frames.
    EXPECT_EQ(fired, std::vector<int>{60});
}

} // namespace
