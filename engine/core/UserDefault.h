#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

/// The persistent user-defaults store: a small key-value file "UserDefault.xml" in the
/// writable directory. Every change is written at once (through a temporary file and a
/// rename), so nothing set is lost when the process ends; `flush` writes again on request. A file
/// that cannot be parsed is logged, kept aside as "UserDefault.xml.broken" and replaced by an empty
/// store.
class UserDefault {
public:
    /// Loads the file of the current writable directory on first use.
    static UserDefault* getInstance();
    /// Drops the in-memory store (without flushing); the next getInstance reloads the file.
    static void destroyInstance();

    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setStringForKey(const std::string& key, const std::string& value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    void setDoubleForKey(const std::string& key, double value);
    void deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key) const;

    /// While one lives, sets change the store in memory only; the outermost writes the file
    /// once at its end, so a kill leaves all of its sets or none.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    /// Writes the store to disk; false (and a log line) when the file cannot be written.
    bool flush();
    /// Called after each write of the file that failed (the old file is kept; the values stay
    /// in memory and go out with the next write that works), so the game can say it cannot
    /// save. Process-wide, kept across destroyInstance; none by default.
    static void setWriteFailureListener(std::function<void()> listener);
    /// The file the store reads and writes.
    const std::string& getFilePath() const { return _path; }
    /// The name of that file in the writable directory.
    static const char* fileName();

private:
    UserDefault() = default;
    void load();
    void store(const std::string& key, std::string value);
    std::string _path;
    std::map<std::string, std::string> _values;
    int _batches = 0;
    bool _unsaved = false; // a set inside a batch not yet written
};

} // namespace engine
