/*
 * Plays small text scripts on the running title screen and checks how they end, what a dump writes
 * and what a failed check reports. A play parses the text, hands the commands to a runner and
 * alternates the runner's advance with one stepped frame of the game until the runner stops. The
 * first test reads the dumped JSON back and compares it with the live widget; the second walks a
 * table of window checks. The plays within one test share one game, so a window opened by one case
 * is still there for the next unless it is closed in between.
 */
#include "SceneQuery.h"
#include "Script.h"
#include "ScriptRunner.h"

#include "support/TempDir.h"
#include "support/game/ScreenProbe.h"
#include "support/game/TitleLaunch.h"

#include "shell/StringHelper.h"
#include "vocabulary/TextKeys.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

/// Scripts played against the real title screen, frame by frame as the desktop host does.
class ScriptOnTitle : public TitleLaunch {
protected:
    // Returns the runner's last status and copies its failure text out, since the runner dies with
    // this call. A script still going after kMaxFrames frames comes back as Running, which fails a
    // test that compares the status with Finished or Failed.
    ScriptRunner::Status play(const std::string& text, std::string& failure) {
        Script script;
        std::vector<ScriptError> errors = parseScript(text, "t.vts", script);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
        ScriptRunner runner(std::move(script), nullptr);
        float elapsed = 0;
        for (int i = 0; i < kMaxFrames; ++i) {
            // The advance comes before the frame, so commands act on the state the last frame
            // left. The first call passes 0 because no frame has run yet.
            if (runner.advance(elapsed) != ScriptRunner::Status::Running) {
                break;
            }
            screenprobe::stepFrame(*game);
            elapsed = 1.0f / 60;
        }
        failure = runner.failure();
        return runner.status();
    }

    /// The first node named `name` of a dumped tree, depth first; null when none.
    static const Json::Value* find(const Json::Value& node, const std::string& name) {
        // On a const value jsoncpp gives null for a missing member, which reads as an empty name
        // and no children. The pointer returned points into the tree and is good only while that
        // document lives unchanged.
        if (node["name"].asString() == name) {
            return &node;
        }
        for (const Json::Value& child : node["children"]) {
            if (const Json::Value* found = find(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
};

TEST_F(ScriptOnTitle, ADumpHoldsEveryWidgetWithItsRectangleOnScreen) {
    const std::string file = writable.file("title.json");
    std::string failure;
    ASSERT_EQ(play("dump " + file + "\n", failure), ScriptRunner::Status::Finished) << failure;

    Json::Value doc;
    std::istringstream in(testsupport::readFile(file));
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    EXPECT_EQ(doc["scene"].asString(), "MainScene");
    const Json::Value* start = find(doc["root"], "Button_start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ((*start)["class"].asString(), "Button");
    EXPECT_EQ((*start)["text"].asString(), "START");
    EXPECT_TRUE((*start)["shown"].asBool());
    // The layout centres the button at (540, 520) of the design screen.
    const auto* widget = screenprobe::widget("Button_start");
    ASSERT_NE(widget, nullptr);
    const engine::Rect onScreen = scenequery::screenRect(widget);
    EXPECT_GT(onScreen.size.width, 0);
    EXPECT_FLOAT_EQ((*start)["width"].asFloat(), onScreen.size.width);
    EXPECT_FLOAT_EQ((*start)["height"].asFloat(), onScreen.size.height);
    // x and y are a corner of the rectangle, so half the size is added to reach the centre.
    EXPECT_NEAR((*start)["x"].asFloat() + (*start)["width"].asFloat() / 2, 540, 0.01);
    EXPECT_NEAR((*start)["y"].asFloat() + (*start)["height"].asFloat() / 2, 520, 0.01);
    const Json::Value* image = find(doc["root"], "Image_bg");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isMember("text")) << "a picture shows no text";

    EXPECT_EQ(play("dump " + writable.file("no/such/folder/t.json") + "\n", failure),
              ScriptRunner::Status::Failed);
    EXPECT_NE(failure.find("could not write"), std::string::npos) << failure;
}

TEST_F(ScriptOnTitle, WindowChecksReadTheMessageInFrontAndPathsReachItsButtons) {
    struct Case {
        std::string script;
        std::string failure; // empty: passes
    };
    // Each expected failure is a part of the full message. Where it starts with t.vts:3 or t.vts:5
    // it also pins the line, counted from 1 within that case's own script.
    const std::vector<Case> cases = {
        {"expect window ok_exitgame\n", "no message window is shown (MainScene)"},
        {"key back\nwait 1\nexpect window ok_exitgame\n", ""},
        {"key back\nwait 1\nexpect window Exit_game\n",
         "t.vts:3: expect window Exit_game: expected \"" +
             StringHelper::getInstance()->getString(text_key::kExitGame) + "\", found \"" +
             StringHelper::getInstance()->getString(text_key::kOkExitGame) + "\""},
        {"key back\nwait 1\nexpect window no_such_key\n",
         "the text table has no text under the key no_such_key"},
        // The window's close button by its path; the screen's own buttons are not in it.
        {"key back\nwait 1\nexpect visible WindowsLayer/Button_close\n"
         "expect hidden WindowsLayer/Button_start\n",
         "expect hidden WindowsLayer/Button_start: no widget at WindowsLayer/Button_start"},
        {"key back\nwait 1\ntap WindowsLayer/Image_bg/Button_close\nwait 1\n"
         "expect window ok_exitgame\n",
         "t.vts:5: expect window ok_exitgame: no message window is shown (MainScene)"},
    };
    for (const Case& c : cases) {
        std::string failure;
        ScriptRunner::Status status = play(c.script, failure);
        if (c.failure.empty()) {
            EXPECT_EQ(status, ScriptRunner::Status::Finished) << c.script << failure;
        } else {
            EXPECT_EQ(status, ScriptRunner::Status::Failed) << c.script;
            EXPECT_NE(failure.find(c.failure), std::string::npos)
                << c.script << " gave: " << failure;
        }
        // Leave no window for the next case.
        play("wait 1\n", failure);
        while (screenprobe::widget("Button_close")) {
            // A failed tap leaves the test here, so the loop cannot go on forever with the button
            // still there.
            ASSERT_TRUE(screenprobe::tap(*game, "Button_close"));
            stepFrames(60);
        }
    }
    // The cases press back several times; that must open the window and not end the program.
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
}

} // namespace
