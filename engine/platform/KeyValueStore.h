// Persistent settings on SQLite: one file in the writable folder, one table kv(key, value).
// Sets are written inside an open transaction; flush() commits it, so a crash loses at most
// the unflushed sets and never corrupts the file. A store that cannot be opened or is corrupt
// is moved aside with a log line and replaced by an empty one. Every set writes a `kv` event.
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

private:
    KeyValueStore() = default;
    bool ensureOpen();
    sqlite3* m_db = nullptr;
    std::string m_path;
    bool m_inTransaction = false;
};

}  // namespace eng
