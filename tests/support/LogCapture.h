#pragma once

#include "base/Log.h"

#include <string>
#include <vector>

namespace testsupport {

/// Every engine log line written while it lives (the platform log is silent meanwhile); with
/// `kWithDebug` the debug lines too ("debug: ..."), as `--debug-log` writes them.
class LogCapture {
public:
    enum Debug { kWithoutDebug, kWithDebug };
    explicit LogCapture(Debug debug = kWithoutDebug) : _debug(debug == kWithDebug) {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
        if (_debug) {
            engine::setDebugLogging(true);
        }
    }
    ~LogCapture() {
        if (_debug) {
            engine::setDebugLogging(false);
        }
        engine::setLogSink(nullptr);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Some line holds `text`.
    bool contains(const std::string& text) const {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    /// Some line is exactly `line`.
    bool hasLine(const std::string& line) const {
        for (const std::string& logged : lines) {
            if (logged == line) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    bool _debug;
};

} // namespace testsupport
