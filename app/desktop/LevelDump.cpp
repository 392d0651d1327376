/*
 * Reads a level file whole and has LevelManager dump it as text, after a parse whose only use is
 * to turn away text that is not JSON.
 */
#include "LevelDump.h"

#include "storage/LevelManager.h"

#include "base/JsonText.h"

#include <cstdio>
#include <filesystem>

namespace {

// The whole file; false when it is not a regular file or a read fails.
bool readWhole(const std::string& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    // fread returns 0 both at the end of the file and on a failed read; ferror tells them apart,
    // so a broken read is not taken for a short file.
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

} // namespace

int dumpLevelFile(const std::string& path, std::string& out, std::string& error) {
    out.clear();
    std::string text;
    if (!readWhole(path, text)) {
        error = "cannot read level file '" + path + "'";
        return 1;
    }
    Json::Value root;
    std::string why;
    if (!engine::parseJson(text, root, why)) {
        error = "level file '" + path + "': " + why;
        return 1;
    }
    out = LevelManager::dumpLevel(text);
    return 0;
}
