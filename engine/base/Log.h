#pragma once

#include <functional>
#include <string>

namespace engine {

/// printf-style log line to the platform log (stderr on the desktop, logcat on Android).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Where log lines go. Tests install a sink to read what was logged; an empty function
/// restores the platform log.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

} // namespace engine
