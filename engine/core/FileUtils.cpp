/*
 * Finds assets in an ordered list of folders and reads or replaces whole files. The readers
 * resolve a name through fullPathForFilename and share one read loop, while writes, removals and
 * folder creation use the path as given. A write fills a temporary beside the target, syncs it and
 * renames it over the target; the clean-up of leftovers recognises such files by the same name
 * prefix. The write-failure hook lives outside the instance, so destroyInstance leaves it set.
 */
#include "core/FileUtils.h"

#include "base/Log.h"
#include "base/Plist.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

FileUtils* s_instance = nullptr;
FileUtils::WriteFault s_writeFault;

// The errno the write-failure seam gives the step, 0 when it lets the step run; sets errno.
int injectedFailure(const std::string& path, FileUtils::WriteStep step) {
    int error = s_writeFault ? s_writeFault(path, step) : 0;
    if (error != 0) {
        errno = error;
    }
    return error;
}

// An empty path stays empty instead of becoming the root "/"; as a search path it then means the
// current folder.
std::string withTrailingSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') {
        return path;
    }
    return path + "/";
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

bool exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Reads the whole regular file at `path` into `out`; false when it cannot be read.
template <class Buffer> bool readWhole(const std::string& path, Buffer& out) {
    std::error_code error;
    // fopen can succeed on a folder and block on a pipe, so anything but a regular file is turned
    // away first.
    if (path.empty() || !fs::is_regular_file(path, error)) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    out.clear();
    char chunk[64 * 1024];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        out.insert(out.end(), chunk, chunk + got);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart, and a
    // partial read is dropped.
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) {
        log("FileUtils: cannot read %s", path.c_str());
        out.clear();
    }
    return ok;
}

// The name of writeDataToFile's temporary files for `path`, before mkstemp's six characters.
std::string temporaryPrefix(const std::string& path) {
    // For "saves/user.db" this gives ".user.db.", which mkstemp completes to something like
    // ".user.db.aB3xYz".
    return "." + fs::path(path).filename().string() + ".";
}

// Makes the rename itself durable; failures only cost durability, not correctness.
void syncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileUtils* FileUtils::getInstance() {
    if (!s_instance) {
        s_instance = new FileUtils();
    }
    return s_instance;
}

// Pointers from earlier getInstance calls dangle after this; the next call builds an object with
// no paths set.
void FileUtils::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const std::string& path : paths) {
        addSearchPath(path);
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string folder = withTrailingSlash(path);
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), folder);
    } else {
        _searchPaths.push_back(folder);
    }
}

// Folders count as hits too, which isDirectoryExist relies on; callers that care about the type
// check it on the path returned.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) {
        return "";
    }
    if (isAbsolute(filename)) {
        return exists(filename) ? filename : "";
    }
    for (const std::string& folder : _searchPaths) {
        // Plain joining works because addSearchPath ends each non-empty folder in "/".
        std::string candidate = folder + filename;
        if (exists(candidate)) {
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::error_code error;
    std::string path = fullPathForFilename(filename);
    return !path.empty() && fs::is_regular_file(path, error);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code error;
    std::string full = fullPathForFilename(path);
    return !full.empty() && fs::is_directory(full, error);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories also returns false when the folder already exists, so success is judged
    // by what is on disk afterwards.
    if (fs::is_directory(path, error)) {
        return true;
    }
    log("FileUtils: cannot create the folder %s", path.c_str());
    return false;
}

PlistValue FileUtils::getPlistFromFile(const std::string& filename) const {
    // Asked first so that a missing file gets its own message instead of reaching the parser as
    // empty text.
    if (fullPathForFilename(filename).empty()) {
        log("Plist: %s not found", filename.c_str());
        return PlistValue();
    }
    return PlistValue::fromString(getStringFromFile(filename), filename);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string text;
    readWhole(fullPathForFilename(filename), text);
    return text;
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data data;
    readWhole(fullPathForFilename(filename), data);
    return data;
}

bool FileUtils::writeDataToFile(const void* data, std::size_t length, const std::string& path,
                                bool syncFolder) const {
    // Null data with length 0 is accepted and produces an empty file.
    if (path.empty() || (!data && length > 0)) {
        log("FileUtils: nothing to write or no path given");
        return false;
    }
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) {
        folder = ".";
    }
    // The temporary must share the target's folder: rename cannot cross file systems. A bare
    // "user.db" gives "./.user.db.XXXXXX".
    std::string temp = folder + "/" + temporaryPrefix(path) + "XXXXXX";
    // mkstemp replaces the X's inside `temp`, so the later rename and unlink use the real name.
    int fd = injectedFailure(path, WriteStep::Create) ? -1 : ::mkstemp(temp.data());
    if (fd < 0) {
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        // Saved at once, as close and unlink may overwrite errno before it is logged.
        int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(error));
        return false;
    }
    // Names the first step that failed; null means that all have succeeded so far.
    const char* step = nullptr;
    if (injectedFailure(path, WriteStep::Write) ||
        (length > 0 && std::fwrite(data, 1, length, file) != length)) {
        step = "write";
    } else if (std::fflush(file) != 0) {
        // fsync covers only what the kernel already has, so stdio's buffer must be emptied before
        // it.
        step = "flush";
    } else if (injectedFailure(path, WriteStep::Sync) || ::fsync(::fileno(file)) != 0) {
        step = "sync";
    }
    int error = errno;
    // Runs after a failure too, to free the descriptor; its own error is reported only when no
    // earlier step failed.
    if (std::fclose(file) != 0 && !step) {
        step = "close";
        error = errno;
    }
    // Skipped once a step has failed, which is what keeps the existing file in place.
    if (!step &&
        (injectedFailure(path, WriteStep::Rename) || ::rename(temp.c_str(), path.c_str()) != 0)) {
        step = "rename";
        error = errno;
    }
    if (step) {
        ::unlink(temp.c_str());
        log("FileUtils: cannot write %s (%s failed: %s)", path.c_str(), step, std::strerror(error));
        return false;
    }
    if (syncFolder) {
        syncDirectory(folder);
    }
    return true;
}

void FileUtils::setWriteFault(WriteFault fault) {
    s_writeFault = std::move(fault);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    return writeDataToFile(text.data(), text.size(), path);
}

// Takes the path as given, without the search paths; a file that is already gone counts as a
// failure.
bool FileUtils::removeFile(const std::string& path) const {
    if (::unlink(path.c_str()) != 0) {
        log("FileUtils: cannot remove %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

int FileUtils::removeLeftoverTemporaries(const std::string& path) const {
    std::error_code error;
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string prefix = temporaryPrefix(path);
    // For "user.db" the prefix has 9 characters, so names must have 15. The exact length spares
    // ".user.db.bak.aB3xYz", a temporary of "user.db.bak" that starts with the same prefix.
    const std::size_t nameLength = prefix.size() + 6; // mkstemp's XXXXXX
    int removed = 0;
    // A folder that cannot be opened sets `error`, so the loop is skipped and 0 is returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.size() != nameLength || name.compare(0, prefix.size(), prefix) != 0 ||
            !it->is_regular_file(error)) {
            continue;
        }
        if (::unlink(it->path().c_str()) == 0) {
            log("FileUtils: removed %s, left by an interrupted write", it->path().c_str());
            ++removed;
        }
    }
    return removed;
}

void FileUtils::setWritablePath(const std::string& path) {
    if (path.empty()) {
        _writablePath.clear();
        return;
    }
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    // Normalising works on the text alone, so the folder need not exist yet: "save/../data" under
    // "/home/app" becomes "/home/app/data/". If no absolute path can be formed, the given one is
    // kept.
    _writablePath = withTrailingSlash(error ? path : absolute.lexically_normal().string());
}

} // namespace engine
