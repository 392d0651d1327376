/*
 * Tests file lookup, reading, writing, clean-up and locking against real temporary folders. Each
 * test starts with a fresh FileUtils singleton and a log sink that collects lines, so it can check
 * three things: the result returned, what is left on disk, and how many lines were logged. Set-up
 * and verification mostly go through the test helpers and std::filesystem, so a fault in the code
 * under test cannot hide itself by reading back what it wrote wrongly.
 */
#include "base/Log.h"
#include "core/FileLock.h"
#include "core/FileUtils.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using engine::Data;
using engine::FileUtils;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    // The singleton outlives a test, so it is dropped here as well as in TearDown: search paths
    // and the writable path set elsewhere in the process must not leak in. The sink captures this
    // fixture, which is why TearDown has to clear it before the fixture is destroyed.
    void SetUp() override {
        FileUtils::destroyInstance();
        engine::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        FileUtils::destroyInstance();
    }
    FileUtils* files() { return FileUtils::getInstance(); }

    // Lists one folder without descending into it. directory_iterator gives no fixed order, so the
    // names are sorted to compare with a literal list. Names starting with a dot are included,
    // which is how a forgotten temporary would show up.
    std::vector<std::string> entries(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    std::vector<std::string> logged;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    TempDir first, second;
    std::filesystem::create_directories(first.path() + "sub");
    writeFile(first.file("shared.txt"), "first");
    writeFile(second.file("shared.txt"), "second");
    writeFile(second.file("only-second.txt"), "only");
    writeFile(first.file("sub/nested.txt"), "nested");

    // Without the trailing "/" on purpose: the lookup must add it.
    std::string firstFolder = first.path().substr(0, first.path().size() - 1);
    files()->setSearchPaths({firstFolder, second.path()});
    // The path was set without its last "/", and it reads back with it.
    EXPECT_EQ(files()->getSearchPaths()[0], first.path());
    EXPECT_EQ(files()->fullPathForFilename("shared.txt"), first.file("shared.txt"));
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "first");
    // The first folder lacks this file, so the lookup goes on to the second.
    EXPECT_EQ(files()->getStringFromFile("only-second.txt"), "only");
    EXPECT_EQ(files()->getStringFromFile("sub/nested.txt"), "nested");
    EXPECT_TRUE(files()->isDirectoryExist("sub"));
    // "sub" was just found as a folder; a folder must not count as a file.
    EXPECT_FALSE(files()->isFileExist("sub"));

    // With true the path goes to the front, ahead of its earlier place in the list, so the same
    // name now reads "second" where it read "first" above.
    files()->addSearchPath(second.path(), true);
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "second");
}

TEST_F(FileUtilsTest, AbsolutePathsAreUsedAsGiven) {
    TempDir assets;
    files()->setSearchPaths({assets.path()});
    writeFile(dir.file("outside.txt"), "outside");
    // Same file name, other content: if the absolute path were looked up in the search folder by
    // its name, the read below would give "asset".
    writeFile(assets.file("outside.txt"), "asset");

    EXPECT_EQ(files()->fullPathForFilename(dir.file("outside.txt")), dir.file("outside.txt"));
    EXPECT_EQ(files()->getStringFromFile(dir.file("outside.txt")), "outside");
    EXPECT_EQ(files()->fullPathForFilename(dir.file("missing.txt")), "");
    EXPECT_TRUE(files()->isDirectoryExist(dir.path()));
}

TEST_F(FileUtilsTest, MissingFilesGiveEmptyResults) {
    files()->setSearchPaths({dir.path()});
    std::filesystem::create_directories(dir.path() + "folder");
    // Four ways to have no file: an unknown name, an empty name, a name that belongs to a folder,
    // and an absolute path whose parent is missing. All read as empty rather than throwing.
    for (const std::string& name :
         std::vector<std::string>{"missing.txt", "", "folder", dir.file("nope/x.bin")}) {
        EXPECT_EQ(files()->getStringFromFile(name), "") << name;
        EXPECT_TRUE(files()->getDataFromFile(name).empty()) << name;
        EXPECT_FALSE(files()->isFileExist(name)) << name;
    }
    EXPECT_EQ(files()->fullPathForFilename("missing.txt"), "");
}

struct ReadCase {
    const char* name;
    // A std::string, since the content may hold NUL bytes and its length must be kept.
    std::string bytes;
};

class FileUtilsReads : public FileUtilsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FileUtilsReads, TextAndBinaryReadsGiveTheExactBytes) {
    const ReadCase& c = GetParam();
    writeFile(dir.file(c.name), c.bytes);
    files()->setSearchPaths({dir.path()});

    std::string text = files()->getStringFromFile(c.name);
    Data data = files()->getDataFromFile(c.name);
    EXPECT_EQ(text, c.bytes);
    // Built from the iterators so that the length comes from the data and not from a NUL inside
    // it.
    EXPECT_EQ(std::string(data.begin(), data.end()), c.bytes);
    EXPECT_TRUE(files()->isFileExist(c.name));
}

// Fills the buffer with a pattern that makes misplaced bytes visible: 7, 38, 69 and so on, with
// index 8 giving 255 and index 9 wrapping to 30. As 31 is odd, all 256 byte values occur before
// the pattern repeats.
std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 31 + 7) % 256);
    }
    return bytes;
}

// The first case passes its length explicitly, because a string built from the bare literal would
// end at the leading NUL and be empty. The CRLF case catches any newline translation, and the
// empty case tells a file without content from a missing one through isFileExist.
INSTANTIATE_TEST_SUITE_P(Files, FileUtilsReads,
                         ::testing::Values(ReadCase{"nul.bin", std::string("\0\1\2\0xyz\xff\0", 8)},
                                           ReadCase{"crlf.txt", "line 1\r\nline 2\r\n\r\n"},
                                           ReadCase{"empty.txt", ""},
                                           // Larger than one read chunk.
                                           ReadCase{"large.bin", patterned(200001)}));

TEST_F(FileUtilsTest, WriteReplacesTheFileAndLeavesNoTemporary) {
    std::string path = dir.file("save.dat");
    ASSERT_TRUE(files()->writeStringToFile("old", path));
    const std::string binary("\0a\r\nb\0", 6);
    // The second write goes over the existing "old", with NULs at both ends and a CRLF inside that
    // must survive.
    ASSERT_TRUE(files()->writeDataToFile(binary.data(), binary.size(), path));
    EXPECT_EQ(readFile(path), binary);
    ASSERT_TRUE(files()->writeStringToFile("", dir.file("empty.dat")));
    EXPECT_EQ(readFile(dir.file("empty.dat")), "");
    // The exact listing proves that no temporary stays behind after three writes.
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"empty.dat", "save.dat"}));
    EXPECT_TRUE(logged.empty());
}

TEST_F(FileUtilsTest, FailedWriteKeepsTheOldFileAndSaysSo) {
    // The target is a folder: every step up to the rename succeeds, the rename fails.
    std::filesystem::create_directories(dir.path() + "taken");
    writeFile(dir.file("taken/inside.txt"), "keep");
    EXPECT_FALSE(files()->writeStringToFile("new", dir.file("taken")));
    EXPECT_EQ(readFile(dir.file("taken/inside.txt")), "keep");
    // The temporary made before the failed rename has to be gone again.
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"taken"}));
    // One failure gives one log line, not one for each step that was undone.
    EXPECT_EQ(logged.size(), 1u);

    // A folder that does not exist is not created.
    logged.clear();
    EXPECT_FALSE(files()->writeStringToFile("x", dir.file("no/such/folder/file.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "no"));
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(FileUtilsTest, WriteIntoAReadOnlyFolderFails) {
    std::string folder = dir.path() + "locked/";
    ASSERT_TRUE(files()->createDirectory(folder));
    ASSERT_TRUE(files()->writeStringToFile("old", folder + "save.dat"));
    // Without write permission on the folder no entry can be created or renamed in it. Root
    // ignores these mode bits, hence the unprivileged child below.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0); // the child may come in
    testsupport::ChildResult child = testsupport::runUnprivileged([this, &folder] {
        // What the child does to `logged` stays in its own process, so the outcome travels back as
        // text.
        logged.clear();
        bool written = files()->writeStringToFile("new", folder + "save.dat");
        return std::string(written ? "written" : "refused") + " logged " +
               std::to_string(logged.size());
    });
    if (child.noPrivilegeDrop) {
        GTEST_SKIP() << "cannot drop root privileges here";
    }
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.report, "refused logged 1");
    EXPECT_EQ(readFile(folder + "save.dat"), "old");
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"save.dat"}));
}

TEST_F(FileUtilsTest, WritablePathIsMadeAbsoluteOnceWhereItIsSet) {
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    // A relative path is resolved against the working directory at this moment. The test then
    // moves back to the old directory, so a path resolved only when read would come out different.
    files()->setWritablePath("save");
    const std::string inSave = files()->getWritablePath();
    files()->setWritablePath("./save/../save/");
    const std::string normal = files()->getWritablePath();
    // The working directory belongs to the whole process, so it is restored before anything is
    // checked.
    std::filesystem::current_path(previous);
    EXPECT_EQ(inSave, dir.path() + "save/");
    EXPECT_EQ(normal, dir.path() + "save/");
    // Where the game was started no longer matters.
    files()->setSearchPaths({previous});
    EXPECT_EQ(files()->getWritablePath(), dir.path() + "save/");
    // Empty stays empty; it must not turn into the current folder.
    files()->setWritablePath("");
    EXPECT_EQ(files()->getWritablePath(), "");
}

// What a write killed half-way leaves is the temporary of writeDataToFile: "." + name + "."
// and six characters. Only those of the one file named go.
TEST_F(FileUtilsTest, RemovesOnlyTheTemporariesOfTheFileNamed) {
    const std::vector<std::string> leftovers = {".vantor.db3.Ab12Cd", ".vantor.db3.zzzzzz"};
    // Near misses, each breaking one part of the pattern: seven characters at the end, five, no
    // leading dot, another file's name, a journal beside the database, and nothing after the last
    // dot.
    const std::vector<std::string> kept = {
        "vantor.db3",        ".vantor.db3.toolong", ".vantor.db3.short", "vantor.db3.Ab12Cd",
        ".other.db3.Ab12Cd", "vantor.db3-journal",  ".vantor.db3.",
    };
    for (const std::string& name : leftovers) {
        writeFile(dir.file(name), "half");
    }
    for (const std::string& name : kept) {
        writeFile(dir.file(name), "keep");
    }
    // "folder" has six characters, so this name fits the pattern; only being a directory keeps it.
    std::filesystem::create_directories(dir.path() + ".vantor.db3.folder");
    EXPECT_EQ(files()->removeLeftoverTemporaries(dir.file("vantor.db3")), 2);
    std::vector<std::string> expected = kept;
    expected.push_back(".vantor.db3.folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir.path()), expected);
    EXPECT_EQ(logged.size(), 2u);
    // A missing folder counts as nothing to remove.
    EXPECT_EQ(files()->removeLeftoverTemporaries(dir.file("missing/vantor.db3")), 0);
}

TEST_F(FileUtilsTest, AFolderLockKeepsASecondHolderOutUntilReleased) {
    const std::string path = dir.file("vantor.lock");
    engine::FileLock first, second;
    EXPECT_EQ(first.acquire(path), engine::FileLock::Result::Held);
    // The second holder is in the same process. Locks owned by the process, such as fcntl record
    // locks, would let it in, so this pins down that each FileLock object counts separately.
    EXPECT_EQ(second.acquire(path), engine::FileLock::Result::Taken);
    // Another process is kept out the same way.
    testsupport::ChildResult child = testsupport::runInChild([&path] {
        engine::FileLock other;
        return std::string(other.acquire(path) == engine::FileLock::Result::Taken ? "taken"
                                                                                  : "got it");
    });
    EXPECT_EQ(child.report, "taken");
    first.release();
    EXPECT_EQ(second.acquire(path), engine::FileLock::Result::Held);
    // Unusable is kept apart from Taken: here no lock file can be made at all, which says nothing
    // about another holder.
    EXPECT_EQ(first.acquire(dir.file("no/such/folder/vantor.lock")),
              engine::FileLock::Result::Unusable);
    EXPECT_FALSE(first.isHeld());
}

TEST_F(FileUtilsTest, CreatesNestedFoldersAndRemovesFiles) {
    std::string nested = dir.path() + "a/b/c";
    EXPECT_TRUE(files()->createDirectory(nested));
    // An existing folder is a success, so callers need not check first; a plain file in the way,
    // tried below, is a failure.
    EXPECT_TRUE(files()->createDirectory(nested)); // already there
    EXPECT_TRUE(files()->isDirectoryExist(nested));

    writeFile(dir.file("a/file.txt"), "x");
    EXPECT_FALSE(files()->createDirectory(dir.file("a/file.txt")));
    EXPECT_TRUE(files()->removeFile(dir.file("a/file.txt")));
    EXPECT_FALSE(files()->isFileExist(dir.file("a/file.txt")));
    // Removing what is already gone reports false.
    EXPECT_FALSE(files()->removeFile(dir.file("a/file.txt")));
}

} // namespace
