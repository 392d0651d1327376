// UserDefault.xml in the writable folder: read at the first use, every kind of value read
// back, then one set (the game writes at once), which writes the whole store; the store
// read again must hold what it held.
#include "FuzzTarget.h"

#include "core/FileUtils.h"
#include "core/UserDefault.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

void setUp() {
    fuzzing::useBuiltAssets();
    engine::FileUtils::getInstance()->setWritablePath(fuzzing::scratchFolder());
}

// Keys the game itself keeps here, and one the file may well not have.
const char* const kKeys[] = {"icon@2x", "music", "a", "", "absent"};

} // namespace

VANTOR_FUZZ_TARGET(user_defaults, setUp)(const std::uint8_t* data, std::size_t size) {
    engine::FileUtils::getInstance()->setWritablePath(fuzzing::scratchFolder());
    engine::UserDefault::destroyInstance();
    const std::string path = fuzzing::scratchFile(engine::UserDefault::fileName(), data, size);
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    std::map<std::string, std::string> before;
    for (const char* key : kKeys) {
        defaults->getBoolForKey(key, true);
        defaults->getIntegerForKey(key, -1);
        defaults->getDoubleForKey(key, -1);
        if (defaults->hasKey(key)) {
            before[key] = defaults->getStringForKey(key);
        }
    }
    defaults->setStringForKey("fuzz written", "1");
    engine::UserDefault::destroyInstance();
    defaults = engine::UserDefault::getInstance();
    for (const auto& [key, value] : before) {
        if (defaults->getStringForKey(key, "(lost)") != value) {
            std::fprintf(stderr, "user_defaults: \"%s\" changed when the store was written\n",
                         key.c_str());
            std::abort();
        }
    }
    if (defaults->getStringForKey("fuzz written") != "1") {
        std::fprintf(stderr, "user_defaults: a value set was not read back\n");
        std::abort();
    }
    engine::UserDefault::destroyInstance();
    std::remove(path.c_str());
    std::remove((path + ".broken").c_str());
}
