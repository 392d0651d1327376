#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class PlistValue;

/// Raw bytes of a file.
using Data = std::vector<unsigned char>;

/// Asset lookup and file access. Asset names are relative ("music/effect_click.mp3") and are
/// looked up in the search paths in order; absolute paths are used as they are. The writable
/// directory holds the player's files (the data base, the user defaults).
class FileUtils {
public:
    static FileUtils* getInstance();
    /// Forgets search paths and the writable path (tests and hosts start afresh).
    static void destroyInstance();

    /// Replaces the asset search paths (each a folder; a trailing "/" is added when missing).
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    /// The full path of an asset: the first search path holding it; an absolute path that
    /// exists as given; the empty text when the file is found nowhere.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path) const;

    /// Whole-file reads of an asset or path; empty when the file cannot be read.
    /// Text mode ("r") and binary mode ("rb") give the same bytes on every platform we run on.
    std::string getStringFromFile(const std::string& filename) const;
    Data getDataFromFile(const std::string& filename) const;
    /// A property list read from an asset or path (base/Plist.h); null + log when it is
    /// missing or malformed.
    PlistValue getPlistFromFile(const std::string& filename) const;

    /// Writes `data` to `path` through a temporary file in the same folder and a rename, so a
    /// failed write (full disk, read-only folder) leaves any existing file untouched. Returns
    /// false, and logs why, when any step fails. The file is synced before the rename and the
    /// folder after it; `syncFolder` false leaves the rename's durability to a later sync of the
    /// folder (for a file whose loss on a power cut is redone on the next start anyway).
    bool writeDataToFile(const void* data, std::size_t length, const std::string& path,
                         bool syncFolder = true) const;
    bool writeStringToFile(const std::string& text, const std::string& path) const;

    /// The steps of writeDataToFile, as the write-failure seam below names them.
    enum class WriteStep { Create, Write, Sync, Rename };
    /// Asked before each step of a write to `path`: an errno value (ENOSPC for a full disk,
    /// EIO) makes the step fail as if the system had said so, 0 lets it run. A process-wide
    /// test seam for a full or failing disk; unset (the default) it changes nothing.
    using WriteFault = std::function<int(const std::string& path, WriteStep step)>;
    static void setWriteFault(WriteFault fault);
    bool removeFile(const std::string& path) const;
    /// Removes what writes to `path` cut short (the process killed mid-way) left in its
    /// folder: their temporary files. Only safe while nothing else writes that file. Returns
    /// how many were removed.
    int removeLeftoverTemporaries(const std::string& path) const;

    /// The writable directory, made absolute here (a relative one against the current folder)
    /// and ending in "/", so that every later look-up of a player file means the same file
    /// and never goes through the asset search paths. An empty path stays empty.
    void setWritablePath(const std::string& path);
    const std::string& getWritablePath() const { return _writablePath; }

private:
    FileUtils() = default;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
};

} // namespace engine
