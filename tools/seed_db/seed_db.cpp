// Builds the seed data base: vantor_seed_db <level_list.json> <output vantor.db3>.
// The output holds the level list and nothing else. It is written to a temporary file that
// replaces the output only when everything succeeded, so a failed build leaves no half file.
#include "storage/LocalStorage.h"
#include "storage/level_UIconfig.h"

#include "base/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns a JSON level list into a database holding that list under one key. The list is parsed,
// checked, written out again as text and stored through the local storage calls in a temporary
// file, which is then renamed to the output. Lines logged along the way collect in gProblems, and
// main tests that list after parsing and again after closing the store.
const char kLevelListKey[] = "level_renwuList_info";

// Any line the store or the level-list reader logs makes the build fail.
std::vector<std::string> gProblems;

bool readWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file still counts as read and gives empty text; only a stream error returns false.
    return !in.bad();
}

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

int fail(const std::string& message, const fs::path& temp) {
    std::fprintf(stderr, "vantor_seed_db: %s\n", message.c_str());
    // Some callers get here before the store is opened or after it is closed, so this call has to
    // tolerate both.
    localStorageFree();
    removeQuietly(temp);
    removeQuietly(temp.string() + "-journal");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantor_seed_db <level_list.json> <output vantor.db3>\n");
        return 2;
    }
    const std::string source = argv[1];
    const fs::path output = argv[2];
    const fs::path temp = output.string() + ".tmp";

    engine::setLogSink([](const std::string& line) { gProblems.push_back(line); });

    std::error_code error;
    // A missing output is no error here. Because the old file goes first, a later failure leaves
    // no output at all rather than a stale one.
    fs::remove(output, error);
    if (error) {
        return fail("cannot remove the old " + output.string() + ": " + error.message(), temp);
    }
    removeQuietly(temp);
    removeQuietly(temp.string() + "-journal");
    // A bare file name such as vantor.db3 has no parent, and there is no directory to create.
    if (output.has_parent_path()) {
        fs::create_directories(output.parent_path(), error);
        if (error) {
            return fail("cannot create " + output.parent_path().string(), temp);
        }
    }

    std::string json;
    if (!readWhole(source, json)) {
        return fail("cannot read " + source, temp);
    }
    std::vector<level_UIconfig> list = parseLevelList(json);
    if (!gProblems.empty() || list.empty()) {
        return fail(source + " is not a non-empty JSON array of levels", temp);
    }
    // Entries are reported counting from 1, so index 0 is named entry 1.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Level.empty()) {
            return fail(source + ": entry " + std::to_string(i + 1) + " has no \"Level\"", temp);
        }
    }

    const std::string text = writeLevelList(list);
    localStorageInit(temp.string());
    localStorageSetItem(kLevelListKey, text);
    bool readBack = localStorageGetItem(kLevelListKey) == text;
    // Closed before gProblems is tested, so lines logged while closing count too, and before the
    // rename moves the file.
    localStorageFree();
    if (!gProblems.empty() || !readBack) {
        std::string message = "writing " + temp.string() + " failed";
        for (const std::string& line : gProblems) {
            message += "\n  " + line;
        }
        return fail(message, temp);
    }

    fs::rename(temp, output, error);
    if (error) {
        return fail("cannot rename " + temp.string() + ": " + error.message(), temp);
    }
    engine::setLogSink(nullptr);
    std::printf("vantor_seed_db: %s with %zu levels\n", output.string().c_str(), list.size());
    return 0;
}
