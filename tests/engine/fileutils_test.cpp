// Where files are found and how they are written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/platform/FileUtils.h"
#include "support/FileSizeLimit.h"

namespace fs = std::filesystem;
using eng::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = fs::current_path();
        m_root = fs::temp_directory_path() / ("gd_fileutils_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "assets");
        fs::current_path(m_root);
        FileUtils::instance().setAssetPaths({(m_root / "assets").string()});
    }
    void TearDown() override {
        fs::current_path(m_saved);
        fs::remove_all(m_root);
    }
    fs::path m_saved, m_root;
};

TEST_F(FileUtilsTest, RelativeWritableFolderStillFindsWhatWasSavedThere) {
    // A photo saved under a relative folder must be found again by writable path + name.
    FileUtils& files = FileUtils::instance();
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
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(m_root / "w")) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);  // no temporary file stays behind
    std::vector<uint8_t> kept;
    ASSERT_TRUE(files.getData((m_root / "w" / "a.png").string(), kept));
    EXPECT_EQ(kept, (std::vector<uint8_t>{9, 9}));
}

TEST_F(FileUtilsTest, LeftoversOfAnInterruptedSaveAreRemovedAtStart) {
    const fs::path folder = m_root / "w";
    fs::create_directories(folder / ".kept.tmp");  // not a file: left alone
    for (const char* name : {".paint_Save.png.tmp", ".Image_Save.png.tmp", "paint_Save.png", "notes.tmp", ".tmp"})
        std::ofstream(folder / name) << "x";
    FileUtils::instance().setWritablePath(folder.string());
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{".kept.tmp", "paint_Save.png", "notes.tmp", ".tmp"}));
}

}  // namespace
