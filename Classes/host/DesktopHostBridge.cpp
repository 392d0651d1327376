/*
 * Answers the game's host questions from the running process and its machine: environment
 * variables, uname, two small text files and the view. For the sound setting, the override flag is
 * asked first, then the settings file, and the default is on. The flag is shared by the whole
 * process, while the paths of the fact files belong to each bridge. deviceString picks a source by
 * the method name and ends in the empty text for names it does not know.
 */
#include "host/DesktopHostBridge.h"

#include "host/Settings.h"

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

const char* const kPackageName = "com.larkmoor.vantor";

// The optional has three states, so an override of "off" differs from no override at all. As a
// local static it is built on first use, whatever the order of start-up.
std::optional<bool>& musicFlag() {
    static std::optional<bool> flag;
    return flag;
}

using settings::lower;
using settings::trim;

// The music line of the settings text, if any and valid.
std::optional<bool> musicSetting(const std::string& text) {
    const std::optional<std::string> value = settings::valueIn(text, "music");
    if (!value) {
        return std::nullopt;
    }
    // The key and value arrive trimmed and case is folded here, so "Music = OFF" also gives false.
    const std::string setting = lower(*value);
    if (setting == "on") {
        return true;
    }
    if (setting != "off") {
        engine::log("%s: music=%s is neither on nor off, ignored", settings::kFileName,
                    setting.c_str());
        return std::nullopt;
    }
    return false;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    return value ? value : "";
}

std::string firstLineOf(const std::string& path) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) {
        text.resize(end);
    }
    // The trim also takes off a carriage return left before the newline.
    return trim(text);
}

std::string language() {
    std::string lang = environment("LANG");
    // Cutting comes before the comparison below: "de_DE.UTF-8" becomes "de_DE", and "C.UTF-8"
    // becomes "C" and therefore the empty text.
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
    // The casts matter for the text: a float passed to std::to_string would be written with six
    // decimals.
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
    // Without a writable folder the path would be the bare file name, looked up somewhere else, so
    // the default is returned instead.
    if (folder.empty()) {
        return true;
    }
    const std::string text =
        engine::FileUtils::getInstance()->getStringFromFile(folder + settings::kFileName);
    return musicSetting(text).value_or(true);
}

void DesktopHostBridge::exitGame() {
    engine::Director::getInstance()->end();
}

std::string DesktopHostBridge::deviceString(const std::string& method) {
    if (method == "getDeviceID") {
        return firstLineOf(_sources.machineIdFile);
    }
    // Both facts come from one uname call, and both are empty when it fails.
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
        // POSIX allows a TZ value to start with a colon: ":Europe/Berlin" gives "Europe/Berlin",
        // and a lone ":" becomes empty and falls back to the file.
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
