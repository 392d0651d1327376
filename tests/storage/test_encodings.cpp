// Base64, the byte scrambler and the user-defaults entries of KeloIO.
#include "storage/Base64.h"
#include "storage/KeloIO.h"
#include "storage/Md5.h"
#include "storage/simpleEncode.h"
#include "support/TempDir.h"

#include "core/FileUtils.h"
#include "core/UserDefault.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    return bytes;
}

} // namespace

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // RFC 4648 section 10, plus bytes above 0x7F.
    const std::vector<Case> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
        {std::string("\xfb\xff", 2), "+/8="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text) << c.text;
        EXPECT_EQ(
            keloSaveData(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
            c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
        EXPECT_EQ(keloParseData(c.text), c.bytes) << c.text;
    }
    const std::string bytes = allBytes();
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
    EXPECT_EQ(Base64Encode(bytes).find_first_of("\n\r"), std::string::npos);
}

TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"Zm9v*mFy", "foo"},   // stops at '*': the complete group before it
        {"Zm9vY*", "foo"},     // a lone last character gives no byte
        {"Zm9vYm*", "foob"},   // two characters give one byte
        {"Zm9vYmE*", "fooba"}, // three give two
        {"Zm9v=Zm9v", "foo"},  // the first "=" ends the text
        {"Zm 9v", "f"},        // a blank is outside the alphabet too
        {"Zm9v\nYmFy", "foo"}, // so are line breaks
        {"-_-_", ""},          // the URL-safe alphabet is not accepted
        {"Zm9vYg", "foob"},    // missing fill characters are not needed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
}

TEST(Md5, GivesTheStandardDigests) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        // 56 and 64 bytes: the length no longer fits the first block.
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string("\0\xff", 2), "d07d34efac6328007ad67c7e0a985e00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5Hex(c.text), c.digest) << c.text.size() << " bytes";
    }
}

TEST(SimpleEncode, IsItsOwnInverseAndKeepsTheLength) {
    const std::vector<std::string> texts = {
        "", "start_time", "{\"a\":[\"1\",\"2\"]}\n", "第一关", allBytes(),
    };
    simpleEncode scrambler;
    for (const std::string& text : texts) {
        std::string encoded = simple_encode(text);
        EXPECT_EQ(encoded.size(), text.size());
        EXPECT_EQ(simple_decode(encoded), text);
        EXPECT_EQ(scrambler.SimDecode(scrambler.SimEncode(text)), text);
        EXPECT_EQ(scrambler.SimEncode(text), encoded);
    }
    // The stored form must not change between builds: a text written by an older build.
    EXPECT_EQ(Base64Encode(simple_encode("[{\"start_time\":\"1700000000\"}]\n")),
              "RGQ9bGt+bWtAa3Zyej0lPS4oLy8vLy8vLy89YkIV");
}

// Texts the reporter keeps (JSON, UTF-8) never scramble to a zero byte, which the user-defaults
// reader would take as their end.
TEST(SimpleEncode, JsonAndUtf8TextsKeepNoZeroByte) {
    std::string text = "[{\"start_time\":\"1700000000\"}]\n\t\r 第一关";
    for (int c = 0x20; c < 0x7F; ++c) {
        text += static_cast<char>(c);
    }
    EXPECT_EQ(simple_encode(text).find('\0'), std::string::npos);
}

class KeloIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        engine::UserDefault::destroyInstance();
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    // The next start of the game: the store is read again from its file.
    void restart() { engine::UserDefault::destroyInstance(); }
    testsupport::TempDir dir;
};

TEST_F(KeloIOTest, ValuesAreStoredAsBase64AndSurviveARestart) {
    const std::string value = simple_encode("[{\"start_time\":\"1700000000\"}]\n");
    KeloIO::saveDataByKeyValue("game_start", value);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("game_start"),
              Base64Encode(value));
    restart();
    EXPECT_EQ(KeloIO::loadDataByKey("game_start"), value);
    EXPECT_EQ(KeloIO::loadDataByKey("never-written"), "");
}

TEST_F(KeloIOTest, LoadStopsAtTheFirstZeroByte) {
    KeloIO::saveDataByKeyValue("k", std::string("ab\0cd", 5));
    EXPECT_EQ(KeloIO::loadDataByKey("k"), "ab");
}

TEST_F(KeloIOTest, InvalidBase64DecodesUpToItsFirstBadCharacter) {
    engine::UserDefault::getInstance()->setStringForKey("k", "Zm9v!Zm9v");
    EXPECT_EQ(KeloIO::loadDataByKey("k"), "foo");
}

TEST_F(KeloIOTest, IsHaveSaveFileIsFalseOnlyOnTheFirstCallEver) {
    EXPECT_FALSE(KeloIO::isHaveSaveFile());
    EXPECT_TRUE(KeloIO::isHaveSaveFile());
    restart();
    EXPECT_TRUE(KeloIO::isHaveSaveFile());
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("icon@2x"));
}
