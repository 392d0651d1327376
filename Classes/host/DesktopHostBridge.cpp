#include "host/DesktopHostBridge.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "platform/GLView.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <optional>

// The build's version; the build system may pass its own.
#ifndef VANTOR_VERSION
#define VANTOR_VERSION "0.0.0"
#endif

namespace {

const char* const kSettingsFile = "settings.ini";
const char* const kPackageName = "com.larkmoor.vantor";

std::optional<bool>& musicFlag() {
    static std::optional<bool> flag;
    return flag;
}

std::string trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The last valid "music=" line of the settings text, if any.
std::optional<bool> musicSetting(const std::string& text) {
    std::optional<bool> setting;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || line[0] == ';' || equals == std::string::npos) {
            continue;
        }
        if (lower(trim(line.substr(0, equals))) != "music") {
            continue;
        }
        const std::string value = lower(trim(line.substr(equals + 1)));
        if (value == "on") {
            setting = true;
        } else if (value == "off") {
            setting = false;
        } else {
            engine::log("%s: music=%s is neither on nor off, ignored", kSettingsFile,
                        value.c_str());
        }
    }
    return setting;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string firstLineOf(const std::string& path) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) {
        text.resize(end);
    }
    return trim(text);
}

std::string language() {
    std::string lang = environment("LANG");
    const std::size_t cut = lang.find_first_of(".@");
    if (cut != std::string::npos) {
        lang.resize(cut);
    }
    return (lang == "C" || lang == "POSIX") ? "" : lang;
}

std::string screenResolution() {
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) {
        return "1080x1920";
    }
    const engine::Size& frame = view->getFrameSize();
    return std::to_string(static_cast<int>(frame.width)) + "x" +
           std::to_string(static_cast<int>(frame.height));
}

} // namespace

void DesktopHostBridge::setMusicOverride(bool enabled) {
    musicFlag() = enabled;
}

void DesktopHostBridge::clearMusicOverride() {
    musicFlag().reset();
}

bool DesktopHostBridge::isMusicEnabled() {
    if (musicFlag()) {
        return *musicFlag();
    }
    const std::string& folder = engine::FileUtils::getInstance()->getWritablePath();
    if (folder.empty()) {
        return true;
    }
    const std::string text =
        engine::FileUtils::getInstance()->getStringFromFile(folder + kSettingsFile);
    return musicSetting(text).value_or(true);
}

void DesktopHostBridge::exitGame() {
    engine::Director::getInstance()->end();
}

std::string DesktopHostBridge::deviceString(const std::string& method) {
    if (method == "getDeviceID") {
        return firstLineOf(_sources.machineIdFile);
    }
    if (method == "getAndroidVersion" || method == "getPhoneModel") {
        utsname names{};
        if (uname(&names) != 0) {
            return "";
        }
        if (method == "getPhoneModel") {
            return names.machine;
        }
        return std::string(names.sysname) + " " + names.release;
    }
    if (method == "getLanguage") {
        return language();
    }
    if (method == "getTimeZone") {
        std::string zone = environment("TZ");
        if (!zone.empty() && zone[0] == ':') {
            zone.erase(0, 1);
        }
        return zone.empty() ? firstLineOf(_sources.timeZoneFile) : zone;
    }
    if (method == "getScreenResolution") {
        return screenResolution();
    }
    if (method == "getPackageName") {
        return kPackageName;
    }
    if (method == "getVersion") {
        return VANTOR_VERSION;
    }
    return "";
}
