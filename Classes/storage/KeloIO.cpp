/*
 * Passes strings through a text encoding on their way into the engine's user defaults and back,
 * flushing after each write.
 */
#include "storage/KeloIO.h"

#include "core/UserDefault.h"
#include "storage/Base64.h"

namespace {
// The marker that the user-defaults store has been used before.
const char kSaveFileMarker[] = "icon@2x";
} // namespace

void KeloIO::saveDataByKeyValue(const std::string& key, const std::string& value) {
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    defaults->setStringForKey(
        key, keloSaveData(reinterpret_cast<const unsigned char*>(value.data()), value.size()));
    defaults->flush();
}

std::string KeloIO::loadDataByKey(const std::string& key) {
    std::string bytes = keloParseData(engine::UserDefault::getInstance()->getStringForKey(key));
    // Reading stops at the first zero byte although saving encodes the full length: bytes "ab",
    // zero, "cd" come back as "ab".
    std::size_t end = bytes.find('\0');
    if (end != std::string::npos) {
        bytes.resize(end);
    }
    return bytes;
}

// The question itself sets the marker, so a second call in the same run already answers true; keep
// the first answer.
bool KeloIO::isHaveSaveFile() {
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    bool used = defaults->getBoolForKey(kSaveFileMarker, false);
    if (!used) {
        defaults->setBoolForKey(kSaveFileMarker, true);
        defaults->flush();
    }
    return used;
}
