#pragma once

#include <functional>
#include <string>

namespace engine {

/// printf-style log line to the platform log (stderr on the desktop, logcat on Android): what
/// went wrong or what a player or developer must know.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A debug line (what the code is doing, for whoever is chasing a fault): dropped unless debug
/// lines were asked for with setDebugLogging; then written like log(), marked "debug: ".
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Debug lines on or off; off at start (the desktop's --debug-log turns them on).
void setDebugLogging(bool on);
bool isDebugLogging();

/// Where log lines go. Tests install a sink to read what was logged; an empty function
/// restores the platform log.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

} // namespace engine
