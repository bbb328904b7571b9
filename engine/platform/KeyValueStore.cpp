// Settings on SQLite. One table kv(key TEXT PRIMARY KEY, value) in "<writable>/settings.sqlite".
//
// Values keep their type in the column (bools and ints as INTEGER, floats as REAL, strings as
// TEXT), so a getter of another type reads sensibly: an int read as a string is its decimal
// text, a string "12" read as an int is 12, "true"/"yes" read as a bool is true.
//
// Sets go into a write transaction that stays open until flush() commits it. A process that
// dies in between leaves a hot journal; SQLite rolls it back at the next open, so what was
// flushed is kept and the file is never half-written. Every statement is parameterised.
#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/base/Decimal.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Host.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

const char* const kDefaultName = "settings.sqlite";
bool g_usingDefaultPath = false;  // the open store follows the writable folder

bool textIsTrue(const char* text) {
    if (!text) return false;
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true" || s == "yes") return true;
    return std::strtod(s.c_str(), nullptr) != 0.0;
}

// Moves a damaged store (and its journal) aside so a fresh one can take its place.
void moveAside(const std::string& path) {
    std::string aside = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        fs::remove(path, ec);
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
    }
    logWarning("settings store %s was damaged; moved aside to %s and started empty", path.c_str(), aside.c_str());
}

// Whether `text` is text a setting may hold: UTF-8, no NUL byte.
bool isText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (c == 0 || length == 0 || i + length > text.size() || (length == 2 && c < 0xc2)) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        i += length;
    }
    return true;
}

// A key or value for a message: what is not printable shown as \xNN, and cut when long.
std::string shown(const std::string& text) {
    std::string out;
    for (char ch : text.substr(0, 80)) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return text.size() > 80 ? out + "..." : out;
}

// Runs one statement without parameters; returns the SQLite result code.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Opens `path` and checks it is a sound settings store. Null on failure.
sqlite3* tryOpen(const std::string& path, int* code) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        rc = exec(db, "PRAGMA synchronous=FULL");
    }
    if (rc == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check);
            if (rc == SQLITE_ROW) {
                const unsigned char* verdict = sqlite3_column_text(check, 0);
                rc = (verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok") ? SQLITE_OK
                                                                                              : SQLITE_CORRUPT;
            }
            sqlite3_finalize(check);
        }
    }
    if (rc == SQLITE_OK) rc = exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value)");
    if (rc != SQLITE_OK) {
        if (db) sqlite3_close_v2(db);
        *code = rc;
        return nullptr;
    }
    *code = SQLITE_OK;
    return db;
}

}  // namespace

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore store;
    return store;
}

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const std::string& path) {
    close();
    g_usingDefaultPath = false;
    m_path = path;
    int rc = SQLITE_OK;
    m_db = tryOpen(path, &rc);
    std::error_code ec;
    bool damaged = rc != SQLITE_BUSY && rc != SQLITE_LOCKED && fs::exists(path, ec);
    if (!m_db && path != ":memory:" && damaged) {
        // Whatever is there (garbage, a torn file, a directory of that name) cannot be our store.
        logError("cannot open settings store %s: %s", path.c_str(), sqlite3_errstr(rc));
        moveAside(path);
        m_db = tryOpen(path, &rc);
    }
    struct stat st {};
    m_fileDevice = m_fileInode = 0;
    if (m_db && path != ":memory:" && ::stat(path.c_str(), &st) == 0) {
        m_fileDevice = st.st_dev;
        m_fileInode = st.st_ino;
    }
    if (!m_db) {
        // The game never stops for its settings: keep them in memory for this run.
        logError("settings store %s unusable (%s); settings last only for this run", path.c_str(), sqlite3_errstr(rc));
        m_db = tryOpen(":memory:", &rc);
        return false;
    }
    return true;
}

void KeyValueStore::close() {
    if (!m_db) return;
    if (m_inTransaction) {
        if (exec(m_db, "COMMIT") != SQLITE_OK) logError("settings store: commit failed: %s", sqlite3_errmsg(m_db));
        m_inTransaction = false;
    }
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool KeyValueStore::ensureOpen() {
    const std::string& writable = FileUtils::instance().getWritablePath();
    std::string defaultPath = writable.empty() ? std::string(":memory:") : writable + kDefaultName;
    if (m_db && !(g_usingDefaultPath && m_path != defaultPath)) {
        // Removed under the game: written again before anything is read or set.
        if (fileWasRemoved()) writeAgain();
        return true;
    }
    if (writable.empty()) logWarning("no writable folder; settings last only for this run");
    open(defaultPath);
    g_usingDefaultPath = true;
    return m_db != nullptr;
}

namespace {

// Looks up `key`; calls `read` with the row's value column if there is one.
template <typename Read>
bool lookup(sqlite3* db, const std::string& key, Read read) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
        logError("settings store: %s", sqlite3_errmsg(db));
        return false;
    }
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = false;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        found = true;
        read(stmt);
    } else if (rc != SQLITE_DONE) {
        logError("settings store: reading \"%s\": %s", key.c_str(), sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return found;
}

}  // namespace

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    if (!ensureOpen()) return defaultValue;
    bool value = defaultValue;
    lookup(m_db, key, [&](sqlite3_stmt* s) {
        switch (sqlite3_column_type(s, 0)) {
        case SQLITE_INTEGER: value = sqlite3_column_int64(s, 0) != 0; break;
        case SQLITE_FLOAT: value = sqlite3_column_double(s, 0) != 0.0; break;
        case SQLITE_TEXT: value = textIsTrue(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))); break;
        default: value = false; break;
        }
    });
    return value;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    if (!ensureOpen()) return defaultValue;
    int value = defaultValue;
    lookup(m_db, key, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            if (text && (std::string(text) == "true" || std::string(text) == "false")) {
                value = std::string(text) == "true";
                return;
            }
        }
        // SQLite's own conversion: REAL truncates, TEXT reads its leading number, NULL is 0.
        sqlite3_int64 v = sqlite3_column_int64(s, 0);
        if (sqlite3_column_type(s, 0) == SQLITE_FLOAT) {
            double d = sqlite3_column_double(s, 0);
            v = std::isfinite(d)
                    ? static_cast<sqlite3_int64>(std::trunc(std::fmax(-2147483648.0, std::fmin(2147483647.0, d))))
                    : 0;
        }
        if (v > 2147483647LL) v = 2147483647LL;
        if (v < -2147483648LL) v = -2147483648LL;
        value = static_cast<int>(v);
    });
    return value;
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) {
    if (!ensureOpen()) return defaultValue;
    float value = defaultValue;
    lookup(m_db, key, [&](sqlite3_stmt* s) { value = static_cast<float>(sqlite3_column_double(s, 0)); });
    return value;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    if (!ensureOpen()) return defaultValue;
    std::string value = defaultValue;
    lookup(m_db, key, [&](sqlite3_stmt* s) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        int n = sqlite3_column_bytes(s, 0);
        std::string stored =
            text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n)) : std::string();
        if (sqlite3_column_type(s, 0) == SQLITE_BLOB || !isText(stored)) {
            logWarning("settings store: the value under \"%s\" is not text (%s); read as \"%s\"", shown(key).c_str(),
                       shown(stored).c_str(), shown(defaultValue).c_str());
            return;
        }
        value = std::move(stored);
    });
    return value;
}

bool KeyValueStore::hasKey(const std::string& key) {
    if (!ensureOpen()) return false;
    return lookup(m_db, key, [](sqlite3_stmt*) {});
}

namespace {

template <typename Bind>
void store(sqlite3* db, bool& inTransaction, const std::string& key, Bind bind) {
    if (key.empty() || !isText(key)) {
        logError("settings store: refusing the key \"%s\": not text", shown(key).c_str());
        return;
    }
    if (!inTransaction) {
        if (exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
            logError("settings store: cannot begin: %s", sqlite3_errmsg(db));
            return;
        }
        inTransaction = true;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        logError("settings store: %s", sqlite3_errmsg(db));
        return;
    }
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bind(stmt);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        logError("settings store: writing \"%s\": %s", key.c_str(), sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
}

}  // namespace

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    trace::event("kv", {{"key", key}, {"value", value}});
    if (!ensureOpen()) return;
    store(m_db, m_inTransaction, key, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value ? 1 : 0); });
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    trace::event("kv", {{"key", key}, {"value", value}});
    if (!ensureOpen()) return;
    store(m_db, m_inTransaction, key, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value); });
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    double stored = shortestDecimal(value);
    trace::event("kv", {{"key", key}, {"value", stored}});
    if (!ensureOpen()) return;
    store(m_db, m_inTransaction, key, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, stored); });
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    if (!isText(value)) {
        logError("settings store: refusing the value \"%s\" for \"%s\": not text", shown(value).c_str(),
                 shown(key).c_str());
        return;
    }
    trace::event("kv", {{"key", key}, {"value", value}});
    if (!ensureOpen()) return;
    store(m_db, m_inTransaction, key, [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool KeyValueStore::fileWasRemoved() const {
    if (m_fileInode == 0) return false;
    struct stat st {};
    return ::stat(m_path.c_str(), &st) != 0 || st.st_ino != m_fileInode || st.st_dev != m_fileDevice;
}

// The file was removed under the game (its folder deleted): every setting, the ones not yet
// committed included, goes into a new file at the same place, and the store carries on there.
void KeyValueStore::writeAgain() {
    std::error_code ec;
    const fs::path folder = fs::path(m_path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        if (g_usingDefaultPath) FileUtils::instance().ensureWritableFolder();
        else fs::create_directories(folder, ec);
    }
    int rc = SQLITE_OK;
    sqlite3* fresh = fs::is_directory(folder, ec) ? tryOpen(m_path, &rc) : nullptr;
    if (!fresh) {
        logError("settings store %s was removed and cannot be written again; settings last only for this run",
                 m_path.c_str());
        m_fileInode = 0;  // said once; the settings stay in the open store
        return;
    }
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* insert = nullptr;
    exec(fresh, "BEGIN IMMEDIATE");
    if (sqlite3_prepare_v2(m_db, "SELECT key, value FROM kv", -1, &rows, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(fresh, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &insert, nullptr) ==
            SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            sqlite3_bind_value(insert, 1, sqlite3_column_value(rows, 0));
            sqlite3_bind_value(insert, 2, sqlite3_column_value(rows, 1));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(insert);
    rc = exec(fresh, "COMMIT");
    if (m_inTransaction) exec(m_db, "ROLLBACK");
    m_inTransaction = false;
    sqlite3_close_v2(m_db);
    m_db = fresh;
    struct stat st {};
    m_fileInode = ::stat(m_path.c_str(), &st) == 0 ? st.st_ino : 0;
    m_fileDevice = st.st_dev;
    if (rc == SQLITE_OK) {
        logWarning("settings store %s was removed while the game ran; written again", m_path.c_str());
        notifyStorageCommitted();
    } else {
        logError("settings store %s: writing it again failed: %s", m_path.c_str(), sqlite3_errmsg(m_db));
    }
}

void KeyValueStore::flush() {
    if (!m_db || !m_inTransaction) return;
    if (fileWasRemoved()) {
        writeAgain();
        return;
    }
    if (exec(m_db, "COMMIT") != SQLITE_OK) {
        logError("settings store: commit failed: %s", sqlite3_errmsg(m_db));
        exec(m_db, "ROLLBACK");
    } else {
        notifyStorageCommitted();
    }
    m_inTransaction = false;
}

}  // namespace eng
