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

// getopt_long's ways of giving a value all mean the same; `--` ends the options.
TEST(DesktopOptions, ValuesAfterAnEqualsSignOrAsTheNextArgument) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--seed=7", "--frame", "400x300", "--screenshot=1.5:a.png", "--screenshot", "2:b.png",
                       "--headless", "-v", "--debug-keys", "--"},
                      o, error))
        << error;
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.frameWidth, 400);
    EXPECT_EQ(o.frameHeight, 300);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].path, "a.png");
    EXPECT_DOUBLE_EQ(o.screenshots[1].time, 2.0);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.debugKeys);
    EXPECT_EQ(o.assets, "/assets");

    ASSERT_TRUE(parse({"-h"}, o, error));
    EXPECT_TRUE(o.help);
    EXPECT_FALSE(o.debugKeys);  // a fresh parse forgets the last one's options
    ASSERT_TRUE(parse({"--replay=-odd name.replay", "--writable", "--looks-like-a-flag"}, o, error)) << error;
    EXPECT_EQ(o.replay, "-odd name.replay");
    EXPECT_EQ(o.writable, "--looks-like-a-flag");
}

// Every refusal names the option and why, in one line.
TEST(DesktopOptions, BadFlagsSayWhatIsWrong) {
    const std::string kLongValue(10000, '7');
    const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
        {{"--nonsense"}, "unknown or ambiguous option '--nonsense'"},
        {{"--nonsense=3"}, "unknown or ambiguous option '--nonsense'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed=-1"}, "--seed wants a whole number, got '-1'"},
        {{"--frame=0x10"}, "--frame wants WxH in pixels, got '0x10'"},
        {{"--seconds", "soon"}, "--seconds wants a number of seconds, got 'soon'"},
        {{"--screenshot=2"}, "--screenshot wants T:FILE.png, got '2'"},
        {{"--writable="}, "--writable wants a folder"},
        {{"--gallery="}, "--gallery wants a folder"},
        {{"play.replay"}, "unexpected argument 'play.replay' (every option starts with --)"},
        {{"--", "--headless"}, "unexpected argument '--headless' (every option starts with --)"},
        // A value pasted by mistake is cut: its start, and how long it was.
        {{"--frame", kLongValue.c_str()},
         "--frame wants WxH in pixels, got '" + std::string(60, '7') + "...' (10000 characters)"},
    };
    for (const auto& [args, expected] : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << args[0];
        EXPECT_EQ(error, expected) << args[0];
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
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

// A folder flag is refused up front, with the reason, when nothing could be kept there.
TEST_F(DesktopFolders, AFolderFlagIsCheckedBeforeTheRun) {
    const fs::path file = m_root / "a file";
    std::ofstream(file) << "x";
    EXPECT_EQ(folderProblem(home()), "");
    EXPECT_EQ(folderProblem((m_root / "new" / "deeper").string()), "");  // made when needed
    EXPECT_EQ(folderProblem(file.string()), "it is a file, not a folder");
    EXPECT_EQ(folderProblem((file / "sub").string()), file.string() + " is a file, not a folder");
    EXPECT_FALSE(fs::exists(m_root / "new"));  // looking made nothing
}

// The language follows the environment as gettext reads it.
TEST(DesktopLocale, LanguageComesFirstUnlessTheLocaleIsC) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names)
        saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang, *expected;
    };
    const Case cases[] = {
        {"fr", "", "", "en_US.UTF-8", "fr"},
        {"sv:de_AT:es", "", "", "en_US.UTF-8", "de_AT"},  // the first one we ship
        {"sv:nb", "", "", "es_ES.UTF-8", "es_ES.UTF-8"},  // none we ship: the locale
        {"fr", "", "", "C.UTF-8", "C.UTF-8"},             // C: LANGUAGE is ignored
        {"fr", "", "", "", ""},
        {"", "de_DE", "hi_IN", "es_ES", "de_DE"},  // LC_ALL, LC_MESSAGES, LANG
        {"", "", "hi_IN", "es_ES", "hi_IN"},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        for (size_t i = 0; i < 4; ++i) ::setenv(names[i], values[i], 1);
        EXPECT_EQ(environmentLocale(), c.expected) << "LANGUAGE=" << c.language << " LANG=" << c.lang;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
        else ::unsetenv(names[i]);
    }
}

TEST(DesktopTouchIds, FingersGetTheLowestFreeIdAsOnAPhone) {
    TouchIds ids;
    EXPECT_EQ(ids.press(-1), 0);              // the mouse
    EXPECT_EQ(ids.press(501), 1);             // a finger
    EXPECT_EQ(ids.press(501), std::nullopt);  // the same finger again is no new touch
    EXPECT_EQ(ids.find(501), 1);
    EXPECT_EQ(ids.release(-1), 0);
    EXPECT_EQ(ids.release(-1), std::nullopt);
    EXPECT_EQ(ids.find(77), std::nullopt);  // a finger that never came down moves nothing
    EXPECT_EQ(ids.press(502), 0);           // id 0 is free again
    for (int64_t f = 600; f < 600 + TouchIds::kMax - 2; ++f) EXPECT_TRUE(ids.press(f));
    EXPECT_EQ(ids.press(999), std::nullopt);  // every id taken
}

}  // namespace
