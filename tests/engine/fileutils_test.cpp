// Where files are found and how they are written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/platform/FileUtils.h"
#include "support/FileSizeLimit.h"

namespace fs = std::filesystem;
using eng::FileUtils;

namespace {

// Each test gets an empty folder named after the process id and runs with it as the current
// directory, which the relative path test depends on.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so that TearDown can undo the change of directory, which applies to the whole
        // process.
        m_saved = fs::current_path();
        m_root = fs::temp_directory_path() / ("gd_fileutils_" + std::to_string(::getpid()));
        // An earlier run with the same process id may have left files that would upset the counts
        // below.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "assets");
        fs::current_path(m_root);
        FileUtils::instance().setAssetPaths({(m_root / "assets").string()});
    }
    void TearDown() override {
        // Step out before deleting, or the process would be left in a directory that no longer
        // exists.
        fs::current_path(m_saved);
        fs::remove_all(m_root);
    }
    fs::path m_saved, m_root;
};

TEST_F(FileUtilsTest, RelativeWritableFolderStillFindsWhatWasSavedThere) {
    // A photo saved under a relative folder must be found again by writable path + name.
    FileUtils& files = FileUtils::instance();
    // The current directory is m_root, so this has to come out as the absolute m_root/saves/.
    files.setWritablePath("saves");
    ASSERT_EQ(files.getWritablePath().front(), '/');
    ASSERT_EQ(files.getWritablePath().back(), '/');
    ASSERT_TRUE(files.writeToWritableFolder("paint_Save.png", {1, 2, 3}));
    EXPECT_EQ(files.fullPathForFilename(files.getWritablePath() + "paint_Save.png"),
              (m_root / "saves" / "paint_Save.png").string());
}

TEST_F(FileUtilsTest, RelativeAssetFolderHandsBackPathsThatOpenAgain) {
    // `--assets build/assets`: labels open a font by the full path they were given, so that
    // path must read the same file again rather than be looked up inside the folder twice.
    FileUtils& files = FileUtils::instance();
    fs::create_directories(m_root / "assets" / "fonts");
    std::ofstream(m_root / "assets" / "fonts" / "Carter One.ttf") << "font";
    files.setAssetPaths({"assets"});
    const std::string full = files.fullPathForFilename("fonts/Carter One.ttf");
    EXPECT_EQ(full, (m_root / "assets" / "fonts" / "Carter One.ttf").string());
    EXPECT_EQ(files.getStringFromFile(full), "font");
}

TEST_F(FileUtilsTest, OnlyPlainFileNamesAreWrittenAndNothingIsLeftHalfWritten) {
    FileUtils& files = FileUtils::instance();
    files.setWritablePath((m_root / "w").string());
    for (const char* bad : {"", ".", "..", "../escape.png", "sub/dir.png"})
        EXPECT_FALSE(files.writeToWritableFolder(bad, {1})) << bad;
    EXPECT_FALSE(fs::exists(m_root / "escape.png"));
    ASSERT_TRUE(files.writeToWritableFolder("a.png", {9, 9}));
    {
        // The disk fills up part-way through a new version: the old file is still whole.
        gdtest::FileSizeLimit full(16);
        EXPECT_FALSE(files.writeToWritableFolder("a.png", std::vector<uint8_t>(1000, 7)));
    }
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(m_root / "w")) entries.insert(entry.path().filename().string());
    // No temporary file stays behind; beside the file only the folder's lock.
    EXPECT_EQ(entries, (std::set<std::string>{"a.png", ".glimmerdale.lock"}));
    EXPECT_EQ(files.lastWriteReason(), "the file is larger than this process may write");
    std::vector<uint8_t> kept;
    ASSERT_TRUE(files.getData((m_root / "w" / "a.png").string(), kept));
    EXPECT_EQ(kept, (std::vector<uint8_t>{9, 9}));
}

// Only what a save cut short left goes: our temporary names, made before this run (or by a
// writer that is gone), that no running copy holds locked.
TEST_F(FileUtilsTest, LeftoversOfAnInterruptedSaveAreRemovedAtStart) {
    const fs::path folder = m_root / "w";
    fs::create_directories(folder / ".kept.tmp");  // not a file: left alone
    const std::string mine = ".paint_Save.png.glimmerdale-" + std::to_string(::getpid()) + "-AbC123";
    for (const char* name : {".paint_Save.png.tmp", ".Image_Save.png.tmp", ".paint_Save2.png.glimmerdale-1-Qw3rTy",
                             "paint_Save.png", "notes.tmp", ".tmp", ".other.glimmerdale-2-LiVe00"})
        std::ofstream(folder / name) << "x";
    std::ofstream(folder / mine) << "a save of this run, still being written";
    // Everything but this run's own file is from an earlier run.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != mine)
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Another copy is writing this one right now: it holds it locked.
    const int live = ::open((folder / ".other.glimmerdale-2-LiVe00").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    FileUtils::instance().setWritablePath(folder.string());
    ::close(live);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{".kept.tmp", "paint_Save.png", "notes.tmp", ".tmp", mine,
                                           ".other.glimmerdale-2-LiVe00", ".glimmerdale.lock"}));
}

}  // namespace
