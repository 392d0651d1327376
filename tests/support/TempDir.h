#pragma once

#include <string>

namespace testsupport {

/// A fresh folder under the system's temporary folder, removed with everything in it when the
/// object goes away. `path()` ends in "/".
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    /// `path() + name`.
    std::string file(const std::string& name) const { return _path + name; }

private:
    std::string _path;
};

/// Whole-file helpers for fixtures (tests may touch the file system directly).
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

} // namespace testsupport
