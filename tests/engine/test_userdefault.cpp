/*
 * Runs the key-value store against a real file in a temporary folder and checks what a later run
 * of the game would read back. The fixture points the file layer at that folder, drops the
 * singletons around each test and collects the log lines, so silence can be asserted as well as
 * noise. Tests usually set values, call reopen() to throw away the in-memory store and read
 * through a new instance, which shows that the values came from the file.
 */
#include "base/Log.h"
#include "core/FileUtils.h"
#include "core/UserDefault.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using engine::FileUtils;
using engine::UserDefault;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        // Without the trailing "/" on purpose.
        FileUtils::getInstance()->setWritablePath(dir.path().substr(0, dir.path().size() - 1));
        engine::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must go before the fixture does; a line logged
        // later would be pushed into a destroyed vector.
        engine::setLogSink(nullptr);
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }
    UserDefault* store() { return UserDefault::getInstance(); }
    // The next run of the game: the in-memory store is gone, the file is read again.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    TempDir dir;
    // Built from dir, so it has to stay declared below it: members are initialised in declaration
    // order.
    std::string file = dir.file("UserDefault.xml");
    std::vector<std::string> logged;
};

TEST_F(UserDefaultTest, ValuesSurviveTheNextRunWithoutAFlush) {
    EXPECT_EQ(store()->getFilePath(), file);
    EXPECT_FALSE(store()->hasKey("sec_time"));
    EXPECT_EQ(store()->getIntegerForKey("sec_time"), 0);
    EXPECT_EQ(store()->getIntegerForKey("sec_time", -3), -3);

    store()->setIntegerForKey("sec_time", 1767225600);
    store()->setIntegerForKey("negative", -42);
    // An @ is not allowed in an XML element name, so this key only survives if keys are kept as
    // data and not as tags.
    store()->setBoolForKey("icon@2x", true);
    // 0.1 has no exact binary form and the check below compares exactly, so the text in the file
    // needs enough digits to give the same double back.
    store()->setDoubleForKey("ratio", 0.1);
    store()->setStringForKey("game_start", "W3sic3RhcnRfdGltZSI6IjEifV0=");
    store()->setStringForKey("gone", "x");
    store()->deleteValueForKey("gone");

    UserDefault* next = reopen();
    EXPECT_EQ(next->getIntegerForKey("sec_time"), 1767225600);
    EXPECT_EQ(next->getIntegerForKey("negative"), -42);
    EXPECT_TRUE(next->getBoolForKey("icon@2x"));
    EXPECT_EQ(next->getDoubleForKey("ratio"), 0.1);
    EXPECT_EQ(next->getStringForKey("game_start"), "W3sic3RhcnRfdGltZSI6IjEifV0=");
    EXPECT_FALSE(next->hasKey("gone"));
    EXPECT_TRUE(logged.empty());
}

TEST_F(UserDefaultTest, ABatchWritesItsSetsInOneGoAtItsEnd) {
    store()->setIntegerForKey("year", 2026);
    const std::string before = readFile(file);
    {
        UserDefault::Batch outer;
        store()->setIntegerForKey("year", 2027);
        store()->setIntegerForKey("month", 2);
        {
            // The end of a nested batch must not write: the file is compared with its old content
            // after this block closes, while outer is still open.
            UserDefault::Batch inner;
            store()->setIntegerForKey("day", 28);
        }
        store()->deleteValueForKey("gone");
        store()->setIntegerForKey("count", 3);
        // A kill now finds the file as it was before the batch.
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(store()->getIntegerForKey("month"), 2);
    }
    UserDefault* next = reopen();
    EXPECT_EQ(next->getIntegerForKey("year"), 2027);
    EXPECT_EQ(next->getIntegerForKey("month"), 2);
    EXPECT_EQ(next->getIntegerForKey("day"), 28);
    EXPECT_EQ(next->getIntegerForKey("count"), 3);
    // Sets after the batch are written at once again.
    next->setIntegerForKey("count", 4);
    EXPECT_EQ(reopen()->getIntegerForKey("count"), 4);
}

TEST_F(UserDefaultTest, AnyKeyAndValueTextComesBackExactly) {
    // Several of these cannot pass through plain XML text: a parser turns CRLF into a line feed,
    // XML 1.0 bars the byte 0x01, and 0xff is never valid UTF-8. The empty string is tried as a
    // key too.
    const std::vector<std::string> texts = {
        "<entry key=\"x\">",
        "a & b; &amp;",
        "quotes \" and '",
        "  leading and trailing  ",
        "line\nbreak",
        "crlf\r\nend",
        "tab\there",
        "\t",
        " ",
        "",
        "]]>",
        "中文 ключ",
        "\x01\x1f control",
        "\xff\xfe not utf-8",
        "<!-- not a comment -->",
        "<?pi?>",
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        store()->setStringForKey(texts[i], "value of " + std::to_string(i) + ": " + texts[i]);
        store()->setStringForKey("value " + std::to_string(i), texts[i]);
    }
    ASSERT_TRUE(store()->flush());

    UserDefault* next = reopen();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(next->hasKey(texts[i])) << i;
        EXPECT_EQ(next->getStringForKey(texts[i]),
                  "value of " + std::to_string(i) + ": " + texts[i])
            << i;
        // The default tells a stored empty string from a lost entry, which would read as "absent".
        EXPECT_EQ(next->getStringForKey("value " + std::to_string(i), "absent"), texts[i]) << i;
    }
}

TEST_F(UserDefaultTest, MistypedValuesGiveTheDefault) {
    struct Case {
        const char* stored;
        int asInt;
        bool asBool;
        double asDouble;
    };
    // A result equal to the defaults -1, true or -1.5 can mean the text was refused as a whole:
    // 99999999999 overflows an int and gives -1 but is fine as a double, 2.5 is not cut to 2, and
    // the trailing space spoils "7 ".
    const std::vector<Case> cases = {
        {"12", 12, true, 12.0}, {"abc", -1, true, -1.5},
        {"", -1, true, -1.5},   {"99999999999", -1, true, 99999999999.0},
        {"7 ", -1, true, -1.5}, {"false", -1, false, -1.5},
        {"0", 0, false, 0.0},   {"2.5", -1, true, 2.5},
    };
    for (const Case& c : cases) {
        store()->setStringForKey("k", c.stored);
        EXPECT_EQ(store()->getIntegerForKey("k", -1), c.asInt) << c.stored;
        EXPECT_EQ(store()->getBoolForKey("k", true), c.asBool) << c.stored;
        EXPECT_EQ(store()->getDoubleForKey("k", -1.5), c.asDouble) << c.stored;
    }
}

class UserDefaultGarbage : public UserDefaultTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(UserDefaultGarbage, IsKeptAsideAndTheStoreStartsEmpty) {
    writeFile(file, GetParam());
    // Two of the samples hold an entry for a, one under a foreign root and one cut short; nothing
    // is salvaged from either.
    EXPECT_FALSE(store()->hasKey("a"));
    EXPECT_EQ(store()->getIntegerForKey("a", 9), 9);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("UserDefault.xml.broken"), std::string::npos) << logged[0];
    EXPECT_FALSE(fileExists(file));
    EXPECT_EQ(readFile(file + ".broken"), GetParam());

    // The store works again from scratch.
    store()->setIntegerForKey("a", 1);
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(reopen()->getIntegerForKey("a"), 1);
    EXPECT_EQ(logged.size(), 1u);
}

// The explicit length keeps the zero bytes, where a plain literal would end at the first one. An
// empty file counts as broken as well, not as a new store.
INSTANTIATE_TEST_SUITE_P(
    Files, UserDefaultGarbage,
    ::testing::Values(std::string(""), std::string("not xml at all <<<"),
                      std::string("\0\0\xff\x01", 4),
                      std::string("<otherRoot><entry key=\"a\">1</entry></otherRoot>"),
                      std::string("<userDefaultRoot><entry key=\"a\">1</entr")));

TEST_F(UserDefaultTest, FlushIntoAMissingFolderFailsWithALogLine) {
    FileUtils::getInstance()->setWritablePath(dir.path() + "not/there");
    UserDefault* moved = reopen();
    moved->setIntegerForKey("a", 1);
    EXPECT_FALSE(moved->flush());
    EXPECT_FALSE(logged.empty());
    EXPECT_EQ(moved->getIntegerForKey("a"), 1); // the values are still there to retry
}

TEST_F(UserDefaultTest, FlushIntoAReadOnlyFolderKeepsTheOldFile) {
    store()->setIntegerForKey("a", 1);
    ASSERT_TRUE(store()->flush());
    const std::string before = readFile(file);
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    // Root ignores the folder's mode bits, so the write has to run without privileges. Its outcome
    // comes back as text, and the log is cleared first so that "logged" speaks of this write
    // alone.
    testsupport::ChildResult child = testsupport::runUnprivileged([this] {
        logged.clear();
        store()->setIntegerForKey("a", 2);
        bool flushed = store()->flush();
        return std::string(flushed ? "flushed" : "refused") + (logged.empty() ? "" : " logged");
    });
    if (child.noPrivilegeDrop) {
        GTEST_SKIP() << "cannot drop root privileges here";
    }
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.report, "refused logged");
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(reopen()->getIntegerForKey("a"), 1);
}

} // namespace
