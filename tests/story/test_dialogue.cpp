// The story dialogue before a level, played on the level map the way a player meets it: a tap
// on a level, the lines typed into their boxes with their speakers' faces, taps to hurry, Skip
// and the back key, and always exactly one item shop at the end.
#include "map/MapLaunch.h"

#include "map/LevelDialogue.h"
#include "shop/ItemsBuyLayer.h"
#include "story/DuihuaLayer.h"
#include "story/TalkLines.h"
#include "support/LogCapture.h"

#include "core/BackKey.h"
#include "core/FileUtils.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::ui::Widget;

constexpr const char* kFixtureFile = "effect/levelNotice_plane/story/level_01_bef.json";
constexpr int kTickFrames = 6; // 0.1 s at 60 frames a second
constexpr int kStateFrames = 1200;

struct Line {
    const char* position;
    const char* cartoon;
    const char* mood;
    const char* name;
    std::string content;
};

std::string dialogueText(const std::vector<Line>& lines) {
    std::string text = "[";
    int id = 1;
    for (const Line& line : lines) {
        char head[256];
        std::snprintf(
            head, sizeof head,
            "%s{\"id\":\"%d\",\"position\":\"%s\",\"cartoon\":\"%s\",\"iconIndex\":\"%s\","
            "\"name\":\"%s\",\"content\":\"",
            id > 1 ? "," : "", id, line.position, line.cartoon, line.mood, line.name);
        text += head + line.content + "\"}";
        ++id;
    }
    return text + "]";
}

DuihuaLayer* dialogue() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<DuihuaLayer*>(scene->getChildByName(DuihuaLayer::kName)) : nullptr;
}

/// The dialogue's own widget `name` (the map has widgets of the same names).
Widget* inDialogue(const std::string& name) {
    return dialogue() ? engine::ui::Helper::seekWidgetByName(dialogue()->getRoot(), name) : nullptr;
}

int itemShopsOn(const engine::Node* node) {
    int count = dynamic_cast<const ItemsBuyLayer*>(node) ? 1 : 0;
    for (const engine::Node* child : node->getChildren()) {
        count += itemShopsOn(child);
    }
    return count;
}

int itemShops() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? itemShopsOn(scene) : 0;
}

std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

/// The rectangle of `node`'s content on the screen (its corners through its transform).
engine::Rect onScreenRect(const engine::Node* node, const engine::Size& size) {
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                        std::abs(b.y - a.y));
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.getMinX() >= outer.getMinX() - kSlack &&
           inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack &&
           inner.getMaxY() <= outer.getMaxY() + kSlack;
}

class Dialogue : public MapLaunch {
protected:
    void SetUp() override {
        MapLaunch::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The guide's highlights would take the taps; these tests play past the guide.
        localStorageSetItem(profile_key::kNewuserguideType, "5");
        openMap(5);
        savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(fixtures.path(), true);
    }
    void TearDown() override { engine::FileUtils::getInstance()->setSearchPaths(savedPaths); }

    /// Level 1's dialogue file reads `text` from now on.
    void useFile(const std::string& text) {
        const std::string path = fixtures.file(kFixtureFile);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testsupport::writeFile(path, text);
    }
    void useLines(const std::vector<Line>& lines) { useFile(dialogueText(lines)); }
    /// The item shop (and whatever else is in front) closed with the back key.
    void closeAllPopups() { screenprobe::closePopups(*game, 40); }

    /// Taps level 1 on the map and waits for its dialogue.
    DuihuaLayer* startLevelOne() {
        tapLevel(1);
        return dialogue();
    }

    /// Steps until the dialogue is in `state` (or gone); true when it got there.
    bool stepToState(int state, int maxFrames = kStateFrames) {
        return screenprobe::stepUntil(*game, maxFrames, [state] {
            return dialogue() && dialogue()->getDialogueState() == state;
        });
    }
    /// A finger on the middle of the screen, between the boxes.
    void tapScreen() { game->harness.tap(engine::Vec2(540, 960)); }

    static engine::ui::Text* content(bool upper) {
        return dynamic_cast<engine::ui::Text*>(
            inDialogue(upper ? "Label_content" : "Label_content_0"));
    }

    /// Plays the dialogue on stage to its end, tapping whenever a tap hurries it; the frames
    /// it took until the item shop was in front, or -1 when it did not get there.
    int hurryToItemShop(int maxFrames) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (!dialogue() && dynamic_cast<ItemsBuyLayer*>(ModalLayer::topModal())) {
                return frame;
            }
            const int state = dialogue() ? dialogue()->getDialogueState() : -1;
            if (state == 6 || state == 8 || state == 9 || state == 11) {
                tapScreen(); // one frame
            } else {
                screenprobe::stepFrame(*game);
            }
        }
        return -1;
    }

    testsupport::TempDir fixtures;
    std::vector<std::string> savedPaths;
};

TEST_F(Dialogue, ALineOfTwelveCharactersTypesOneATickAndATapShowsItWholeAtTheNextTick) {
    const std::string line = "敌机来袭全体飞行员立即升空";
    ASSERT_EQ(wordShowLength(line), 13);
    const std::string twelve = wordShowPrefix(12, line);
    useLines({{"true", "true", "1", "Yuki", twelve}, {"false", "true", "1", "Robin", twelve}});

    // Untouched: each tick shows one character more, 12 ticks in all.
    ASSERT_NE(startLevelOne(), nullptr);
    ASSERT_TRUE(stepToState(9));
    EXPECT_EQ(content(true)->getString(), "");
    std::vector<std::string> shown;
    std::vector<int> frames;
    for (int frame = 0; frame < 20 * kTickFrames && dialogue()->getDialogueState() == 9; ++frame) {
        screenprobe::stepFrame(*game);
        const std::string text = content(true)->getString();
        if (shown.empty() ? !text.empty() : text != shown.back()) {
            shown.push_back(text);
            frames.push_back(frame);
        }
    }
    ASSERT_EQ(shown.size(), 12u);
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(shown[k - 1], wordShowPrefix(k, twelve)) << k;
    }
    EXPECT_NEAR(frames.back() - frames.front(), 11 * kTickFrames, 1);

    // The next line: a tap after three characters shows the whole of it at the next tick.
    ASSERT_TRUE(stepToState(11));
    ASSERT_TRUE(screenprobe::stepUntil(
        *game, 4 * kTickFrames, [] { return wordShowLength(content(false)->getString()) == 3; }));
    tapScreen();
    EXPECT_TRUE(screenprobe::stepUntil(*game, kTickFrames,
                                       [&] { return content(false)->getString() == twelve; }));
    EXPECT_NE(dialogue()->getDialogueState(), 11);
}

TEST_F(Dialogue, ALineWaitsTenLoopsOrUntilATapDuringALoopEnds) {
    struct Case {
        const char* what;
        int tapInLoop;    // 0: no tap
        bool betweenLoop; // the tap lands between that loop and the one before
        int loops;        // waiting loops before the next line
    };
    const Case cases[] = {
        {"no tap", 0, false, 10},
        {"a tap during the third loop", 3, false, 3},
        {"a tap during the first loop", 1, false, 1},
        {"a tap before the third loop", 3, true, 10},
    };
    useLines({{"true", "false", "1", "Yuki", "Go."}, {"false", "false", "1", "Robin", "Yes."}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeAllPopups();
        ASSERT_NE(startLevelOne(), nullptr);
        int loops = 0;
        int previous = -1;
        bool tapped = false;
        for (int frame = 0; frame < 1500 && dialogue()->getLineIndex() == 0; ++frame) {
            const int state = dialogue()->getDialogueState();
            if (state == 6 && previous != 6) {
                ++loops;
            }
            previous = state;
            const bool due = c.betweenLoop ? state == 5 && loops == c.tapInLoop - 1
                                           : state == 6 && loops == c.tapInLoop;
            if (c.tapInLoop && !tapped && due) {
                tapped = true;
                tapScreen();
                // A tap during a loop lets that loop play out.
                EXPECT_EQ(dialogue()->getLineIndex(), 0);
                continue;
            }
            screenprobe::stepFrame(*game);
        }
        EXPECT_EQ(dialogue()->getLineIndex(), 1);
        EXPECT_EQ(loops, c.loops);
        EXPECT_EQ(c.tapInLoop != 0, tapped);
        // The next line has its own ten loops.
        EXPECT_EQ(dialogue()->getLowerWaits(), DuihuaLayer::kWaits);
        ASSERT_TRUE(screenprobe::skipDialogue(*game));
    }
}

TEST_F(Dialogue, AfterTheLastLineTheDialogueClosesASecondLaterAndOneItemShopOpens) {
    useLines({{"true", "true", "2", "Alice", "Ready."}});
    ASSERT_NE(startLevelOne(), nullptr);
    ASSERT_TRUE(stepToState(13));
    EXPECT_EQ(content(true)->getString(), "Ready.");
    int frames = 0;
    while (frames < 300 && !dynamic_cast<ItemsBuyLayer*>(ModalLayer::topModal())) {
        if (frames == 55) {
            // Still the whole line on the screen just before the second is up.
            ASSERT_NE(dialogue(), nullptr);
            EXPECT_EQ(dialogue()->getRoot()->getOpacity(), 255);
        }
        screenprobe::stepFrame(*game);
        ++frames;
    }
    // 1 s, the 24-frame closing animation and the 0.2-s fade of the background.
    EXPECT_NEAR(frames, 60 + 24 + 12, 3);
    EXPECT_EQ(dialogue(), nullptr);
    EXPECT_TRUE(played("music/effect_duihua_03.mp3"));
    stepFrames(120);
    EXPECT_EQ(itemShops(), 1);
}

TEST_F(Dialogue, SkipTheBackKeyAndTapsDuringTheCloseGiveExactlyOneItemShop) {
    struct Case {
        const char* what;
        int startState;                      // where the first press lands
        std::vector<std::string> laterPress; // every 7 frames of the close: "skip", "back"
    };
    const Case cases[] = {
        {"skip while typing", 9, {}},
        {"skip twice", 9, {"skip"}},
        {"skip, then skip again and again to the end of the close",
         9,
         {"skip", "skip", "skip", "skip", "skip"}},
        {"skip, then the back key during the close", 3, {"back", "skip"}},
        {"the back key while typing, then skip", 11, {"skip", "back"}},
        {"skip in the second after the last line", 13, {"skip"}},
    };
    useLines({{"true", "true", "1", "Yuki", "Two lines to go before the shop."},
              {"false", "true", "1", "Robin", "Copy that, base."}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeAllPopups();
        ASSERT_NE(startLevelOne(), nullptr);
        ASSERT_TRUE(stepToState(c.startState));
        audio->clear();
        const int pressed = game->harness.framesStepped();
        if (c.startState == 11) {
            engine::pressBackKey();
        } else {
            ASSERT_TRUE(screenprobe::tap(*game, "Button_skip"));
        }
        // The close begins at once, with its animation and cue.
        ASSERT_NE(dialogue(), nullptr);
        EXPECT_EQ(dialogue()->getDialogueState(), 13);
        EXPECT_TRUE(played("music/effect_duihua_03.mp3"));
        for (const std::string& press : c.laterPress) {
            stepFrames(6);
            if (press == "back") {
                engine::pressBackKey();
            } else if (dialogue()) {
                screenprobe::tap(*game, "Button_skip");
            }
        }
        EXPECT_TRUE(screenprobe::stepUntil(*game, 60, [] { return dialogue() == nullptr; }));
        // One closing animation and the background's fade, not restarted by the later presses.
        EXPECT_LE(game->harness.framesStepped() - pressed, 24 + 12 + 2);
        const std::vector<std::string> cues = audio->playedEffects();
        EXPECT_EQ(std::count(cues.begin(), cues.end(), "music/effect_duihua_03.mp3"), 1);
        stepFrames(60);
        EXPECT_EQ(itemShops(), 1);
        EXPECT_NE(dynamic_cast<ItemsBuyLayer*>(ModalLayer::topModal()), nullptr);
    }
}

TEST_F(Dialogue, AFileWithoutLinesIsLoggedAndTheItemShopOpensAtOnce) {
    struct Case {
        const char* what;
        const char* text;   // null: level 1's shipped file; side level 9 has none
        const char* logged; // a part of the log line
    };
    const Case cases[] = {
        {"missing", nullptr, "zhixianlevel_09_bef.json"},
        {"empty", "", "level_01_bef.json"},
        {"broken", "[{\"id\":\"1\",\"position\":", "level_01_bef.json"},
        {"not a list", "{\"id\":\"1\"}", "level_01_bef.json"},
        {"no lines", "[]", "level_01_bef.json: no lines"},
    };
    LevelManager* profile = LevelManager::sharedLevelManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeAllPopups();
        testsupport::LogCapture log;
        if (c.text) {
            useFile(c.text);
            tapLevel(1);
        } else {
            profile->gConfig_setLevelType(2);
            profile->gConfig_setCurrentZhiXianLevel(9);
            openLevelDialogue(9);
            stepFrames(1);
        }
        EXPECT_EQ(dialogue(), nullptr);
        EXPECT_NE(dynamic_cast<ItemsBuyLayer*>(ModalLayer::topModal()), nullptr);
        EXPECT_EQ(itemShops(), 1);
        EXPECT_TRUE(log.contains(c.logged));
    }
}

TEST_F(Dialogue, ALineFarTooLongForItsBoxStaysInsideTheBoxOnTheScreen) {
    struct Case {
        const char* what;
        bool upper;
        std::string content;
        bool whole; // false: too long even at the smallest font, cut with an ellipsis
    };
    const Case cases[] = {
        {"three boxes of words", true, repeat("Enemy fighters over the coast, coming in low! ", 9),
         true},
        {"three boxes of CJK", false, repeat("敌机来袭，全体飞行员立即升空迎战！", 10), true},
        {"a whole page", true, repeat("Enemy fighters over the coast, coming in low! ", 60), false},
    };
    std::vector<Line> lines;
    for (const Case& c : cases) {
        lines.push_back({c.upper ? "true" : "false", "false", "1", "Yuki", c.content});
    }
    useLines(lines);
    ASSERT_NE(startLevelOne(), nullptr);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(screenprobe::stepUntil(*game, kStateFrames, [index, &c] {
            return dialogue() && dialogue()->getLineIndex() == index &&
                   dialogue()->getDialogueState() == (c.upper ? 9 : 11);
        }));
        tapScreen(); // the whole line at the next tick
        ASSERT_TRUE(stepToState(c.upper ? 6 : 8, 4 * kTickFrames) || stepToState(13, 1));
        engine::ui::Text* label = content(c.upper);
        const std::string shown = label->getString();
        if (c.whole) {
            EXPECT_EQ(shown, c.content);
        } else {
            const std::string ellipsis = "\u2026";
            ASSERT_GT(shown.size(), ellipsis.size());
            const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
            EXPECT_EQ(shown.substr(kept.size()), ellipsis);
            EXPECT_EQ(c.content.compare(0, kept.size(), kept), 0);
            EXPECT_GT(kept.size(), 200u) << "the box is used, not emptied";
        }
        EXPECT_LT(label->getFontSize(), 42);
        const engine::Label* text = label->getVirtualRenderer();
        ASSERT_NE(text, nullptr);
        const engine::Size& drawn = text->getTextSize();
        const engine::Size& box = text->getContentSize();
        EXPECT_LE(drawn.width, box.width);
        EXPECT_LE(drawn.height, box.height);
        // The text's box on the screen lies inside the dialogue box's frame.
        const engine::Rect textRect = onScreenRect(label, box);
        Widget* frame = inDialogue(c.upper ? "Image_frame_up" : "Image_frame_down");
        ASSERT_NE(frame, nullptr);
        const engine::Rect frameRect = onScreenRect(frame, frame->getContentSize());
        EXPECT_TRUE(inside(textRect, frameRect))
            << textRect.origin.x << "," << textRect.origin.y << " " << textRect.size.width << "x"
            << textRect.size.height << " in " << frameRect.origin.x << "," << frameRect.origin.y
            << " " << frameRect.size.width << "x" << frameRect.size.height;
        tapScreen(); // on to the next
        ++index;
    }
}

TEST_F(Dialogue, EachBoxShowsItsSpeakersFaceInTheirMood) {
    struct Case {
        Line line;
        bool upper;
        const char* face; // "": no face shown
    };
    const Case cases[] = {
        {{"true", "true", "2", "Robin", "Hi."}, true, "DuihuaNodeUIXLayer/robin_happy.png"},
        {{"false", "true", "3", "Sophie", "Hi."}, false, "DuihuaNodeUIXLayer/babala_angry.png"},
        {{"true", "false", "4", "Herny", "Hi."}, true, "DuihuaNodeUIXLayer/jack_sad.png"},
        {{"false", "false", "1", "Edison", "Hi."},
         false,
         "DuihuaNodeUIXLayer/xxxcaptain_normal.png"},
        {{"true", "true", "1", "Zed", "Hi."}, true, ""},
        {{"false", "true", "0", "Blues", "Hi."}, false, "DuihuaNodeUIXLayer/blues_normal.png"},
        {{"maybe", "true", "2", "Alice", "Hi."}, false, "DuihuaNodeUIXLayer/alice_happy.png"},
        {{"true", "true", "2", "Yuki", "Hi."}, true, "DuihuaNodeUIXLayer/lucy_happy.png"},
    };
    std::vector<Line> lines;
    for (const Case& c : cases) {
        lines.push_back(c.line);
    }
    useLines(lines);
    testsupport::LogCapture log;
    ASSERT_NE(startLevelOne(), nullptr);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.name);
        ASSERT_TRUE(screenprobe::stepUntil(*game, kStateFrames, [index, &c] {
            return dialogue() && dialogue()->getLineIndex() == index &&
                   dialogue()->getDialogueState() == (c.upper ? 9 : 11);
        }));
        auto* face = dynamic_cast<engine::ui::ImageView*>(
            inDialogue(c.upper ? "Image_icon" : "Image_icon_0"));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->isVisible(), *c.face != '\0');
        if (*c.face) {
            EXPECT_EQ(face->getTextureFile(), c.face);
            EXPECT_EQ(face->getOpacity(), 255);
        }
        auto* name =
            dynamic_cast<engine::ui::Text*>(inDialogue(c.upper ? "Label_name" : "Label_name_0"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), c.line.name);
        tapScreen(); // the whole line
        ASSERT_TRUE(stepToState(c.upper ? 6 : 8, 4 * kTickFrames) ||
                    dialogue()->getDialogueState() == 13);
        tapScreen(); // on to the next
        ++index;
    }
    // Each stranger is logged (once a run: values no other test uses).
    EXPECT_TRUE(log.contains("\"Zed\""));
    EXPECT_TRUE(log.contains("\"0\""));
}

TEST_F(Dialogue, EveryShippedDialoguePlaysToTheItemShopWithoutALogLine) {
    struct Kind {
        int type;
        int count;
    };
    LevelManager* profile = LevelManager::sharedLevelManager();
    engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    for (const Kind& kind : {Kind{1, MapSelectScene::kLevelCount}, Kind{2, 4}}) {
        for (int n = 1; n <= kind.count; ++n) {
            SCOPED_TRACE((kind.type == 1 ? "level " : "side level ") + std::to_string(n));
            closeAllPopups();
            testsupport::LogCapture log;
            profile->gConfig_setLevelType(kind.type);
            kind.type == 1 ? profile->gConfig_setCurrentLevel(n)
                           : profile->gConfig_setCurrentZhiXianLevel(n);
            openLevelDialogue(n);
            ASSERT_NE(dialogue(), nullptr);
            EXPECT_FALSE(dialogue()->getLines().empty());
            EXPECT_GE(hurryToItemShop(3000), 0);
            EXPECT_EQ(itemShops(), 1);
            for (const std::string& line : log.lines) {
                ADD_FAILURE() << line;
            }
        }
    }
}

} // namespace
