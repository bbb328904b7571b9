#include "engine/platform/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

// The one store closes the shared database when it goes: no copy may do that behind its back.
static_assert(!std::is_copy_constructible_v<eng::KeyValueStore> && !std::is_copy_assignable_v<eng::KeyValueStore>);
using eng::KeyValueStore;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps parallel runs apart; the removal below clears what an
        // earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("gd_kv_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.sqlite").string();
        eng::setLogToStderr(false);
        eng::trace::captureToMemory(true);
        eng::trace::clearMemory();
    }
    void TearDown() override {
        kv().close();
        eng::trace::captureToMemory(false);
        eng::trace::clearMemory();
        eng::setLogToStderr(true);
        // The error_code overload doesn't throw, so a failed cleanup can't fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static KeyValueStore& kv() { return KeyValueStore::getInstance(); }
    // Only "log" events count, so a "kv" event whose key or value holds the same text is not a
    // match. The search runs over raw JSON, where a quote in the text would be escaped.
    bool anyLogContains(const std::string& text) const {
        for (const auto& l : eng::trace::memoryLines())
            if (l.find("\"ev\":\"log\"") != std::string::npos && l.find(text) != std::string::npos) return true;
        return false;
    }
    fs::path dir;
    std::string path;
};

TEST_F(KeyValueStoreTest, ValuesKeepTheirTypeAndReadSensiblyAsOthers) {
    ASSERT_TRUE(kv().open(path));
    kv().setBoolForKey("b", true);
    kv().setIntegerForKey("i", 1001);
    kv().setFloatForKey("f", 0.8f);
    kv().setStringForKey("s", "12");
    kv().setStringForKey("word", "Fish.atlas");
    kv().setStringForKey("quote", "it's \"1000\"; DROP TABLE kv;--");
    kv().flush();
    kv().close();
    ASSERT_TRUE(kv().open(path));

    EXPECT_TRUE(kv().getBoolForKey("b"));
    EXPECT_EQ(kv().getIntegerForKey("b"), 1);
    EXPECT_EQ(kv().getIntegerForKey("i"), 1001);
    EXPECT_EQ(kv().getStringForKey("i"), "1001");
    EXPECT_TRUE(kv().getBoolForKey("i"));
    // The float must come back exactly. As an integer 0.8 truncates to 0, and as text it is the
    // short "0.8", not the longer digits of the float widened to double.
    EXPECT_EQ(kv().getFloatForKey("f"), 0.8f);
    EXPECT_EQ(kv().getIntegerForKey("f"), 0);
    EXPECT_EQ(kv().getStringForKey("f"), "0.8");
    EXPECT_EQ(kv().getIntegerForKey("s"), 12);
    EXPECT_EQ(kv().getFloatForKey("s"), 12.0f);
    EXPECT_TRUE(kv().getBoolForKey("s"));
    // Text that isn't a number reads as false and 0, while "12" above parses to 12 and so to true.
    EXPECT_FALSE(kv().getBoolForKey("word"));
    EXPECT_EQ(kv().getIntegerForKey("word"), 0);
    EXPECT_EQ(kv().getStringForKey("quote"), "it's \"1000\"; DROP TABLE kv;--");

    // Missing keys: the built-in defaults, or the caller's.
    EXPECT_FALSE(kv().hasKey("nothing"));
    EXPECT_FALSE(kv().getBoolForKey("nothing"));
    EXPECT_EQ(kv().getIntegerForKey("nothing"), 0);
    EXPECT_EQ(kv().getFloatForKey("nothing"), 0.0f);
    EXPECT_EQ(kv().getStringForKey("nothing"), "");
    EXPECT_EQ(kv().getIntegerForKey("nothing", 7), 7);
    EXPECT_EQ(kv().getStringForKey("nothing", "x"), "x");

    // A later set of another type replaces the value.
    kv().setIntegerForKey("b", 5);
    EXPECT_EQ(kv().getIntegerForKey("b"), 5);
    EXPECT_TRUE(kv().hasKey("b"));
}

TEST_F(KeyValueStoreTest, EverySetWritesItsTypedValueToTheTrace) {
    ASSERT_TRUE(kv().open(path));
    eng::trace::clearMemory();
    kv().setBoolForKey("IsAppOpenFirsTime_Spine", false);
    kv().setIntegerForKey("SpineResetData", 1000);
    kv().setFloatForKey("Scale_Ratio", 0.9f);
    kv().setStringForKey("1000", "Fish.atlas");
    std::vector<std::string> lines;
    for (const auto& line : eng::trace::memoryLines()) {
        auto j = nlohmann::ordered_json::parse(line);
        // "t" is left out of the exact comparison. ordered_json keeps the fields in the order they
        // were written, so that order is checked too.
        j.erase("t");
        lines.push_back(j.dump());
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], R"({"ev":"kv","key":"IsAppOpenFirsTime_Spine","value":false})");
    EXPECT_EQ(lines[1], R"({"ev":"kv","key":"SpineResetData","value":1000})");
    // 0.9f widened to double would print as 0.8999999761581421; the trace must give the short
    // form.
    EXPECT_EQ(lines[2], R"({"ev":"kv","key":"Scale_Ratio","value":0.9})");
    EXPECT_EQ(lines[3], R"({"ev":"kv","key":"1000","value":"Fish.atlas"})");
}

// A child process sets, flushes, sets again and is killed before (or after) the second flush.
// What was flushed survives; what was not is gone; the file is sound either way.
TEST_F(KeyValueStoreTest, FlushedSettingsSurviveAKilledProcess) {
    for (bool flushSecond : {false, true}) {
        SCOPED_TRACE(flushSecond ? "killed after the second flush" : "killed between set and flush");
        // Closed before the fork so that parent and child don't share an open store; the file is
        // removed so the second round can't see the first round's values.
        kv().close();
        fs::remove(path);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            KeyValueStore& store = KeyValueStore::getInstance();
            store.open(path);
            store.setIntegerForKey("kept", 42);
            store.setStringForKey("name", "first");
            store.flush();
            store.setStringForKey("name", "second");
            for (int i = 0; i < 200; ++i) store.setIntegerForKey("bulk" + std::to_string(i), i);
            if (flushSecond) store.flush();
            char c = 1;
            if (::write(ready[1], &c, 1) != 1) ::_exit(2);
            // The child stays alive with its state in memory until SIGKILL, which runs no
            // destructors or exit handlers that could flush it.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        // Blocks until the child has made all its sets, so the kill can't land too early. If the
        // child exits first, the read returns 0 and the assertion fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        ASSERT_TRUE(kv().open(path));
        EXPECT_EQ(kv().getIntegerForKey("kept"), 42);
        EXPECT_EQ(kv().getStringForKey("name"), flushSecond ? "second" : "first");
        // The last key of the bulk sets stands for the batch: it exists only if the second flush
        // ran.
        EXPECT_EQ(kv().hasKey("bulk199"), flushSecond);
        EXPECT_FALSE(anyLogContains("damaged")) << "a killed writer must not leave a damaged store";
        kv().close();
    }
}

TEST_F(KeyValueStoreTest, DamagedStoreIsMovedAsideAndReplaced) {
    // Build a real store with enough rows to span several pages, for the torn case.
    ASSERT_TRUE(kv().open(path));
    for (int i = 0; i < 500; ++i) kv().setStringForKey("key" + std::to_string(i), std::string(100, 'x'));
    kv().flush();
    kv().close();
    auto good = fs::file_size(path);

    struct Case {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"garbage", [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(5000, 'G'); }},
        {"torn", [&] { fs::resize_file(path, good / 3); }},
        {"zeroed header",
         [&] {
             std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
             f.write(std::string(100, '\0').data(), 100);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restore a sound copy, then damage it.
        for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        ASSERT_TRUE(kv().open(path));
        for (int i = 0; i < 500; ++i) kv().setStringForKey("key" + std::to_string(i), std::string(100, 'x'));
        kv().flush();
        kv().close();
        c.damage();
        eng::trace::clearMemory();

        EXPECT_TRUE(kv().open(path));
        EXPECT_TRUE(anyLogContains("moved aside"));
        int aside = 0;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("settings.sqlite.corrupt-", 0) == 0) ++aside;
        EXPECT_EQ(aside, 1);
        EXPECT_FALSE(kv().hasKey("key1"));
        kv().setIntegerForKey("after", 3);
        kv().flush();
        kv().close();
        ASSERT_TRUE(kv().open(path));
        EXPECT_EQ(kv().getIntegerForKey("after"), 3);
        kv().close();
    }
}

TEST_F(KeyValueStoreTest, UnusableFolderKeepsSettingsForTheRun) {
    std::string blocked = (dir / "no_such_dir" / "settings.sqlite").string();
    // The parent folder doesn't exist, so open fails, yet set, get and flush must still work from
    // memory.
    EXPECT_FALSE(kv().open(blocked));
    kv().setIntegerForKey("volatile", 9);
    EXPECT_EQ(kv().getIntegerForKey("volatile"), 9);
    kv().flush();
    EXPECT_TRUE(anyLogContains("only for this run"));
}

TEST_F(KeyValueStoreTest, DefaultStoreLivesInTheWritableFolderAndFollowsIt) {
    kv().close();
    std::string before = eng::FileUtils::instance().getWritablePath();
    fs::path a = dir / "a", b = dir / "b";
    eng::FileUtils::instance().setWritablePath(a.string());
    // No open call comes first: using a closed store opens settings.sqlite in the current writable
    // folder.
    kv().setIntegerForKey("where", 1);
    kv().flush();
    EXPECT_TRUE(fs::exists(a / "settings.sqlite"));
    eng::FileUtils::instance().setWritablePath(b.string());
    EXPECT_EQ(kv().getIntegerForKey("where"), 0) << "a new writable folder has its own store";
    kv().setIntegerForKey("where", 2);
    kv().flush();
    EXPECT_TRUE(fs::exists(b / "settings.sqlite"));
    eng::FileUtils::instance().setWritablePath(a.string());
    // Back in the first folder the value is 1, not the 2 just written to the other, so nothing
    // read or set there may linger.
    EXPECT_EQ(kv().getIntegerForKey("where"), 1);
    kv().close();
    // The writable path is shared by the whole process, so later tests need the earlier one back.
    if (!before.empty()) eng::FileUtils::instance().setWritablePath(before);
}

// Keys and values are text: a damaged value (bytes with a NUL, say, under a journal key) reads
// as the default, and nothing that is not text is ever written, neither as a key nor as a value.
TEST_F(KeyValueStoreTest, OnlyTextIsReadAsTextOrWrittenAsKeyOrValue) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                               "INSERT INTO kv VALUES('1000', CAST(X'466973680061746C6173' AS BLOB));"
                               "INSERT INTO kv VALUES('1001', CAST(X'46697368FF' AS TEXT));"
                               "INSERT INTO kv VALUES('1002', 'Fish.atlas');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(kv().open(path));
    EXPECT_EQ(kv().getStringForKey("1000", "none"), "none");
    EXPECT_EQ(kv().getStringForKey("1001", "none"), "none");
    EXPECT_EQ(kv().getStringForKey("1002"), "Fish.atlas");
    EXPECT_TRUE(anyLogContains("the value under \\\"1000\\\" is not text (Fish\\\\x00atlas)"));

    const std::string nul("SpineDataFlag_Fish\0atlas", 24), badUtf8("caf\xe9"), overlong("\xc0\xaf");
    for (const std::string& key : {nul, badUtf8, overlong, std::string()}) {
        kv().setBoolForKey(key, false);
        kv().setStringForKey(key, "x");
    }
    for (const std::string& value : {nul, badUtf8}) kv().setStringForKey("name", value);
    kv().setStringForKey("ok", "caf\xc3\xa9 \xf0\x9f\x98\x80");  // UTF-8 is text
    kv().flush();
    kv().close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM kv ORDER BY key", -1, &rows, nullptr), SQLITE_OK);
    std::vector<std::string> keys;
    while (sqlite3_step(rows) == SQLITE_ROW)
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_blob(rows, 0)),
                          size_t(sqlite3_column_bytes(rows, 0)));
    sqlite3_finalize(rows);
    sqlite3_close(db);
    EXPECT_EQ(keys, (std::vector<std::string>{"1000", "1001", "1002", "ok"}));
    EXPECT_TRUE(anyLogContains("refusing the key \\\"SpineDataFlag_Fish\\\\x00atlas\\\": not text"));
}

// The folder (and the store in it) deleted while the game runs: the next flush writes every
// setting again, the unflushed ones included.
TEST_F(KeyValueStoreTest, AStoreRemovedWithItsFolderIsWrittenAgainAtTheNextFlush) {
    const fs::path folder = dir / "data", file = folder / "settings.sqlite";
    fs::create_directories(folder);
    ASSERT_TRUE(kv().open(file.string()));
    kv().setIntegerForKey("before", 1);
    kv().flush();
    fs::remove_all(folder);
    kv().setIntegerForKey("after", 2);
    kv().flush();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(anyLogContains("written again"));
    kv().setIntegerForKey("later", 3);
    kv().flush();
    kv().close();
    ASSERT_TRUE(kv().open(file.string()));
    EXPECT_EQ(kv().getIntegerForKey("before"), 1);
    EXPECT_EQ(kv().getIntegerForKey("after"), 2);
    EXPECT_EQ(kv().getIntegerForKey("later"), 3);
}

}  // namespace
