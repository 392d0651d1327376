// Reading dialogue and talk files, typing their texts by characters, choosing portraits.
#include "story/Portraits.h"
#include "story/TalkLines.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "core/FileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row for both functions: `count` and `prefix` are the characters asked for and the text
// expected back, while `length` is the character count of the whole text, whatever `count` is.
struct PrefixCase {
    const char* what;
    std::string text;
    int count;
    std::string prefix;
    int length;
};

TEST(WordShow, CountsAndCutsWholeUtf8Characters) {
    const std::string jet = "\xE6\x88\x98"; // a three-byte character
    const std::string e = "\xC3\xA9";       // two bytes
    const std::string rocket = "\xF0\x9F\x9A\x80";
    // Counts are characters, not bytes. "caf" + e + "!" is 6 bytes but 5 characters, and its first
    // 4 characters take 5 bytes. The malformed rows fix what happens on damaged text: a lone
    // continuation byte counts as one character, and a sequence cut short by the end of the text
    // counts as one too.
    const PrefixCase cases[] = {
        {"ascii", "Go now", 2, "Go", 6},
        {"three-byte", jet + jet + jet, 2, jet + jet, 3},
        {"two-byte", "caf" + e + "!", 4, "caf" + e, 5},
        {"four-byte", "a" + rocket + "b", 2, "a" + rocket, 3},
        {"bytes 128 and 129 are continuations, not characters of their own", "\xC2\x80\xC2\x81", 1,
         "\xC2\x80", 2},
        {"a stray continuation byte is a character", "a\x80z", 2, "a\x80", 3},
        {"a cut sequence ends where the text does", "ab\xE6\x88", 3, "ab\xE6\x88", 3},
        {"more than there is", "abc", 10, "abc", 3},
        {"nothing", "", 3, "", 0},
        {"no characters asked", "abc", 0, "", 3},
    };
    for (const PrefixCase& c : cases) {
        EXPECT_EQ(wordShowPrefix(c.count, c.text), c.prefix) << c.what;
        EXPECT_EQ(wordShowLength(c.text), c.length) << c.what;
        // Asking for the full length must give the text back unchanged, so the counting and the
        // cutting have to agree on where characters begin, also in malformed text.
        EXPECT_EQ(wordShowPrefix(wordShowLength(c.text), c.text), c.text) << c.what;
    }
}

TEST(WordShow, TwelveChineseCharactersTypeInTwelveSteps) {
    std::string text;
    for (int i = 0; i < 12; ++i) {
        text += "\xE6\x88\x98";
    }
    EXPECT_EQ(wordShowLength(text), 12);
    for (int shown = 0; shown <= 12; ++shown) {
        // Each step must add one whole character of three bytes: after 5 steps the prefix is 15
        // bytes, where a cut by bytes would give 5. Both ends, 0 and 12, are covered.
        EXPECT_EQ(wordShowPrefix(shown, text).size(), static_cast<size_t>(3 * shown));
    }
}

// Each test gets its own folder, log capture and output vector, because the framework builds a new
// fixture object per test.
class TalkFile : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = folder.file(name);
        testsupport::writeFile(path, text);
        return path;
    }
    testsupport::TempDir folder;
    testsupport::LogCapture logs;
    std::vector<info_Talknode> lines;
};

TEST_F(TalkFile, ReadsTheSixTextsOfEveryLine) {
    const std::string path = write("talk.json", R"([
        {"id":"1","position":"true","cartoon":"true","iconIndex":"2","name":"Yuki","content":"Hi"},
        {"id":"2","position":"false","cartoon":"false","iconIndex":"4","name":"Robin","content":"Yo"}
    ])");
    ASSERT_TRUE(readTalkLines(path, lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].upper());
    EXPECT_TRUE(lines[0].flashes());
    EXPECT_EQ(lines[0].name, "Yuki");
    EXPECT_EQ(lines[0].content, "Hi");
    EXPECT_FALSE(lines[1].upper());
    EXPECT_FALSE(lines[1].flashes());
    EXPECT_EQ(lines[1].iconIndex, "4");
    // A well-formed file must be read without a word in the log, so that a logged line means real
    // damage.
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(TalkFile, RefusesWhatIsNotAListOfLines) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"broken", "[{\"id\":"},
        {"an object", "{\"id\":\"1\"}"},
    };
    for (const auto& c : cases) {
        // Every row writes the same bad.json, so a message left from the row before would satisfy
        // the path check below.
        logs.lines.clear();
        // A leftover entry goes in first: finding the vector empty afterwards then proves that a
        // refused read clears it.
        lines.push_back({});
        const std::string path = write("bad.json", c.text);
        EXPECT_FALSE(readTalkLines(path, lines)) << c.what;
        EXPECT_TRUE(lines.empty()) << c.what;
        EXPECT_TRUE(logs.contains(path)) << c.what;
    }
    // This file is never written, which covers a path that cannot be opened beside the ones that
    // cannot be parsed.
    EXPECT_FALSE(readTalkLines(folder.file("missing.json"), lines));
    EXPECT_TRUE(logs.contains("missing.json"));
}

TEST_F(TalkFile, ADamagedLineCostsOnlyItself) {
    const std::string path = write("talk.json", R"([
        7,
        {"id":1,"position":"true","name":"Yuki","content":["no"]},
        {"id":"3","position":"false","cartoon":"false","iconIndex":"1","name":"Yuki","content":"ok"}
    ])");
    ASSERT_TRUE(readTalkLines(path, lines));
    // The bare 7 is dropped, while the object with bad fields is kept, so three elements give two
    // entries.
    ASSERT_EQ(lines.size(), 2u);
    // The id is the number 1, not a text, and the content is an array; both read as empty, and the
    // good name beside them survives.
    EXPECT_EQ(lines[0].id, "");
    EXPECT_EQ(lines[0].content, "");
    EXPECT_EQ(lines[0].name, "Yuki");
    EXPECT_EQ(lines[1].content, "ok");
    EXPECT_TRUE(logs.contains("line 1 is not an object"));
    EXPECT_TRUE(logs.contains("line 2 has no text under \"content\""));
}

TEST(Portraits, FollowSpeakerAndMood) {
    testsupport::LogCapture logs;
    // The picture's file name need not follow the speaker's: "Yuki" gives lucy and "Herny" gives
    // jack. An unknown or empty mood falls back to the normal face, but an unknown speaker gives
    // an empty path.
    const struct {
        const char* name;
        const char* mood;
        const char* portrait;
    } cases[] = {
        {"Yuki", "1", "DuihuaNodeUIXLayer/lucy_normal.png"},
        {"Robin", "2", "DuihuaNodeUIXLayer/robin_happy.png"},
        {"Alice", "3", "DuihuaNodeUIXLayer/alice_angry.png"},
        {"Jones", "4", "DuihuaNodeUIXLayer/jones_sad.png"},
        {"Sophie", "1", "DuihuaNodeUIXLayer/babala_normal.png"},
        {"Edison", "2", "DuihuaNodeUIXLayer/xxxcaptain_happy.png"},
        {"Herny", "3", "DuihuaNodeUIXLayer/jack_angry.png"},
        {"Blues", "4", "DuihuaNodeUIXLayer/blues_sad.png"},
        {"Blues", "7", "DuihuaNodeUIXLayer/blues_normal.png"},
        {"Blues", "", "DuihuaNodeUIXLayer/blues_normal.png"},
        {"Nobody", "1", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(portraitFor(c.name, c.mood), c.portrait) << c.name << " " << c.mood;
    }
    // The fallbacks must leave a trace in the log; the capture spans the whole table, so it is
    // checked once after the loop.
    EXPECT_TRUE(logs.contains("no mood \"7\""));
    EXPECT_TRUE(logs.contains("no portrait for the speaker \"Nobody\""));
}

} // namespace
