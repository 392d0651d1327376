// settings.ini in the writable folder: the sound switch and the analytics lines read from it.
#include "FuzzTarget.h"

#include "core/FileUtils.h"
#include "host/DesktopHostBridge.h"
#include "host/Settings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// Stores each input as the settings file in the scratch folder, has the host bridge and then
// settings::value read it, and aborts when a value found still begins or ends with white space.
// The file is removed after each run that gets that far.
void setUp() {
    fuzzing::useBuiltAssets();
    engine::FileUtils::getInstance()->setWritablePath(fuzzing::scratchFolder());
}

// The cast matters: std::isspace is defined only for unsigned char values and EOF, and a byte
// above 127 is negative where char is signed.
bool blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

VANTOR_FUZZ_TARGET(settings, setUp)(const std::uint8_t* data, std::size_t size) {
    engine::FileUtils::getInstance()->setWritablePath(fuzzing::scratchFolder());
    fuzzing::scratchFile(settings::kFileName, data, size);
    DesktopHostBridge().isMusicEnabled();
    for (const char* key : {"music", "analytics_url", "analytics_passphrase", "MUSIC", ""}) {
        const std::optional<std::string> value = settings::value(key);
        // Emptiness is tested first because front() and back() are undefined on an empty string.
        if (value && !value->empty() && (blank(value->front()) || blank(value->back()))) {
            std::fprintf(stderr, "settings: the value of \"%s\" keeps its blanks\n", key);
            std::abort();
        }
    }
    std::remove((fuzzing::scratchFolder() + settings::kFileName).c_str());
}
