/*
 * Runs scripts against a small scene built by hand and checks what the runner does to it: which
 * node gets a touch, on which frame, and how a failure reads. The fixture puts a TitleLayer in a
 * scene, the tests hang nodes on it, and buttons write the touches they get into logs owned by the
 * test. The play loop advances the runner and then steps one frame, so a command run by the first
 * advance carries the frame number read just before the play. Timings are counted at 60 frames a
 * second, for example 0.5 s as 30 frames.
 */
#include "Script.h"
#include "ScriptRunner.h"

#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "storage/DataConfigManager.h"
#include "storage/LocalStorage.h"

#include "core/BackKey.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/KeyPress.h"
#include "core/NotificationCenter.h"
#include "core/Touch.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Gives the scene a class name to check for. The scene checks report TitleLayer though the scene
// itself is a plain Scene, so the name comes from the layer inside it.
class TitleLayer : public Layer {
public:
    static TitleLayer* create() { return createAutoreleased<TitleLayer>(); }
};

/// A touch phase as a node saw it: "began 540,300 @frame 3".
std::string describe(const char* phase, Touch* touch) {
    // The coordinates are cut to whole numbers so that logs compare as plain strings. The frame
    // number is read when the event arrives.
    const Vec2 p = touch->getLocation();
    return std::string(phase) + " " + std::to_string(static_cast<int>(p.x)) + "," +
           std::to_string(static_cast<int>(p.y)) + " @" +
           std::to_string(Director::getInstance()->getTotalFrames());
}

class ScriptRunnerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene* scene = Scene::create();
        layer = TitleLayer::create();
        scene->addChild(layer);
        runScene(scene);
    }

    /// A 200 x 100 node centred at `centre` that writes down the touches it gets.
    Node* addButton(Node* parent, const std::string& name, const Vec2& centre,
                    std::vector<std::string>& log) {
        // The listeners below keep a reference to log, so the vector must outlive them and must
        // not move in memory.
        Node* node = Node::create();
        node->setName(name);
        node->setContentSize(Size(200, 100));
        // With the anchor in the middle, the position is the centre: a button at 540,300 covers x
        // from 440 to 640 and y from 250 to 350.
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(centre);
        parent->addChild(node);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&log, node](Touch* t, Event*) {
            // The bounding box is in the parent's space, so the touch is converted to that space
            // first. A false return declines the touch, and this listener then hears nothing more
            // of it.
            if (!node->getBoundingBox().containsPoint(
                    node->getParent()->convertToNodeSpace(t->getLocation()))) {
                return false;
            }
            log.push_back(describe("began", t));
            return true;
        };
        // There is no bounds test here: once begun, the touch stays with this node even when the
        // finger leaves its box, which the drag test relies on.
        listener->onTouchMoved = [&log](Touch* t, Event*) { log.push_back(describe("moved", t)); };
        listener->onTouchEnded = [&log](Touch* t, Event*) { log.push_back(describe("ended", t)); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, node);
        return node;
    }

    // Without a shot callback a screenshot command fails, as one of the check cases expects. A
    // parse error marks the test failed but still returns a runner.
    ScriptRunner runner(const std::string& text, ScriptRunner::Screenshot shot = nullptr) {
        Script script;
        std::vector<ScriptError> errors = parseScript(text, "t.vts", script);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
        return ScriptRunner(std::move(script), std::move(shot));
    }

    /// Runs frames the way the hosts do: advance, then the frame.
    static ScriptRunner::Status play(ScriptRunner& r, int maxFrames = 600) {
        // No time has passed before the first frame, hence 0. The runner is taken by reference so
        // that the caller can read failure() and current() afterwards. A script that outlasts
        // maxFrames comes back as Running; the default of 600 frames is ten seconds of play.
        float elapsed = 0;
        for (int i = 0; i < maxFrames; ++i) {
            ScriptRunner::Status s = r.advance(elapsed);
            if (s != ScriptRunner::Status::Running) {
                return s;
            }
            stepFrames(1);
            elapsed = kFrame;
        }
        return r.status();
    }

    unsigned long frame() const { return Director::getInstance()->getTotalFrames(); }

    // Set anew by SetUp for each test; the nodes a script looks for are added below it.
    TitleLayer* layer = nullptr;
};

} // namespace

// Three nodes share one name. The tap has to pass over the hidden one, though it has the highest
// order, and take the popup. The finger lifts one frame after it lands.
TEST_F(ScriptRunnerTest, TapHitsTheFrontMostShownWidgetForOneFrame) {
    std::vector<std::string> below, hiddenOnTop, popup;
    addButton(layer, "Button_start", Vec2(540, 300), below);
    Node* holder = Node::create();
    // The order 10 is on the holder and not on the button, so which button is in front has to be
    // worked out from the ancestors too.
    layer->addChild(holder, 10);
    addButton(holder, "Button_start", Vec2(540, 1500), popup);
    Node* hidden = addButton(layer, "Button_start", Vec2(100, 100), hiddenOnTop);
    hidden->setLocalZOrder(20);
    hidden->setVisible(false);

    const unsigned long start = frame();
    ScriptRunner r = runner("tap Button_start\n");
    EXPECT_EQ(play(r), ScriptRunner::Status::Finished);
    const std::string at = std::to_string(start);
    const std::string next = std::to_string(start + 1);
    EXPECT_EQ(popup,
              (std::vector<std::string>{"began 540,1500 @" + at, "ended 540,1500 @" + next}));
    EXPECT_TRUE(below.empty());
    EXPECT_TRUE(hiddenOnTop.empty());
}

// The second touch comes at frame 91: 30 for the first wait, 1 for the touch to end, none for wait
// 0 and 60 for wait 1.
TEST_F(ScriptRunnerTest, WaitCountsGameTimeInFrames) {
    std::vector<std::string> log;
    addButton(layer, "Button_a", Vec2(540, 960), log);
    const unsigned long start = frame();
    ScriptRunner r = runner("wait 0.5\ntouch 540 960\nwait 0\nwait 1\ntouch 540 960\n");
    EXPECT_EQ(play(r), ScriptRunner::Status::Finished);
    auto at = [&](unsigned long n) { return std::to_string(start + n); };
    EXPECT_EQ(log,
              (std::vector<std::string>{"began 540,960 @" + at(30), "ended 540,960 @" + at(31),
                                        "began 540,960 @" + at(91), "ended 540,960 @" + at(92)}));
}

// Each step is a third of the way: 300 / 3 = 100 in x and 600 / 3 = 200 in y. The last move and
// the end fall on the same frame.
TEST_F(ScriptRunnerTest, DragMovesTheFingerInStepsOverItsDuration) {
    std::vector<std::string> log;
    addButton(layer, "Pad", Vec2(100, 100), log);
    const unsigned long start = frame();
    ScriptRunner r = runner("drag 100 100 400 700 0.05\n");
    EXPECT_EQ(play(r), ScriptRunner::Status::Finished);
    auto at = [&](unsigned long n) { return " @" + std::to_string(start + n); };
    // 0.05 s is three frames: two steps between, then the end point.
    EXPECT_EQ(log, (std::vector<std::string>{"began 100,100" + at(0), "moved 200,300" + at(1),
                                             "moved 300,500" + at(2), "moved 400,700" + at(3),
                                             "ended 400,700" + at(3)}));
}

TEST_F(ScriptRunnerTest, ChecksPassOrNameTheLineWhatWasExpectedAndWhatWasFound) {
    testsupport::LogCapture quiet; // the label has no font in this test
    Label* label = Label::create();
    label->setString("Title");
    label->setName("Label_title");
    layer->addChild(label);
    Node* panel = Node::create();
    panel->setName("Panel_exit");
    panel->setVisible(false);
    layer->addChild(panel);
    // Button_yes is not hidden itself but sits in a hidden panel, so it counts as hidden and
    // cannot be tapped.
    Node* inner = Node::create();
    inner->setName("Button_yes");
    panel->addChild(inner);
    Node* plain = Node::create();
    plain->setName("Node_plain");
    layer->addChild(plain);

    struct Case {
        const char* line;
        const char* failure; // empty: passes
    };
    // A bar parts the scene names, and one whole match is enough. Title|Layer fails although both
    // are pieces of TitleLayer, and the empty names in |TitleLayerX| match nothing. A missing
    // widget gets a message of its own and is not reported as hidden.
    const std::vector<Case> cases = {
        {"expect scene TitleLayer", ""},
        {"expect scene MainScene", "t.vts:1: expect scene MainScene: expected MainScene, found "
                                   "TitleLayer"},
        {"expect scene MainScene|TitleLayer", ""},
        {"expect scene TitleLayer|MainScene", ""},
        {"expect scene GameWinScene|GameLoseScene",
         "expected GameWinScene|GameLoseScene, found TitleLayer"},
        {"expect scene Title|Layer", "found TitleLayer"},
        {"expect scene |TitleLayerX|", "found TitleLayer"},
        {"expect text Label_title Title", ""},
        {"expect text Label_title \"Title 2\"",
         "t.vts:1: expect text Label_title \"Title 2\": expected \"Title 2\", found \"Title\""},
        {"expect text Node_plain x", "Node_plain is a Node, which shows no text"},
        {"expect hidden Panel_exit", ""},
        {"expect hidden Button_yes", ""},
        {"expect visible Button_yes", "expected visible, found hidden"},
        {"expect visible Label_title", ""},
        {"expect hidden Label_title", "expected hidden, found visible"},
        {"expect visible Button_nope",
         "t.vts:1: expect visible Button_nope: no widget named Button_nope in the running scene "
         "(TitleLayer)"},
        {"tap Button_yes", "no visible widget named Button_yes"},
        {"screenshot a.png", "this run draws no frames to save"},
    };
    for (const Case& c : cases) {
        ScriptRunner r = runner(std::string(c.line) + "\n");
        ScriptRunner::Status s = play(r);
        if (*c.failure == '\0') {
            EXPECT_EQ(s, ScriptRunner::Status::Finished) << c.line << ": " << r.failure();
        } else {
            EXPECT_EQ(s, ScriptRunner::Status::Failed) << c.line;
            EXPECT_NE(r.failure().find(c.failure), std::string::npos)
                << c.line << " gave: " << r.failure();
        }
    }
}

TEST_F(ScriptRunnerTest, AFailureStopsTheScriptAtItsLine) {
    std::vector<std::string> log;
    addButton(layer, "Button_a", Vec2(540, 960), log);
    ScriptRunner r = runner("wait 0.1\n\nexpect scene Other\ntouch 540 960\n");
    EXPECT_EQ(play(r), ScriptRunner::Status::Failed);
    EXPECT_EQ(r.failure().rfind("t.vts:3: expect scene Other: ", 0), 0u) << r.failure();
    ASSERT_NE(r.current(), nullptr);
    EXPECT_EQ(r.current()->line, 3);
    EXPECT_TRUE(log.empty()) << "nothing after the failed line may run";
    // Advancing a failed runner does not move on to the touch; it reports Failed again.
    EXPECT_EQ(r.advance(kFrame), ScriptRunner::Status::Failed);
}

TEST_F(ScriptRunnerTest, StoreChecksReadTheKeyValueStore) {
    checkLeaks = false; // the store's manager lives for the process
    testsupport::TempDir dir;
    // The store's file lies in the temporary folder, so dir is declared first and outlives
    // localStorageFree at the end. The checks in between use EXPECT, which does not leave the test
    // early, so the free is still reached after a failed check.
    localStorageInit(dir.file("store.db3"));
    DataConfigManager::sharedDataConfigManager()->savedataToSql("resetFlag", "false");
    // A key that was never stored reads as the empty text, so the second check passes.
    ScriptRunner pass = runner("expect store resetFlag false\nexpect store missingKey \"\"\n");
    EXPECT_EQ(play(pass), ScriptRunner::Status::Finished) << pass.failure();
    ScriptRunner fail = runner("expect store resetFlag true\n");
    EXPECT_EQ(play(fail), ScriptRunner::Status::Failed);
    EXPECT_NE(fail.failure().find("expected \"true\", found \"false\""), std::string::npos)
        << fail.failure();
    localStorageFree();
}

TEST_F(ScriptRunnerTest, KeysPostTheirNotificationsAndQuitEndsTheScript) {
    std::vector<unsigned long> backs;
    std::vector<std::string> keys;
    // Only the address of target is used: it is the identity under which the observers are added
    // and later removed together.
    int target = 0;
    NotificationCenter::getInstance()->addObserver(&target, kBackKeyNotification,
                                                   [&](Ref*) { backs.push_back(frame()); });
    for (const char* name : {"3", "pause"}) {
        // Each observer holds its own copy of the key, because this variable is gone after its
        // pass through the loop.
        std::string key = name;
        NotificationCenter::getInstance()->addObserver(&target, keyNotification(key),
                                                       [&keys, key](Ref*) { keys.push_back(key); });
    }
    std::vector<std::string> log;
    addButton(layer, "Button_a", Vec2(540, 960), log);
    const unsigned long start = frame();
    // Both back and escape post the back notification; 0.05 s is three frames, so the second one
    // arrives at start + 3. The quit command ends the script with a status of its own, and the
    // touch after it leaves no mark in the log.
    ScriptRunner r =
        runner("key back\nwait 0.05\nkey escape\nkey 3\nkey pause\nquit\ntouch 540 960\n");
    EXPECT_EQ(play(r), ScriptRunner::Status::Quit);
    EXPECT_EQ(backs, (std::vector<unsigned long>{start, start + 3}));
    EXPECT_EQ(keys, (std::vector<std::string>{"3", "pause"}));
    EXPECT_TRUE(log.empty());
    // The observers refer to locals of this test, so they must be removed before it returns.
    NotificationCenter::getInstance()->removeAllObservers(&target);
}

TEST_F(ScriptRunnerTest, ScreenshotsGoThroughTheHostAndItsErrorsFail) {
    std::vector<std::string> asked;
    bool refuse = false;
    // Plays the host's part: true means the picture was taken, false comes with the reason in
    // error. It captures by reference, so setting refuse below changes the answer the second
    // runner gets.
    auto shot = [&](const std::string& path, std::string& error) {
        asked.push_back(path);
        if (refuse) {
            error = "could not write " + path;
            return false;
        }
        return true;
    };
    ScriptRunner ok = runner("screenshot a.png\nwait 0.1\nscreenshot b.png\n", shot);
    EXPECT_EQ(play(ok), ScriptRunner::Status::Finished);
    EXPECT_EQ(asked, (std::vector<std::string>{"a.png", "b.png"}));
    refuse = true;
    ScriptRunner bad = runner("screenshot /nowhere/c.png\n", shot);
    EXPECT_EQ(play(bad), ScriptRunner::Status::Failed);
    // The runner puts the script line and the command in front of the host's own error text.
    EXPECT_EQ(bad.failure(), "t.vts:1: screenshot /nowhere/c.png: could not write /nowhere/c.png");
}

TEST_F(ScriptRunnerTest, PathsAndTagsPickOneOfSeveralRowsOfTheSameName) {
    // Three shop rows, each with a Button_buy: the last is drawn in front.
    std::vector<std::vector<std::string>> taps(3);
    layer->setName("Layer_title");
    for (int row = 0; row < 3; ++row) {
        Node* image = Node::create();
        image->setName("Image_list0" + std::to_string(row + 1));
        image->setTag(1001 + row);
        layer->addChild(image);
        // The outer vector has its three logs from the start, because the listeners refer to them
        // and growing it could move them. The rows' buttons sit at y 300, 700 and 1100, so none
        // covers another.
        addButton(image, "Button_buy", Vec2(540, 300 + 400 * row), taps[row]);
    }
    // A hidden row of the same name, in front of the others, makes the path search go on to the
    // visible Image_list02.
    Node* hiddenRow = Node::create();
    hiddenRow->setName("Image_list02");
    hiddenRow->setVisible(false);
    layer->addChild(hiddenRow, 5);
    std::vector<std::string> hiddenTaps;
    addButton(hiddenRow, "Button_buy", Vec2(100, 100), hiddenTaps);

    struct Case {
        const char* line;
        int row;             // the row tapped; -1: none
        const char* failure; // a part of the failure; empty: the line passes
    };
    // A step may match at a greater depth below the one before it, but the order counts:
    // Button_buy/Image_list02 finds nothing. Where several visible widgets fit, the front one
    // wins, which is row 2 for a bare Button_buy. A missing widget fails expect hidden too.
    const std::vector<Case> cases = {
        {"tap Button_buy", 2, ""},
        {"tap Image_list02/Button_buy", 1, ""},
        {"tap #1001/Button_buy", 0, ""},
        {"tap Layer_title/Image_list01/Button_buy", 0, ""},
        {"tap Layer_title/Button_buy", 2, ""}, // a descendant, not only a child
        {"tap #1003", -1, ""},                 // the row itself, which takes no touch
        {"tap Image_list02/Button_sell", -1,
         "t.vts:1: tap Image_list02/Button_sell: no visible widget at Image_list02/Button_sell "
         "in the running scene (TitleLayer)"},
        {"tap #1009/Button_buy", -1, "no visible widget at #1009/Button_buy"},
        {"tap Button_buy/Image_list02", -1, "no visible widget at Button_buy/Image_list02"},
        {"expect visible Image_list02/Button_buy", -1, ""},
        {"expect hidden Image_list04/Button_buy", -1, "no widget at Image_list04/Button_buy"},
    };
    for (const Case& c : cases) {
        for (auto& log : taps) {
            // Cleared in place, since the listeners still refer to these same vectors.
            log.clear();
        }
        ScriptRunner r = runner(std::string(c.line) + "\n");
        ScriptRunner::Status s = play(r);
        const bool passes = *c.failure == '\0';
        EXPECT_EQ(s, passes ? ScriptRunner::Status::Finished : ScriptRunner::Status::Failed)
            << c.line << ": " << r.failure();
        if (!passes) {
            EXPECT_NE(r.failure().find(c.failure), std::string::npos)
                << c.line << " gave: " << r.failure();
        }
        for (int row = 0; row < 3; ++row) {
            // A tap logs two lines, began and ended, on the row it hits and none on the others.
            EXPECT_EQ(taps[row].size(), row == c.row ? 2u : 0u) << c.line << " row " << row;
        }
    }
    EXPECT_TRUE(hiddenTaps.empty());
}

// The year 2027 has no 29 February, so 30.5 s after 23:59:30 on the 28th it is 1 March, half a
// second past midnight, and the check to the second still passes. In 2028 a minute after 23:59:00
// on the 28th is the 29th. A check that gives just a date ignores the time of day, as the last one
// does at 23:00.
TEST_F(ScriptRunnerTest, TheClockIsSetMovedBothWaysAndChecked) {
    ScriptRunner r = runner("clock 2027-02-28T23:59:30\n"
                            "expect clock 2027-02-28T23:59:30\n"
                            "wait 30.5\n"
                            "expect clock 2027-03-01T00:00:00\n"
                            "clock 2028-02-28T23:59:00\n"
                            "clock +1m\n"
                            "expect clock 2028-02-29\n"
                            "clock +1d\n"
                            "expect clock 2028-03-01T00:00:00\n"
                            "clock -1d\n"
                            "expect clock 2028-02-29T00:00:00\n"
                            "clock 2027-12-31T23:00:00\n"
                            "expect clock 2027-12-31\n");
    // The wait of 30.5 s alone needs 1830 frames, more than the default 600.
    EXPECT_EQ(play(r, 4000), ScriptRunner::Status::Finished) << r.failure();

    // The failure writes the moment it found in the form the check used, here a date without a
    // time.
    ScriptRunner wrong = runner("clock 2028-03-01T00:00:00\nexpect clock 2028-02-29\n");
    EXPECT_EQ(play(wrong), ScriptRunner::Status::Failed);
    EXPECT_EQ(wrong.failure(),
              "t.vts:2: expect clock 2028-02-29: expected 2028-02-29, found 2028-03-01");

    // The start of 2 January 1970 is 86400 s, and two days less would be -86400, so the move is
    // refused.
    ScriptRunner tooEarly = runner("clock 1970-01-02\nclock -2d\n");
    EXPECT_EQ(play(tooEarly), ScriptRunner::Status::Failed);
    EXPECT_NE(tooEarly.failure().find("t.vts:2: clock -2d: the clock cannot go back before 1970"),
              std::string::npos)
        << tooEarly.failure();
}

TEST_F(ScriptRunnerTest, MovingTheSystemClockFixesItWhereItStands) {
    Clock::useSystem();
    const double before = Clock::now();
    ScriptRunner r = runner("clock +1d\n");
    // A clock command takes no game time, so a single advance finishes the script.
    EXPECT_EQ(r.advance(0), ScriptRunner::Status::Finished);
    EXPECT_TRUE(Clock::isFixed());
    // The system clock runs on between the first reading and the move, hence the tolerance of 60
    // s.
    EXPECT_NEAR(Clock::now() - before, 86400, 60);
}

TEST_F(ScriptRunnerTest, AwaitHoldsUntilItsCheckPassesOrItsTimeIsUp) {
    // The button comes after half a second of play, as a screen comes after a battle.
    layer->scheduleOnce(
        [this](float) {
            Node* late = Node::create();
            late->setName("Button_late");
            layer->addChild(late);
        },
        0.5f, "late");
    std::vector<std::string> log;
    addButton(layer, "Button_a", Vec2(540, 960), log);
    const unsigned long start = frame();
    // The limit of 2 s leaves room for the button that comes at 0.5 s. The touch behind the await
    // marks the frame on which it let go.
    ScriptRunner r = runner("await 2 visible Button_late\ntouch 540 960\n");
    EXPECT_EQ(play(r), ScriptRunner::Status::Finished) << r.failure();
    ASSERT_FALSE(log.empty());
    // Takes the frame number behind the @ of the first log line: "began 540,960 @30" would give
    // 30.
    const unsigned long began = std::stoul(log[0].substr(log[0].find('@') + 1));
    // The button is due after 0.5 s, which is 30 frames, so an earlier touch would mean that the
    // await did not hold the script.
    EXPECT_GE(began, start + 30);
    EXPECT_LE(began, start + 32) << "the script goes on the frame the check first holds";

    const unsigned long before = frame();
    ScriptRunner late = runner("await 1 visible Button_never\n");
    EXPECT_EQ(play(late), ScriptRunner::Status::Failed);
    // When the time is up, the message ends with the check's own failure, after the script line
    // and the whole await command.
    EXPECT_EQ(late.failure().rfind("t.vts:1: await 1 visible Button_never: no widget named "
                                   "Button_never",
                                   0),
              0u)
        << late.failure();
    // The limit of 1 s is 60 frames, with one frame of slack. A check that failed at once would
    // leave the difference near 0.
    EXPECT_NEAR(static_cast<double>(frame() - before), 60, 1);
}
