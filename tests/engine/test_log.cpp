// Log lines and debug lines: debug lines are written only once asked for.
#include "base/Log.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
protected:
    void TearDown() override { engine::setDebugLogging(false); }
};

TEST_F(LogTest, DebugLinesAreDroppedUntilAskedFor) {
    testsupport::LogCapture log;
    EXPECT_FALSE(engine::isDebugLogging());
    engine::logDebug("shake %d", 1);
    engine::log("missing %s", "a.png");
    engine::setDebugLogging(true);
    engine::logDebug("shake %d", 2);
    engine::setDebugLogging(false);
    engine::logDebug("shake %d", 3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"missing a.png", "debug: shake 2"}));
}

} // namespace
