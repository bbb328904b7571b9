// Saves cut short and saves running side by side: a kill at any moment of any kind of save
// leaves the old file whole and no hidden file after the next start; a start-up never removes
// what another running copy is writing; a failure says its true reason.
#include "engine/platform/AtomicWrite.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Gallery.h"

namespace fs = std::filesystem;
namespace aw = eng::atomicwrite;
using eng::FileUtils;

namespace {

class AtomicWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("gd_atomic_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        eng::setLogToStderr(false);
        eng::trace::captureToMemory(true);
        eng::trace::clearMemory();
    }
    void TearDown() override {
        aw::setStageHookForTests(nullptr);
        eng::gallery::setFolder("");
        FileUtils::instance().setWritablePath("");
        eng::trace::captureToMemory(false);
        eng::trace::clearMemory();
        eng::setLogToStderr(true);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    static std::set<std::string> hidden(const fs::path& folder) {
        std::set<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (aw::isTemporaryName(e.path().filename().string())) out.insert(e.path().filename().string());
        return out;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static bool logged(const std::string& text) {
        for (const auto& l : eng::trace::memoryLines())
            if (l.find("\"ev\":\"log\"") != std::string::npos && l.find(text) != std::string::npos) return true;
        return false;
    }
    // Runs `save` in a child that stops itself at `stage` of the save; returns the stopped child.
    static pid_t stoppedInSave(aw::Stage stage, const std::function<void()>& save) {
        const pid_t child = ::fork();
        if (child == 0) {
            aw::setStageHookForTests([stage](aw::Stage at, const std::string&) {
                if (at == stage) ::raise(SIGSTOP);
            });
            save();
            ::_exit(3);  // the save ended without reaching the stage
        }
        int status = 0;
        ::waitpid(child, &status, WUNTRACED);
        EXPECT_TRUE(WIFSTOPPED(status)) << "the save never reached the moment aimed at";
        return child;
    }
    static void killAndReap(pid_t child) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    fs::path m_root;
};

const std::vector<uint8_t> kOld(3000, 'o'), kNew(200000, 'n');

// Each kind of save, killed half-written and killed whole but not yet in place; then the game
// starts again on the same folders.
TEST_F(AtomicWriteTest, AKilledSaveOfEachKindLeavesTheOldFileAndNoHiddenFileAfterTheNextStart) {
    const fs::path writable = m_root / "writable", gallery = m_root / "Pictures", shots = m_root / "shots";
    struct Kind {
        const char* name;
        fs::path folder;
        std::function<void()> save;     // in the child
        std::function<void()> restart;  // the next start-up (or the next screenshot)
        fs::path target;                // the file the save replaces; empty for the gallery
    };
    const std::vector<Kind> kinds = {
        {"photo in the writable folder", writable,
         [&] { FileUtils::instance().writeToWritableFolder("paint_Save.png", kNew); },
         [&] { FileUtils::instance().setWritablePath(writable.string()); }, writable / "paint_Save.png"},
        {"picture in the gallery",
         gallery,
         [] { eng::gallery::keep(kNew); },
         [&] { eng::gallery::setFolder(gallery.string()); },
         {}},
        {"screenshot", shots, [&] { aw::replace((shots / "shot.png").string(), kNew); },
         [&] { EXPECT_TRUE(aw::replace((shots / "shot.png").string(), kOld).ok); }, shots / "shot.png"},
    };
    for (const Kind& kind : kinds) {
        for (aw::Stage stage : {aw::Stage::Writing, aw::Stage::Synced}) {
            SCOPED_TRACE(std::string(kind.name) + (stage == aw::Stage::Writing ? ", half written" : ", synced"));
            fs::remove_all(kind.folder);
            FileUtils::instance().setWritablePath(writable.string());
            eng::gallery::setFolder(gallery.string());
            fs::create_directories(kind.folder);
            if (!kind.target.empty()) {
                ASSERT_TRUE(aw::replace(kind.target.string(), kOld).ok);
            }

            killAndReap(stoppedInSave(stage, kind.save));
            ASSERT_EQ(hidden(kind.folder).size(), 1u) << "the kill did not land inside the save";
            if (!kind.target.empty()) {
                EXPECT_EQ(read(kind.target), std::string(kOld.begin(), kOld.end()));
            }

            eng::trace::clearMemory();
            kind.restart();
            EXPECT_EQ(hidden(kind.folder), std::set<std::string>{});
            EXPECT_TRUE(logged("left by a save cut short"));
            if (!kind.target.empty()) {
                EXPECT_EQ(read(kind.target), std::string(kOld.begin(), kOld.end()));
            }
        }
    }
}

// Another copy is half-way through its save when this one starts: its file stays, and its save
// ends whole.
TEST_F(AtomicWriteTest, AStartUpNeverRemovesTheSaveAnotherCopyIsWriting) {
    const fs::path writable = m_root / "writable", gallery = m_root / "Pictures";
    fs::create_directories(gallery);
    FileUtils::instance().setWritablePath(writable.string());
    for (bool inGallery : {false, true}) {
        SCOPED_TRACE(inGallery ? "gallery" : "writable folder");
        const fs::path folder = inGallery ? gallery : writable;
        const pid_t other = stoppedInSave(aw::Stage::Writing, [&] {
            if (inGallery) {
                eng::gallery::setFolder(gallery.string());
                ::_exit(eng::gallery::keep(kNew).empty() ? 4 : 0);
            }
            ::_exit(FileUtils::instance().writeToWritableFolder("paint_Save1.png", kNew) ? 0 : 4);
        });
        EXPECT_EQ(hidden(folder).size(), 1u);
        // This copy starts: it clears leftovers in both folders.
        eng::gallery::setFolder(gallery.string());
        aw::removeLeftovers(writable.string());
        EXPECT_EQ(hidden(folder).size(), 1u) << "the other copy's save was removed under it";

        ::kill(other, SIGCONT);
        int status = 0;
        ::waitpid(other, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the other copy's save failed";
        EXPECT_EQ(hidden(folder), std::set<std::string>{});
        if (!inGallery) {
            EXPECT_EQ(fs::file_size(writable / "paint_Save1.png"), kNew.size());
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(gallery), fs::directory_iterator()), 1);
}

// A second copy on the same writable folder plays with a private one and says so; the first
// copy's files are untouched.
TEST_F(AtomicWriteTest, ASecondCopyOnTheSameFolderPlaysWithAPrivateOne) {
    const fs::path writable = m_root / "writable";
    FileUtils& files = FileUtils::instance();
    files.setWritablePath(writable.string());
    ASSERT_TRUE(files.writeToWritableFolder("paint_Save.png", kOld));
    ASSERT_EQ(files.heldByAnotherCopy(), "");
    files.setWritablePath("");  // the folder is let go, so that the child starts first

    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    const pid_t first = ::fork();
    if (first == 0) {  // the first copy: holds the folder until told to end
        ::close(done[1]);
        files.setWritablePath(writable.string());
        char c;
        ::_exit(::read(done[0], &c, 1) == 1 && files.writeToWritableFolder("Image_Save.png", kOld) ? 0 : 4);
    }
    ::close(done[0]);
    // The child owns the folder once its lock file names it.
    for (int i = 0; i < 500 && read(writable / ".glimmerdale.lock") != std::to_string(first) + "\n"; ++i)
        ::usleep(2000);
    files.setWritablePath(writable.string());
    EXPECT_EQ(files.heldByAnotherCopy(), writable.string() + "/");
    const std::string privateFolder = files.getWritablePath();
    EXPECT_NE(privateFolder, writable.string() + "/");
    EXPECT_NE(files.writableNotice().find("Another copy of the game is using " + writable.string()), std::string::npos);
    EXPECT_NE(files.writableNotice().find("(process " + std::to_string(first) + ")"), std::string::npos);
    EXPECT_TRUE(files.writeToWritableFolder("paint_Save.png", kNew));
    EXPECT_EQ(fs::file_size(fs::path(privateFolder) / "paint_Save.png"), kNew.size());
    EXPECT_EQ(fs::file_size(writable / "paint_Save.png"), kOld.size()) << "the first copy's photo was replaced";

    ASSERT_EQ(::write(done[1], "x", 1), 1);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first copy could not save";
    // The private folder goes with the run; the folder is free again for the next start.
    files.setWritablePath(writable.string());
    EXPECT_FALSE(fs::exists(privateFolder));
    EXPECT_EQ(files.heldByAnotherCopy(), "");
}

// The writable folder deleted while the game runs is made again; one that cannot be made is
// said once.
TEST_F(AtomicWriteTest, AWritableFolderThatDisappearsIsMadeAgain) {
    const fs::path writable = m_root / "data" / "glimmerdale";
    FileUtils& files = FileUtils::instance();
    files.setWritablePath(writable.string());
    for (int photo = 0; photo < 3; ++photo) {
        fs::remove_all(m_root / "data");
        EXPECT_TRUE(files.writeToWritableFolder("paint_Save" + std::to_string(photo) + ".png", kOld)) << photo;
        EXPECT_TRUE(fs::exists(writable / ("paint_Save" + std::to_string(photo) + ".png")));
        EXPECT_TRUE(fs::exists(writable / ".glimmerdale.lock")) << "the new folder is not held";
    }
    EXPECT_TRUE(logged("was gone; made it again"));

    // The folder's parent becomes a file: nothing can be kept, and that is said once.
    fs::remove_all(m_root / "data");
    std::ofstream(m_root / "data") << "x";
    eng::trace::clearMemory();
    EXPECT_FALSE(files.writeToWritableFolder("paint_Save.png", kOld));
    EXPECT_FALSE(files.writeToWritableFolder("paint_Save.png", kOld));
    int told = 0;
    for (const auto& l : eng::trace::memoryLines()) told += l.find("cannot be made again") != std::string::npos;
    EXPECT_EQ(told, 1);
}

// Each failure names what really went wrong.
TEST_F(AtomicWriteTest, FailuresNameTheirTrueReason) {
    fs::create_symlink(m_root / "unplugged-drive", m_root / "link");
    std::ofstream(m_root / "file") << "x";
    struct Case {
        fs::path folder;
        std::string problem;
    };
    for (const Case& c :
         {Case{m_root / "link", "is a link to " + (m_root / "unplugged-drive").string() + ", which does not exist"},
          Case{m_root / "file", "is a file, not a folder"}, Case{m_root / "new", ""}}) {
        SCOPED_TRACE(c.folder.string());
        EXPECT_EQ(aw::folderProblem(c.folder.string()), c.problem);
        eng::trace::clearMemory();
        FileUtils::instance().setWritablePath(c.folder.string());
        if (!c.problem.empty()) {
            EXPECT_NE(FileUtils::instance().writableNotice().find(c.problem), std::string::npos);
            eng::gallery::setFolder(c.folder.string());
            EXPECT_EQ(eng::gallery::keep(kOld), "");
            EXPECT_TRUE(logged(c.problem)) << "the gallery's message";
        }
    }
    EXPECT_FALSE(fs::exists(m_root / "unplugged-drive")) << "a dangling link's target is not made up";
    EXPECT_EQ(aw::reasonFor(ENOSPC), "no space left on the device");
    EXPECT_EQ(aw::reasonFor(EROFS), "the disk is read-only");
}

// A full disk says "no space left" for the writable folder and the gallery alike. Needs a small
// disk of its own: a tmpfs in a mount namespace (skipped where the machine allows none).
TEST_F(AtomicWriteTest, AFullDiskSaysNoSpaceLeft) {
    const fs::path disk = m_root / "disk";
    fs::create_directories(disk);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        FileUtils::instance().setWritablePath((disk / "writable").string());
        const bool saved = FileUtils::instance().writeToWritableFolder("paint_Save.png", kNew);
        eng::gallery::setFolder((disk / "Pictures").string());
        const bool kept = !eng::gallery::keep(kNew).empty();
        std::string text =
            FileUtils::instance().lastWriteReason() + "\n" + std::to_string(saved) + std::to_string(kept);
        for (const auto& l : eng::trace::memoryLines())
            if (l.find("gallery") != std::string::npos) text += "\n" + l;
        if (::write(report[1], text.data(), text.size()) < 0) ::_exit(5);
        ::_exit(0);
    }
    ::close(report[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for a small disk here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(text.substr(0, text.find('\n')), "no space left on the device");
    EXPECT_NE(text.find("\n00"), std::string::npos) << text;
    EXPECT_NE(text.find("cannot keep the picture in the gallery " + (disk / "Pictures").string() + ": no space left"),
              std::string::npos)
        << text;
}

}  // namespace
