/*
 * Checks recordings of a run from end to end: their text form, the key store saved beside them,
 * the comparison of a replayed run with its recording, and the live recorder. The format, store
 * and checker tests work on plain values and temporary files. The recorder tests need a running
 * engine, because inputs reach the recorder through the event dispatcher and key presses while
 * frames are stepped and reported by frameDone. Events and frames are kept in separate lists, tied
 * together by the number of frames that ran before each event.
 */
#include "Replay.h"

#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/KeyPress.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using replay::Event;
using replay::Recording;

namespace {

// The smallest recording that reads, with `middle` after its start and `ending` last.
std::string recordingText(const std::string& middle, const std::string& ending = "end 1 Scene\n") {
    return "vantor-replay 1\nseed 4\nsize 450 800\nprofile fresh\n" + middle + "f 0000abcd\n" +
           ending;
}

// Compares the bytes, since == would take 0 and -0 for equal and would never match a NaN with
// itself.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(ReplayFormat, BrokenRecordingsAreRefusedWithTheirLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* expected; // "FILE:LINE: ..." up to some of the reason
    };
    const Case cases[] = {
        {"empty file", "", "r.rec:0: an empty file"},
        {"not a recording", "vantor-script 1\n", "r.rec:1: not a recording"},
        {"a later version", "vantor-replay 2\nseed 1\n", "r.rec:1: a recording of version 2"},
        {"version not a number", "vantor-replay one\n", "r.rec:1: a recording of version one"},
        {"seed not a number",
         "vantor-replay 1\nseed 1x\nsize 450 800\nprofile fresh\nf 00000000\nend 1 S\n",
         "r.rec:2: the seed is not a whole number"},
        {"seed beyond a long", "vantor-replay 1\nseed 99999999999999999999999\n",
         "r.rec:2: the seed is not a whole number"},
        {"size not finite", "vantor-replay 1\nseed 1\nsize nan 800\n",
         "r.rec:3: the frame size is not a size"},
        {"size of nothing", "vantor-replay 1\nseed 1\nsize 0 800\n",
         "r.rec:3: the frame size is not a size"},
        {"step too long", "vantor-replay 1\nseed 1\nstep 5\n", "r.rec:3: the step is not a frame"},
        {"unknown line", recordingText("jump 3\n"), "r.rec:5: 'jump 3' does not read"},
        {"touch of no phase", recordingText("touch pressed 0 1 2\n"),
         "r.rec:5: the touch does not read"},
        {"touch id too large", recordingText("touch began 9999999999 1 2\n"),
         "r.rec:5: the touch does not read"},
        {"touch point infinite", recordingText("touch began 0 inf 2\n"),
         "r.rec:5: the touch does not read"},
        {"touch missing a word", recordingText("touch began 0 1\n"),
         "r.rec:5: 'touch began 0 1' does not read"},
        {"short fingerprint", recordingText("f 12345\n"),
         "r.rec:5: the fingerprint is not 8 hex digits"},
        {"frame step negative", recordingText("f 00000000 -0.1\n"),
         "r.rec:5: the frame's step is not a frame time"},
        {"bad escape", recordingText("key \\q\n"), "r.rec:5: the key's name does not read"},
        {"a file the folder has not",
         "vantor-replay 1\nseed 4\nsize 1 1\nfile ../../etc/passwd x\n",
         "r.rec:4: '../../etc/passwd' is not a file of the player's folder"},
        {"store without a saved profile", "vantor-replay 1\nseed 1\nsize 1 1\nstore a b\n",
         "r.rec:4: a store line without 'profile saved'"},
        {"start line after a frame", recordingText("f 00000000\nseed 3\n"),
         "r.rec:6: 'seed' after the first input or frame"},
        {"end counts other frames", recordingText("", "end 2 S\n"),
         "r.rec:6: the end line's frame count is not the 1 frames recorded"},
        {"input after the end", recordingText("", "end 1 S\nback\n"),
         "r.rec:7: 'back' after the end line"},
        {"no end line", recordingText("", ""), "r.rec:5: the recording has no end line"},
        {"no profile line", "vantor-replay 1\nseed 1\nsize 1 1\nf 00000000\nend 1 S\n",
         "r.rec:5: the start lacks its profile line"},
    };
    for (const Case& c : cases) {
        Recording out;
        std::string error;
        EXPECT_FALSE(replay::parseRecording(c.text, "r.rec", out, error)) << c.what;
        // rfind with position 0 matches at the start only, so `expected` has to be a prefix and
        // the reason may run on after it.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.what << ": " << error;
    }
}

// Fills nearly every field with a value that careless writing would spoil, then compares the
// parsed copy with the original. A field added to the format needs a value here and a check below,
// or its loss goes unnoticed.
TEST(ReplayFormat, WhatIsWrittenReadsBackBitForBit) {
    // Inputs in the order they came, as the recorder keeps them.
    Recording r;
    r.seed = -17;
    r.clockStart = 1803427200.125;
    r.width = 1080;
    r.height = 1917.5f;
    r.level = 12;
    r.scene = "battle";
    r.skipGuide = true;
    // Line breaks, blanks, quotes and backslashes all mean something in a format of lines and
    // words, so they come back only if they are escaped.
    r.files["settings.ini"] = "music=off\r\nname = a \"b\" \\c\n";
    // The store is optional, and one that is present differs from none at all. Its entries cover a
    // blank in a key, an empty value, and a tab, semicolon and newline in a value.
    r.store.emplace();
    (*r.store)["money_jinbi"] = "5000";
    (*r.store)["blank value"] = "";
    (*r.store)["odd"] = "tab\there;new\nline";
    // Leaves `kind` at its default, which the touches rely on; the other events set theirs. The
    // touch at frame 0 gets id -1, to show that a negative id survives.
    auto touch = [](long frame, engine::EventTouch::EventCode phase, float x, float y) {
        Event e;
        e.frame = frame;
        e.phase = phase;
        e.id = frame == 0 ? -1 : 0;
        e.x = x;
        e.y = y;
        return e;
    };
    // Neither number is exact in a few decimals; a float needs up to nine significant digits to
    // come back with the same bits.
    r.events.push_back(touch(0, engine::EventTouch::EventCode::BEGAN, 540.333333f, 1e-7f));
    Event clock;
    clock.kind = Event::Kind::Clock;
    clock.frame = 1;
    // Needs a double all the way through: near 1.8 billion, neighbouring floats lie 128 apart, so
    // the fraction would vanish. It is also a little below clockStart, so a clock that steps back
    // must be accepted.
    clock.clock = 1803427200.0166666;
    r.events.push_back(clock);
    r.events.push_back(touch(2, engine::EventTouch::EventCode::CANCELLED, -3.1f, 1919.99f));
    Event key;
    key.kind = Event::Kind::Key;
    key.frame = 2;
    key.name = "pause";
    r.events.push_back(key);
    Event set;
    set.kind = Event::Kind::Store;
    set.frame = 3; // after the last frame, before the end
    set.name = "k";
    set.value = "v w";
    r.events.push_back(set);
    // The middle frame alone has a step of its own. The prints are deadbeef, deadbef0 and
    // deadbef1, so frames that were swapped or lost would show, and the screen changes after the
    // first frame and then stays.
    for (float step : {r.step, 0.0173111f, r.step}) {
        replay::Frame f;
        f.step = step;
        f.print = 0xdeadbeefu + static_cast<uint32_t>(r.frames.size());
        f.screen = r.frames.empty() ? "ShanPingLayer" : "MainScene";
        r.frames.push_back(f);
    }
    r.endScreen = "MainScene";
    r.endStore = replay::Store{{"complateLevel", "3"}};

    const std::string text = replay::writeRecording(r);
    Recording back;
    std::string error;
    ASSERT_TRUE(replay::parseRecording(text, "r.rec", back, error)) << error << "\n" << text;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.clockStart, r.clockStart);
    EXPECT_TRUE(sameBits(back.width, r.width) && sameBits(back.height, r.height));
    EXPECT_EQ(back.level, 12);
    EXPECT_EQ(back.scene, "battle");
    EXPECT_TRUE(back.skipGuide);
    // Never set above, so this shows that a flag left off does not come back switched on.
    EXPECT_FALSE(back.mute);
    EXPECT_EQ(back.files, r.files);
    EXPECT_EQ(back.store, r.store);
    ASSERT_EQ(back.frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(sameBits(back.frames[i].step, r.frames[i].step)) << i;
        EXPECT_EQ(back.frames[i].print, r.frames[i].print) << i;
        EXPECT_EQ(back.frames[i].screen, r.frames[i].screen) << i;
    }
    // Written in frame order, each before the frame that follows it.
    ASSERT_EQ(back.events.size(), 5u);
    // Two events share frame 2, the cancelled touch and the key; the checks on events 2 and 3
    // below hold them to the order in which they were added.
    const long frames[] = {0, 1, 2, 2, 3};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(back.events[i].frame, frames[i]) << i;
    }
    EXPECT_TRUE(sameBits(back.events[0].x, 540.333333f) && sameBits(back.events[0].y, 1e-7f));
    EXPECT_EQ(back.events[0].id, -1);
    EXPECT_EQ(back.events[1].clock, 1803427200.0166666);
    EXPECT_EQ(back.events[2].phase, engine::EventTouch::EventCode::CANCELLED);
    EXPECT_EQ(back.events[3].name, "pause");
    EXPECT_EQ(back.events[4].value, "v w");
    EXPECT_EQ(back.endScreen, "MainScene");
    EXPECT_EQ(back.endStore, r.endStore);
    // Frames at the recording's step carry no step of their own.
    EXPECT_NE(text.find("\nf deadbeef\n"), std::string::npos) << text;
}

// A missing file is a success that leaves the store unset, while a file that cannot be read as a
// store is a failure whose error names it. Callers have to look at both the result and the
// optional.
TEST(ReplayStore, ReadsWhatWasWrittenAndTellsAFreshFolder) {
    testsupport::TempDir dir;
    std::optional<replay::Store> store;
    std::string error;
    ASSERT_TRUE(replay::readStore(dir.file("vantor.db3"), store, error)) << error;
    EXPECT_FALSE(store) << "no data base is a fresh folder";

    // The apostrophes must survive in a key as well as in a value, and an empty value must stay an
    // entry and not turn into a missing key.
    const replay::Store written = {{"a", "1"}, {"quote'", "it's"}, {"empty", ""}};
    ASSERT_TRUE(replay::writeStore(dir.file("vantor.db3"), written, error)) << error;
    ASSERT_TRUE(replay::readStore(dir.file("vantor.db3"), store, error)) << error;
    ASSERT_TRUE(store);
    EXPECT_EQ(*store, written);

    testsupport::writeFile(dir.file("broken.db3"), "not a data base at all, just some text");
    EXPECT_FALSE(replay::readStore(dir.file("broken.db3"), store, error));
    EXPECT_NE(error.find("broken.db3"), std::string::npos) << error;
}

TEST(ReplayCheck, NamesEveryStoreKeyThatDiffersAndHowTheRunEnded) {
    Recording r;
    // The frames stay at their defaults, because report is compared here on their number alone.
    r.frames.resize(10);
    r.endScreen = "GameWinScene";
    r.endStore = replay::Store{{"same", "1"}, {"changed", "2"}, {"lost", "3"}};
    replay::Checker checker(r);

    EXPECT_TRUE(checker.report(10, "GameWinScene", r.endStore).empty());

    const replay::Store replayed = {{"same", "1"}, {"changed", "20"}, {"new", "4"}};
    // The differences come in a fixed order: frame count, last screen, then the store keys by
    // name. The key "same" is equal on both sides and gets no line, and (absent) stands without
    // quotes to keep it apart from a stored text.
    const std::vector<std::string> lines = checker.report(8, "GameLoseScene", replayed);
    const std::vector<std::string> expected = {
        "the run ended after 8 frames, recorded 10",
        "the run ended on GameLoseScene, recorded GameWinScene",
        "store changed: recorded \"2\", replayed \"20\"",
        "store lost: recorded \"3\", replayed (absent)",
        "store new: recorded (absent), replayed \"4\"",
    };
    EXPECT_EQ(lines, expected);
}

namespace {

class RecorderTest : public EngineFixture {
protected:
    // The recorder goes first, while the engine it takes its inputs from is still up. Left to the
    // fixture's destructor, it would outlive the base class's TearDown.
    void TearDown() override {
        recorder.reset();
        EngineFixture::TearDown();
    }
    std::unique_ptr<replay::Recorder> recorder;
};

} // namespace

TEST_F(RecorderTest, AnInputBelongsAfterTheFramesThatRanBeforeItWhenItIsReported) {
    engine::Scene* scene = runScene();
    // Constructing the recorder is enough to start it: the touch below is recorded with no further
    // call.
    recorder = std::make_unique<replay::Recorder>(Recording());
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(0, engine::Vec2(1, 1)); // before the first frame
    stepFrames(1);
    recorder->frameDone(kFrame, scene);
    events->dispatchTouchMoved(0, engine::Vec2(2, 2)); // after frame 1
    stepFrames(1);
    // A host that hands input over before it reports the frame (a bot stepping after the
    // frame): still after frame 2.
    engine::pressKey("pause");
    // The key came after the second step but before this report. Counting reports alone would file
    // it under frame 1; it has to be 2.
    recorder->frameDone(kFrame, scene);
    stepFrames(1);
    recorder->frameDone(kFrame, scene);
    replay::Recorder::active()->storeWritten("k", "v"); // a script's write after the last frame
    Recording& done = recorder->finish();
    events->dispatchTouchEnded(0, engine::Vec2(3, 3)); // after finish: not recorded
    // The recorder object still exists here, so it is finish, not destruction, that ends its time
    // as the active one.
    EXPECT_EQ(replay::Recorder::active(), nullptr);

    // Touch began, touch moved, key and store write, at frames 0 to 3; the touch ended after
    // finish is not among them.
    ASSERT_EQ(done.events.size(), 4u);
    const long frames[] = {0, 1, 2, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(done.events[i].frame, frames[i]) << i;
    }
    ASSERT_EQ(done.frames.size(), 3u);
    EXPECT_EQ(done.frames[0].print, replay::fingerprint(scene)) << "an unchanged scene";
    EXPECT_EQ(done.frames[0].screen, "Scene");
}

TEST_F(RecorderTest, TheFingerprintSeesWhatTheGameShowsAndNotWhereItLives) {
    engine::Scene* scene = runScene();
    engine::Node* node = engine::Node::create();
    node->setName("hero");
    scene->addChild(node);
    // Taken with the hero alone in the scene, and kept for the rebuilt tree at the end of the
    // test.
    const uint32_t before = replay::fingerprint(scene);
    engine::Node* sibling = engine::Node::create();
    scene->addChild(sibling);
    struct Change {
        const char* what;
        std::function<void()> apply, undo;
    };
    // Some changes are as small as they can usefully be, such as 0.001 in position or one step of
    // opacity, since a replay that drifts slightly must already be noticed. Each undo restores the
    // value the node had before, so the entries do not depend on their order.
    const Change changes[] = {
        {"position", [&] { node->setPositionX(0.001f); }, [&] { node->setPositionX(0); }},
        {"rotation", [&] { node->setRotation(1); }, [&] { node->setRotation(0); }},
        {"scale", [&] { node->setScaleY(2); }, [&] { node->setScaleY(1); }},
        {"visibility", [&] { node->setVisible(false); }, [&] { node->setVisible(true); }},
        {"opacity", [&] { node->setOpacity(254); }, [&] { node->setOpacity(255); }},
        {"name", [&] { node->setName("hera"); }, [&] { node->setName("hero"); }},
        {"tag", [&] { node->setTag(7); }, [&] { node->setTag(-1); }},
        // The later child drawn first: the same nodes in another order.
        {"z order", [&] { sibling->setLocalZOrder(-1); }, [&] { sibling->setLocalZOrder(0); }},
    };
    const uint32_t withSibling = replay::fingerprint(scene);
    EXPECT_NE(withSibling, before) << "a node more";
    // Checking again after the undo keeps one change from leaking into the next comparison.
    for (const Change& c : changes) {
        c.apply();
        EXPECT_NE(replay::fingerprint(scene), withSibling) << c.what;
        c.undo();
        EXPECT_EQ(replay::fingerprint(scene), withSibling) << c.what << " undone";
    }
    // The same tree built again elsewhere in memory has the same fingerprint.
    sibling->removeFromParent();
    node->removeFromParent();
    engine::Node* again = engine::Node::create();
    again->setName("hero");
    scene->addChild(again);
    EXPECT_EQ(replay::fingerprint(scene), before);
}
