// The gallery a parent finds the saved pictures in: every save a new dated PNG, none replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/platform/Gallery.h"

namespace fs = std::filesystem;
namespace gallery = eng::gallery;

namespace {

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("gd_gallery_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        gallery::setFolder((m_root / "Pictures" / "Glimmerdale").string());
    }
    void TearDown() override {
        gallery::setFolder("");
        fs::remove_all(m_root);
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_root / "Pictures" / "Glimmerdale"))
            out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path m_root;
};

// A fixed moment, so the names are known: 2026-03-05 09:07:02 local time.
std::time_t moment() {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026.
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 2;
    // A negative value lets mktime work out whether summer time applies; a wrong fixed value could
    // shift the hour in the expected names.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST_F(GalleryTest, EachPictureGetsANewDatedNameAndNoneIsReplaced) {
    const std::string first = gallery::keep({1, 1, 1}, moment());
    // With the time equal, the plain name is taken, so a counter starting at 2 is added before the
    // extension.
    const std::string second = gallery::keep({2, 2}, moment());  // the same second
    const std::string third = gallery::keep({3}, moment());
    EXPECT_EQ(fs::path(first).filename(), "Glimmerdale 2026-03-05 09-07-02.png");
    EXPECT_EQ(fs::path(second).filename(), "Glimmerdale 2026-03-05 09-07-02 (2).png");
    EXPECT_EQ(fs::path(third).filename(), "Glimmerdale 2026-03-05 09-07-02 (3).png");
    EXPECT_EQ(read(first), std::string(3, '\1'));
    EXPECT_EQ(read(second), std::string(2, '\2'));
    // Nothing else is left behind: no temporary file.
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(GalleryTest, AFileAlreadyThereUnderTheNameIsKept) {
    fs::create_directories(m_root / "Pictures" / "Glimmerdale");
    const fs::path mine = m_root / "Pictures" / "Glimmerdale" / "Glimmerdale 2026-03-05 09-07-02.png";
    // Planted under exactly the name keep() would try first for this moment.
    std::ofstream(mine) << "a parent's own picture";
    const std::string kept = gallery::keep({7}, moment());
    EXPECT_EQ(fs::path(kept).filename(), "Glimmerdale 2026-03-05 09-07-02 (2).png");
    // The text is compared too, since a new name alone would not prove that the old file was left
    // untouched.
    EXPECT_EQ(read(mine.string()), "a parent's own picture");
}

TEST_F(GalleryTest, NoFolderOrAnUnwritableOneKeepsNothing) {
    gallery::setFolder("");
    EXPECT_FALSE(gallery::enabled());
    EXPECT_EQ(gallery::keep({1}, moment()), "");

    // The "folder" is a file: nothing can be kept there, and nothing crashes.
    fs::create_directories(m_root);
    std::ofstream(m_root / "blocked") << "x";
    gallery::setFolder((m_root / "blocked").string());
    // A regular file stands where the directory should be, so the save fails and is reported by an
    // empty path.
    EXPECT_EQ(gallery::keep({1}, moment()), "");
    EXPECT_EQ(read((m_root / "blocked").string()), "x");
}

// A kill during a save once left hidden ".Glimmerdale-XXXXXX" files in the Pictures folder for
// ever: those from an earlier run go at the next start; the parent's own files stay.
TEST_F(GalleryTest, HiddenFilesOfACutShortSaveGoAtTheNextStart) {
    const fs::path dir = m_root / "Pictures" / "Glimmerdale";
    fs::create_directories(dir);
    for (const char* name : {".Glimmerdale-Xy12Ab", ".Glimmerdale 2026-03-05 09-07-02.png.glimmerdale-1-Qw3rTy",
                             ".hidden-by-the-parent", "Glimmerdale 2026-03-05 09-07-02.png"})
        std::ofstream(dir / name) << "half a picture";
    for (const auto& e : fs::directory_iterator(dir))
        fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(2));
    gallery::setFolder(dir.string());
    EXPECT_EQ(names(), (std::vector<std::string>{".hidden-by-the-parent", "Glimmerdale 2026-03-05 09-07-02.png"}));
}

}  // namespace
