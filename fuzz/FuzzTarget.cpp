/*
 * Supports fuzz targets with a shared registry, engine setup and scratch files on disk. Targets
 * add themselves through registerTarget() and are listed by targets(). Setup or file errors abort
 * the process.
 */
#include "FuzzTarget.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "scene/Scene.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fuzzing {

namespace {

std::vector<Target>& registry() {
    // Built on first use, so registration also works from static initialisers in other source
    // files, whatever order they run in.
    static std::vector<Target> all;
    return all;
}

struct Scratch {
    std::string path;
    // Runs at normal process exit and removes the folder with its contents. The error_code
    // overload reports failure without throwing from a destructor.
    ~Scratch() {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

} // namespace

bool registerTarget(const char* name, FuzzInit init, FuzzOne one) {
    registry().push_back({name, init, one});
    return true;
}

const std::vector<Target>& targets() {
    return registry();
}

void useBuiltAssets() {
    engine::FileUtils::getInstance()->setSearchPaths({VANTOR_FUZZ_ASSETS});
    // Discards log lines.
    engine::setLogSink([](const std::string&) {});
}

void useBuiltAssetsOnAScene() {
    useBuiltAssets();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    engine::Director::getInstance()->mainLoop(1.0f / 60);
}

const std::string& scratchFolder() {
    static Scratch scratch;
    if (scratch.path.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor-fuzz-XXXXXX");
        // mkdtemp replaces the X characters in place, so `pattern` holds the real folder name
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        scratch.path = pattern + "/";
    }
    return scratch.path;
}

std::string scratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = scratchFolder() + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // Size 0 skips the write and leaves an empty file, so `data` may then be null. Reusing a name
    // overwrites the earlier file.
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size)) {
        std::perror("fuzz: scratch file");
        std::abort();
    }
    std::fclose(file);
    return path;
}

} // namespace fuzzing
