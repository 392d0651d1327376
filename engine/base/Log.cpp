/*
 * Formats printf-style messages into a string and hands them to the installed sink, or to the
 * platform log if there is none. The sink and the debug switch live in function-local statics, so
 * logging works even from static initialisers in other files.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {
LogSink& sink() {
    static LogSink instance;
    return instance;
}

bool& debugLogging() {
    static bool on = false;
    return on;
}

std::string format(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It runs on a copy because vsnprintf uses up its argument list
    // and the second pass needs it again.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    return line;
}

void write(const std::string& line, bool debug) {
    if (sink()) {
        sink()(line);
        return;
    }
#ifdef __ANDROID__
    // The line is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    __android_log_print(debug ? ANDROID_LOG_DEBUG : ANDROID_LOG_INFO, "vantor", "%s", line.c_str());
#else
    (void)debug;
    std::fprintf(stderr, "%s\n", line.c_str());
#endif
}
} // namespace

void setLogSink(LogSink newSink) {
    sink() = std::move(newSink);
}

void setDebugLogging(bool on) {
    debugLogging() = on;
}

bool isDebugLogging() {
    return debugLogging();
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    write(line, false);
}

void logDebug(const char* fmt, ...) {
    // Checked first, so a dropped line costs no formatting.
    if (!debugLogging()) {
        return;
    }
    va_list args;
    va_start(args, fmt);
    std::string line = "debug: " + format(fmt, args);
    va_end(args);
    write(line, true);
}

} // namespace engine
