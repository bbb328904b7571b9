// Persistent settings on SQLite: one file in the writable folder, one table kv(key, value).
// Sets are written inside an open transaction; flush() commits it, so a crash loses at most
// the unflushed sets and never corrupts the file. A store that cannot be opened or is corrupt
// is moved aside with a log line and replaced by an empty one. Every set writes a `kv` event.
// Keys and string values are text (UTF-8 without NUL bytes): a set of anything else is refused,
// and a stored value that is not text (a damaged file) reads as the default. A store file removed
// while the game runs (its folder deleted) is written again in full at the next flush.
#pragma once
#include <string>

struct sqlite3;

namespace eng {

class KeyValueStore final {
public:
    static KeyValueStore& getInstance();
    // Opens (or re-opens) the store at `path`; the default is "<writable>/settings.sqlite".
    bool open(const std::string& path);
    void close();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);
    void flush();

    ~KeyValueStore();
    // One store per process: its destructor closes the database, so a copy would close it under
    // the others' feet.
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

private:
    KeyValueStore() = default;
    bool ensureOpen();
    bool fileWasRemoved() const;
    void writeAgain();
    sqlite3* m_db = nullptr;
    unsigned long long m_fileDevice = 0, m_fileInode = 0;  // the file m_db has open
    std::string m_path;
    bool m_inTransaction = false;
};

}  // namespace eng
