/*
 * Parses property lists from strings and from files and checks the resulting PlistValue tree, its
 * typed getters and its failure reports. Most tests wrap a short body in doc() and hand it to
 * PlistValue::fromString; a document that can't be read must come back as a null value with one
 * log line, which LogCapture collects. The two fixture tests take the longer path, from a file in
 * a temporary directory through the FileUtils search path. FileUtils is a shared singleton, so the
 * fixture destroys it before and after each of those tests.
 */
#include "base/Plist.h"
#include "core/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using engine::FileUtils;
using engine::PlistValue;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// Puts a line break on both sides of the body, so each document built here also needs blank text
// beside the root object to be accepted. With an empty body the plist element holds nothing but
// those breaks.
std::string doc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// Opens all the arrays before closing them, so a depth of 2 gives two arrays, one inside the
// other, with nothing in the inner one.
std::string nestedArrays(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</array>";
    }
    return text;
}

TEST(Plist, ReadsEveryKindAndKeepsKeyOrder) {
    PlistValue root = PlistValue::fromString(doc(R"(<dict>
    <key>zeta</key><string>last letter</string>
    <key>alpha</key><integer>-42</integer>
    <key>ratio</key><real>0.25</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>list</key><array><integer>1</integer><string>two</string><dict/></array>
    <key>nested</key><dict><key>inner</key><string>x &amp; y</string></dict>
</dict>)"));
    ASSERT_TRUE(root.isDict());
    // Stops the test on a wrong count, because the loop below indexes entries() up to 6.
    ASSERT_EQ(root.size(), 7u);
    const char* order[] = {"zeta", "alpha", "ratio", "on", "off", "list", "nested"};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(root.entries()[i].first, order[i]);
    }
    EXPECT_EQ(root["zeta"].asString(), "last letter");
    EXPECT_EQ(root["alpha"].asInt(), -42);
    EXPECT_DOUBLE_EQ(root["ratio"].asDouble(), 0.25);
    EXPECT_TRUE(root["on"].asBool());
    // The default is the opposite of the stored value, so a getter that fell back to it would fail
    // here.
    EXPECT_FALSE(root["off"].asBool(true));
    ASSERT_EQ(root["list"].size(), 3u);
    EXPECT_EQ(root["list"].at(0).asInt(), 1);
    EXPECT_EQ(root["list"].at(1).asString(), "two");
    EXPECT_TRUE(root["list"].at(2).isDict());
    // Index 3 is one past the end of the three-element list and must give a null value.
    EXPECT_TRUE(root["list"].at(3).isNull());
    EXPECT_EQ(root["nested"]["inner"].asString(), "x & y");
    EXPECT_EQ(root.find("missing"), nullptr);
    // Indexing a missing key must give a value that can be indexed again, so a chain of lookups
    // ends in the caller's default. Use find() to tell a missing key from a present one.
    EXPECT_EQ(root["missing"]["deeper"].asString("fallback"), "fallback");
}

TEST(Plist, StringsKeepTheirBlanksAndSelfClosingFormsAreEmpty) {
    PlistValue root =
        PlistValue::fromString(doc("<dict>"
                                   "<key>space</key><string>   </string>"
                                   "<key>tabs</key><string>\t a \n</string>"
                                   "<key>empty</key><string/>"
                                   "<key>cdata</key><string>a<![CDATA[<b>]]>c</string>"
                                   "<key>d</key><dict/>"
                                   "<key> padded key </key><integer> 7 </integer>"
                                   "</dict>"));
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(root["space"].asString("x"), "   ");
    EXPECT_EQ(root["tabs"].asString(), "\t a \n");
    EXPECT_TRUE(root["empty"].isString());
    // An empty string is still a value: the result must be "" and not the default "x".
    EXPECT_EQ(root["empty"].asString("x"), "");
    // Plain text and CDATA inside one element are joined in order: "a", then "<b>", then "c".
    EXPECT_EQ(root["cdata"].asString(), "a<b>c");
    EXPECT_TRUE(root["d"].isDict());
    EXPECT_EQ(root["d"].size(), 0u);
    // Blanks around a number are skipped, but blanks in a key are part of it, so the lookup needs
    // them too.
    EXPECT_EQ(root[" padded key "].asInt(), 7);
}

TEST(Plist, RepeatedKeyKeepsTheLaterValueInTheFirstPlace) {
    PlistValue root = PlistValue::fromString(
        doc("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
            "<key>a</key><integer>3</integer></dict>"));
    // Three pairs leave two entries: "a" stays at index 0, where it first stood, and takes the
    // later value 3.
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root.entries()[0].first, "a");
    EXPECT_EQ(root["a"].asInt(), 3);
}

struct GetterCase {
    const char* object;
    std::string asString;
    int asInt;
    float asFloat;
    int asBool; // 1 true, 0 false, -1 the default
};

// The defaults asked for below are "def", -1 and -1.5; booleans are asked with both defaults.
TEST(Plist, TypedGettersConvertWhatReadsInFullAndDefaultOtherwise) {
    // Fractions are cut toward zero, so -2.75 reads as -2. An integer too large for int stops at
    // 2147483647, while the real 1e300 gives the default for both int and float. Text must be
    // numeric to its end: " 8 " reads as 8, but "12abc" gives the defaults.
    const GetterCase cases[] = {
        {"<integer>12</integer>", "12", 12, 12.0f, 1},
        {"<integer>0</integer>", "0", 0, 0.0f, 0},
        {"<real>2.75</real>", "2.75", 2, 2.75f, 1},
        {"<real>-2.75</real>", "-2.75", -2, -2.75f, 1},
        {"<string>3.5</string>", "3.5", 3, 3.5f, -1},
        {"<string> 8 </string>", " 8 ", 8, 8.0f, -1},
        {"<string>1</string>", "1", 1, 1.0f, 1},
        {"<string>true</string>", "true", -1, -1.5f, 1},
        {"<string>maybe</string>", "maybe", -1, -1.5f, -1},
        {"<string>12abc</string>", "12abc", -1, -1.5f, -1},
        {"<true/>", "true", 1, 1.0f, 1},
        {"<false/>", "false", 0, 0.0f, 0},
        {"<integer>99999999999</integer>", "99999999999", 2147483647, 99999999999.0f, 1},
        {"<real>1e300</real>", "1e+300", -1, -1.5f, 1},
    };
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.object);
        PlistValue value = PlistValue::fromString(doc(c.object));
        // A null value has to be ruled out first, since several rows expect defaults and could
        // otherwise pass without a parsed object.
        ASSERT_FALSE(value.isNull());
        EXPECT_EQ(value.asString("def"), c.asString);
        EXPECT_EQ(value.asInt(-1), c.asInt);
        EXPECT_FLOAT_EQ(value.asFloat(-1.5f), c.asFloat);
        // Asking with both defaults separates the three outcomes. For "maybe" (-1) the answers
        // must be false and then true, each the default passed in; for "1" both must be true, for
        // 0 both false.
        EXPECT_EQ(value.asBool(false), c.asBool == 1);
        EXPECT_EQ(value.asBool(true), c.asBool != 0);
    }
    // A container has no text or number to offer, so the getters return their defaults.
    PlistValue dict = PlistValue::fromString(doc("<dict/>"));
    EXPECT_EQ(dict.asString("def"), "def");
    EXPECT_EQ(dict.asInt(-1), -1);
    EXPECT_FLOAT_EQ(dict.asFloat(-1.5f), -1.5f);
}

struct BrokenCase {
    const char* name;
    std::string text;
    const char* reason; // part of the log line
};

TEST(Plist, BrokenDocumentsGiveNullAndALogLineNamingTheSource) {
    // Rows without doc() break the outer document, the others only what stands inside plist. The
    // overflow row has twenty digits, too many for 64 bits; the eleven-digit integer in the getter
    // test is still accepted.
    const BrokenCase cases[] = {
        {"empty", "", "not XML"},
        {"not xml", "hello", "not XML"},
        {"truncated", "<plist><dict><key>a</key>", "not XML"},
        {"other root", "<root><dict/></root>", "no <plist> root"},
        {"two roots", "<plist><dict/></plist><plist><dict/></plist>", ""},
        {"no object", doc(""), "holds no object"},
        {"two objects", doc("<dict/><array/>"), "more than one object"},
        {"stray text at root", doc("hello<dict/>"), "stray text"},
        {"stray text in dict", doc("<dict>oops<key>a</key><true/></dict>"), "stray text"},
        {"key without value", doc("<dict><key>a</key></dict>"), "has no value"},
        {"two keys in a row", doc("<dict><key>a</key><key>b</key><true/></dict>"), "has no value"},
        {"value without key", doc("<dict><string>a</string></dict>"), "where a <key> belongs"},
        {"data", doc("<dict><key>blob</key><data>AAEC</data></dict>"), "<data> is not supported"},
        {"date in array", doc("<array><date>2026-01-01T00:00:00Z</date></array>"),
         "<date> is not supported"},
        {"unknown element", doc("<dict><key>a</key><float>1</float></dict>"), "unknown element"},
        {"bad integer", doc("<integer>12x</integer>"), "bad <integer>"},
        {"empty integer", doc("<integer/>"), "bad <integer>"},
        {"integer overflow", doc("<integer>99999999999999999999</integer>"), "bad <integer>"},
        {"bad real", doc("<real>one</real>"), "bad <real>"},
        {"infinite real", doc("<real>1e999</real>"), "bad <real>"},
        {"nan real", doc("<real>nan</real>"), "bad <real>"},
        {"true with content", doc("<true>yes</true>"), "with content"},
        {"element in string", doc("<string>a<b/>c</string>"), "inside <string>"},
        {"deep nesting", doc(nestedArrays(200)), "nested too deeply"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so the count below covers this row's parse alone.
        LogCapture log;
        PlistValue value = PlistValue::fromString(c.text, "broken.plist");
        EXPECT_TRUE(value.isNull());
        // One failure must log exactly one line, even when it lies deep inside nested elements.
        // The assert also protects lines[0] in the messages below.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.contains("broken.plist")) << log.lines[0];
        EXPECT_TRUE(log.contains(c.reason)) << log.lines[0];
    }
}

TEST(Plist, TheDoctypeIsNeverFetchedNorExpanded) {
    // An internal entity that a DTD-reading parser would expand; it must stay unexpanded and
    // no file named by the DOCTYPE may be opened.
    TempDir dir;
    // The file really exists, so a parser that followed the entity would have text to put in the
    // value.
    std::string secret = dir.file("secret.txt");
    testsupport::writeFile(secret, "SECRET");
    // Built by hand because doc() brings its own DOCTYPE, which has no room for an entity
    // declaration.
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY x SYSTEM \"file://" +
                       secret + "\">]>\n<plist><string>&x;</string></plist>";
    LogCapture log;
    PlistValue value = PlistValue::fromString(text, "entity.plist");
    // Passes whether the document is refused or read with the entity left alone; only the file's
    // text must not appear.
    EXPECT_EQ(value.asString().find("SECRET"), std::string::npos);
}

class PlistFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops an instance left by an earlier test, so no older search path can answer for a
        // file.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->addSearchPath(dir.path());
    }
    // Runs before the fixture's members are destroyed, so the singleton goes while dir still
    // exists.
    void TearDown() override { FileUtils::destroyInstance(); }
    TempDir dir;
};

TEST_F(PlistFileTest, ReadsAnAssetThroughTheSearchPath) {
    // Carriage returns between elements must count as blanks too, not as stray text.
    testsupport::writeFile(dir.file("table.plist"),
                           doc("<dict>\r\n<key>hello</key>\r\n<string>world</string>\r\n</dict>"));
    PlistValue root = FileUtils::getInstance()->getPlistFromFile("table.plist");
    EXPECT_EQ(root["hello"].asString(), "world");
}

TEST_F(PlistFileTest, MissingAndBrokenFilesAreNamedInTheLog) {
    testsupport::writeFile(dir.file("broken.plist"), doc("<dict><key>a</key></dict>"));
    LogCapture log;
    EXPECT_TRUE(FileUtils::getInstance()->getPlistFromFile("nowhere.plist").isNull());
    EXPECT_TRUE(FileUtils::getInstance()->getPlistFromFile("broken.plist").isNull());
    // The order of the calls fixes the order of the lines: the missing file first, then the one
    // that is found but has a key without a value.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("nowhere.plist"), std::string::npos);
    EXPECT_NE(log.lines[1].find("broken.plist"), std::string::npos);
}

} // namespace
