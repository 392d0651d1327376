/*
 * Checks StringHelper in two parts. The text checks run tables of cases through its static split,
 * replace and affix functions, and need no fixture. The table checks write small plists to a
 * temporary folder, load them into the shared instance with init and read them back through
 * getString. That instance outlives a single load, so the fixture destroys it after each test.
 */
#include "shell/StringHelper.h"

#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "core/FileUtils.h"

#include <gtest/gtest.h>

using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
};

// Leading, trailing and doubled separators yield no piece, so an empty text or one of separators
// alone gives an empty list, not a list with one empty string.
TEST(StringHelperText, SplitSkipsEmptyPieces) {
    const std::vector<SplitCase> cases = {
        {"a.png\nb.png", {"a.png", "b.png"}},
        {"a.png\nb.png\n", {"a.png", "b.png"}},
        {"\n\na.png\n\n\nb.png\n\n", {"a.png", "b.png"}},
        {"one", {"one"}},
        {"", {}},
        {"\n\n\n", {}},
        {"a\r\nb", {"a\r", "b"}}, // only the separator is special
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringHelper::split(c.text, '\n'), c.pieces);
    }
}

struct ReplaceCase {
    const char* text;
    const char* oldText;
    const char* newText;
    const char* result;
};

// The scan goes on behind each inserted text. In "xaaay" the first "aa" becomes "a", the one "a"
// left over finds no partner, and the result is "xaay". Rescanning would never end for "a" to
// "aa". An empty search text matches nothing and leaves the text as it is.
TEST(StringHelperText, ReplaceAllDistinctNeverNests) {
    const std::vector<ReplaceCase> cases = {
        {"sheet.plist", ".plist", ".png", "sheet.png"},
        {"a.plist/b.plist", ".plist", ".png", "a.png/b.png"},
        {"aa", "a", "aa", "aaaa"}, // each inserted text is skipped
        {"abab", "ab", "b", "bb"}, // a match made by the replacement is not replaced again
        {"xaaay", "aa", "a", "xaay"},
        {"nothing here", ".plist", ".png", "nothing here"},
        {"keep", "", "x", "keep"},
        {"", ".plist", ".png", ""},
        {"a.plist", ".plist", "", "a"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringHelper::replaceAllDistinct(c.text, c.oldText, c.newText), c.result);
    }
}

struct AffixCase {
    const char* text;
    const char* affix;
    bool starts;
    bool ends;
};

// An empty affix matches nothing, unlike the usual prefix rule where it fits every text.
TEST(StringHelperText, StartWithAndEndWithAreFalseForEmptyTexts) {
    const std::vector<AffixCase> cases = {
        {"effect/sheet.plist", ".plist", false, true},
        {"Particle/fire.plist", "Particle", true, false},
        {".plist", ".plist", true, true},
        {"plist", ".plist", false, false}, // shorter than the affix
        {"", ".plist", false, false},
        {"a.plist", "", false, false},
        {"", "", false, false},
        {"a.PLIST", ".plist", false, false}, // case counts
    };
    for (const AffixCase& c : cases) {
        // Both texts are traced because the empty text occurs with two different affixes.
        SCOPED_TRACE(std::string(c.text) + " / " + c.affix);
        EXPECT_EQ(StringHelper::startWith(c.text, c.affix), c.starts);
        EXPECT_EQ(StringHelper::endWith(c.text, c.affix), c.ends);
    }
}

class StringHelperTable : public EngineFixture {
protected:
    // The shared instance goes first, while the engine fixture is still up.
    void TearDown() override {
        StringHelper::destroyInstance();
        EngineFixture::TearDown();
    }
    TempDir dir;
};

// Leaves the plist element open: each document adds its own body and closing tag.
const char* const kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

// An integer is skipped without failing the load. getString gives "" for an empty text, a skipped
// value and an unknown key alike; only the log tells of the skipped one.
TEST_F(StringHelperTable, ReadsTheTextsAndSkipsValuesOfOtherKinds) {
    testsupport::writeFile(dir.file("texts.plist"),
                           std::string(kPlistHead) +
                               "<dict><key>ok_exitgame</key><string>Leave? </string>"
                               "<key>count</key><integer>3</integer>"
                               "<key>empty</key><string/></dict></plist>\n");
    LogCapture log;
    StringHelper* table = StringHelper::getInstance();
    ASSERT_TRUE(table->init(dir.file("texts.plist")));
    EXPECT_EQ(table->getString("ok_exitgame"), "Leave? ") << "blanks are kept";
    EXPECT_EQ(table->getString("empty"), "");
    EXPECT_EQ(table->getString("count"), "");
    EXPECT_TRUE(log.contains("\"count\" is not a text"));
    EXPECT_EQ(table->getString("no_such_key"), "");
}

TEST_F(StringHelperTable, ABrokenOrMissingTableGivesEmptyTexts) {
    const std::vector<std::pair<const char*, std::string>> documents = {
        {"missing.plist", ""},
        {"array.plist", std::string(kPlistHead) + "<array><string>x</string></array></plist>"},
        {"cut.plist", std::string(kPlistHead) + "<dict><key>ok_exitgame</key><string>x"},
        {"data.plist", std::string(kPlistHead) + "<dict><key>ok_exitgame</key><data>AA==</data>"
                                                 "</dict></plist>"},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.first);
        // An empty document means that no file is written, which makes the missing case.
        if (!document.second.empty()) {
            testsupport::writeFile(dir.file(document.first), document.second);
        }
        LogCapture log;
        // TearDown runs only after the whole loop, so all rounds call init on the same instance.
        StringHelper* table = StringHelper::getInstance();
        EXPECT_FALSE(table->init(dir.file(document.first)));
        EXPECT_EQ(table->getString("ok_exitgame"), "");
        EXPECT_TRUE(log.contains(document.first)) << "the log names the file";
    }
}

// No init call here: the table has to be found through the search paths, which are therefore set
// before the instance is fetched.
TEST_F(StringHelperTable, TheShippedTableHoldsTheKeysOfTheTitleScreen) {
    engine::FileUtils::getInstance()->setSearchPaths({VANTOR_TEST_ASSETS});
    StringHelper* table = StringHelper::getInstance();
    EXPECT_NE(table->getString("ok_exitgame"), "");
    EXPECT_NE(table->getString("clubTips"), "");
}

} // namespace
