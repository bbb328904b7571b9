// The desktop program's pieces that need no window: new options, where its files go, and the
// ids its touches get.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/desktop/Folders.h"
#include "host/desktop/Options.h"
#include "host/desktop/WindowInput.h"

namespace fs = std::filesystem;

namespace {

bool parse(std::vector<const char*> args, Options& out, std::string& error) {
    args.insert(args.begin(), "glimmerdale");
    return parseOptions(int(args.size()), args.data(), "/assets", out, error);
}

TEST(DesktopOptions, WindowAndGalleryFlags) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--fullscreen", "--mute", "--gallery", "/tmp/pics", "--verbose"}, o, error)) << error;
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.gallery, "/tmp/pics");
    EXPECT_FALSE(o.version);

    ASSERT_TRUE(parse({"-f", "--version"}, o, error));
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.version);
    EXPECT_FALSE(o.mute);
    EXPECT_EQ(o.gallery, "");

    EXPECT_FALSE(parse({"--gallery"}, o, error));
    EXPECT_NE(error.find("--gallery"), std::string::npos);
    EXPECT_FALSE(parse({"--gallery", ""}, o, error));
    EXPECT_NE(error.find("folder"), std::string::npos);
}

// Runs with HOME, XDG_DATA_HOME and PATH pointed into a scratch folder, where a stand-in
// xdg-user-dir says what the desktop's settings would.
class DesktopFolders : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("gd_folders_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "bin");
        for (const char* name : {"HOME", "XDG_DATA_HOME", "PATH"}) {
            const char* v = std::getenv(name);
            m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        ::setenv("HOME", (m_root / "home").c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("PATH", ((m_root / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override {
        for (auto& [name, value] : m_saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        fs::remove_all(m_root);
    }
    // A stand-in xdg-user-dir that prints `answer` (none at all when empty: not installed).
    void xdgUserDirSays(const std::string& answer) {
        const fs::path tool = m_root / "bin" / "xdg-user-dir";
        std::ofstream(tool) << "#!/bin/sh\n[ \"$1\" = PICTURES ] && echo '" << answer << "'\n";
        fs::permissions(tool, fs::perms::owner_all);
    }
    std::string home() const { return (m_root / "home").string(); }

    fs::path m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(DesktopFolders, GalleryIsGlimmerdaleInThePicturesFolderTheDesktopNames) {
    xdgUserDirSays(home() + "/Bilder");
    EXPECT_EQ(defaultGalleryFolder(), home() + "/Bilder/Glimmerdale");
}

TEST_F(DesktopFolders, GalleryFallsBackToPicturesInTheHomeFolder) {
    // xdg-user-dir answers the home folder itself when no Pictures folder is set.
    xdgUserDirSays(home());
    EXPECT_EQ(defaultGalleryFolder(), home() + "/Pictures/Glimmerdale");
    fs::remove(m_root / "bin" / "xdg-user-dir");  // not installed at all
    ::setenv("PATH", (m_root / "bin").c_str(), 1);
    EXPECT_EQ(defaultGalleryFolder(), home() + "/Pictures/Glimmerdale");
}

TEST_F(DesktopFolders, TheGamesOwnFilesStayInTheUsersDataFolder) {
    EXPECT_EQ(defaultWritableFolder(), home() + "/.local/share/glimmerdale/");
    ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    EXPECT_EQ(defaultWritableFolder(), (m_root / "data").string() + "/glimmerdale/");
}

TEST(DesktopTouchIds, FingersGetTheLowestFreeIdAsOnAPhone) {
    TouchIds ids;
    EXPECT_EQ(ids.press(-1), 0);       // the mouse
    EXPECT_EQ(ids.press(501), 1);      // a finger
    EXPECT_EQ(ids.press(501), std::nullopt);  // the same finger again is no new touch
    EXPECT_EQ(ids.find(501), 1);
    EXPECT_EQ(ids.release(-1), 0);
    EXPECT_EQ(ids.release(-1), std::nullopt);
    EXPECT_EQ(ids.find(77), std::nullopt);  // a finger that never came down moves nothing
    EXPECT_EQ(ids.press(502), 0);      // id 0 is free again
    for (int64_t f = 600; f < 600 + TouchIds::kMax - 2; ++f) EXPECT_TRUE(ids.press(f));
    EXPECT_EQ(ids.press(999), std::nullopt);  // every id taken
}

}  // namespace
