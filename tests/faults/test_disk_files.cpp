// A full or failing disk under the engine's file writes (the write-failure seam of FileUtils):
// the old file stays whole, nothing is left behind, the failure is logged and reported.
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "core/FileUtils.h"
#include "core/UserDefault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::FileUtils;
using Step = FileUtils::WriteStep;

// Every file in `folder`, by name.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class DiskFiles : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setWritablePath(folder.path());
        engine::UserDefault::destroyInstance();
    }
    void TearDown() override {
        FileUtils::setWriteFault(nullptr);
        engine::UserDefault::setWriteFailureListener(nullptr);
        engine::UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }
    /// Makes the write to `target` fail at `step` with `error`; other files and steps work.
    static void failAt(const std::string& target, Step step, int error) {
        FileUtils::setWriteFault([target, step, error](const std::string& path, Step at) {
            return path == target && at == step ? error : 0;
        });
    }
    testsupport::TempDir folder;
};

TEST_F(DiskFiles, AWriteFailingAtAnyStepKeepsTheOldFileAndLeavesNoTemporary) {
    struct Case {
        Step step;
        int error;
        const char* logged; // the step the log line names
    };
    const Case cases[] = {{Step::Create, ENOSPC, nullptr},
                          {Step::Write, ENOSPC, "write failed"},
                          {Step::Sync, EIO, "sync failed"},
                          {Step::Rename, ENOSPC, "rename failed"}};
    const std::string target = folder.file("save.bin");
    testsupport::writeFile(target, "the old save");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged ? c.logged : "create");
        failAt(target, c.step, c.error);
        testsupport::LogCapture log;
        EXPECT_FALSE(FileUtils::getInstance()->writeStringToFile("a new save", target));
        EXPECT_EQ(testsupport::readFile(target), "the old save");
        EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"save.bin"});
        EXPECT_TRUE(log.contains(std::strerror(c.error)));
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
    // Another file, and the same one once the seam is cleared, are written as always.
    const std::string other = folder.file("other.bin");
    EXPECT_TRUE(FileUtils::getInstance()->writeStringToFile("other", other));
    EXPECT_EQ(testsupport::readFile(other), "other");
    FileUtils::setWriteFault(nullptr);
    EXPECT_TRUE(FileUtils::getInstance()->writeStringToFile("a new save", target));
    EXPECT_EQ(testsupport::readFile(target), "a new save");
}

TEST_F(DiskFiles, AUserDefaultsWriteThatFailsKeepsTheFileTellsTheListenerAndGoesOutLater) {
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    defaults->setStringForKey("kept", "1");
    const std::string path = defaults->getFilePath();
    const std::string before = testsupport::readFile(path);
    ASSERT_NE(before.find("kept"), std::string::npos);

    int told = 0;
    engine::UserDefault::setWriteFailureListener([&told] { ++told; });
    failAt(path, Step::Write, ENOSPC);
    defaults->setStringForKey("lost", "2");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"UserDefault.xml"});
    // The session still reads what it set.
    EXPECT_EQ(defaults->getStringForKey("lost"), "2");

    // A free disk: the next write carries both values, and nothing more is told.
    FileUtils::setWriteFault(nullptr);
    defaults->setStringForKey("next", "3");
    EXPECT_EQ(told, 1);
    engine::UserDefault::destroyInstance();
    defaults = engine::UserDefault::getInstance();
    EXPECT_EQ(defaults->getStringForKey("kept"), "1");
    EXPECT_EQ(defaults->getStringForKey("lost"), "2");
    EXPECT_EQ(defaults->getStringForKey("next"), "3");
}

} // namespace
