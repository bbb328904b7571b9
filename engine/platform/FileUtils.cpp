#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/AtomicWrite.h"
#include "engine/platform/Host.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Keeps a write directly inside the writable folder: "a/b" or ".." would lead elsewhere, and a NUL
// would cut the path short once it is passed on as a C string.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

constexpr const char* kLockName = ".glimmerdale.lock";

std::string withoutSlash(const std::string& folder) {
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// The process id the holder of a lock file wrote into it, or empty.
std::string holderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pid += text[i];
    // A number left by a copy that has ended since (the lock is someone else's now) names nobody.
    if (pid.empty() || pid.size() > 9 || (::kill(std::stoi(pid), 0) != 0 && errno == ESRCH)) return "";
    return pid;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::~FileUtils() { releaseFolder(); }

void FileUtils::releaseFolder() {
    if (m_lockFd >= 0) ::close(m_lockFd);
    m_lockFd = -1;
    if (!m_privateFolder.empty()) {
        std::error_code ec;
        fs::remove_all(m_privateFolder, ec);
        m_privateFolder.clear();
    }
}

// Takes the writable folder's lock. When another running copy holds it, this copy moves to a
// private temporary folder and says so; false then.
bool FileUtils::takeLock() {
    if (m_lockFd >= 0) ::close(m_lockFd);
    m_lockFd = -1;
    const std::string lockPath = m_writablePath + kLockName;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == EACCES) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // another user's
    if (fd < 0) {
        // A folder we cannot write in: the writes will say why; there is nothing to guard.
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
            // Only the message of a second copy reads it.
        }
        m_lockFd = fd;
        return true;
    }
    const int error = errno;
    const std::string holder = holderOf(fd);
    ::close(fd);
    if (error != EWOULDBLOCK && error != EAGAIN) return true;  // a disk without locks: as before

    m_heldFolder = m_writablePath;
    std::error_code ec;
    std::string temp = (fs::temp_directory_path(ec) / "glimmerdale-private-XXXXXX").string();
    if (ec || !::mkdtemp(temp.data())) {
        m_notice = "Another copy of the game is using " + m_heldFolder +
                   (holder.empty() ? "" : " (process " + holder + ")") +
                   "; this copy keeps nothing (no private folder: " + atomicwrite::reasonFor(errno) + ").";
        m_writablePath.clear();
    } else {
        m_privateFolder = temp;
        m_writablePath = temp + "/";
        m_notice = "Another copy of the game is using " + m_heldFolder +
                   (holder.empty() ? "" : " (process " + holder + ")") +
                   "; this copy keeps its settings and photos in " + m_writablePath +
                   " only until it closes (pictures still go to the gallery).";
    }
    logWarning("%s", m_notice.c_str());
    return false;
}

void FileUtils::setAssetPaths(const std::vector<std::string>& folders) {
    // Kept absolute, as the writable folder is: a full path handed back by
    // fullPathForFilename is opened again by name (fonts are), and a relative one would be
    // looked up inside the asset folders a second time.
    m_assetPaths.clear();
    for (std::string f : folders) {
        std::error_code ec;
        const fs::path absolute = f.empty() ? fs::path() : fs::absolute(f, ec);
        if (!f.empty() && !ec) f = absolute.lexically_normal().string();
        if (!f.empty() && f.back() != '/') f.push_back('/');
        m_assetPaths.push_back(f);
    }
}

void FileUtils::setWritablePath(const std::string& folder) {
    releaseFolder();
    m_heldFolder.clear();
    m_notice.clear();
    m_lastWriteReason.clear();
    m_toldGone = false;
    // Kept absolute: scenes build paths as writable folder + file name and load them like any
    // other file, and a relative one would be looked up inside the asset folders instead.
    std::error_code absError;
    fs::path absolute = folder.empty() ? fs::path() : fs::absolute(folder, absError);
    m_writablePath = (folder.empty() || absError) ? folder : absolute.lexically_normal().string();
    if (!m_writablePath.empty() && m_writablePath.back() != '/') m_writablePath.push_back('/');
    if (m_writablePath.empty()) return;
    const std::string named = withoutSlash(m_writablePath);
    const std::string problem = atomicwrite::folderProblem(named);
    if (!problem.empty()) {
        m_notice = "The writable folder " + named + " " + problem + ": nothing can be saved.";
        logError("writable folder %s %s: nothing can be saved", named.c_str(), problem.c_str());
        return;
    }
    std::error_code ec;
    fs::create_directories(m_writablePath, ec);
    if (ec) {
        logError("writable folder %s: %s", m_writablePath.c_str(), atomicwrite::reasonFor(ec.value()).c_str());
        return;
    }
    takeLock();
    atomicwrite::removeLeftovers(withoutSlash(m_writablePath));
}

bool FileUtils::ensureWritableFolder() {
    if (m_writablePath.empty()) return false;
    struct stat st {};
    if (::stat(m_writablePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    std::error_code ec;
    fs::create_directories(m_writablePath, ec);
    if (ec) {
        if (!m_toldGone)
            logError("the writable folder %s is gone and cannot be made again (%s): nothing more is kept",
                     m_writablePath.c_str(), atomicwrite::reasonFor(ec.value()).c_str());
        m_toldGone = true;
        return false;
    }
    logWarning("the writable folder %s was gone; made it again", m_writablePath.c_str());
    // The lock went with the old folder: take the new folder's, unless another copy has meanwhile.
    takeLock();
    return true;
}

std::string FileUtils::fullPathForFilename(const std::string& file) const {
    if (file.empty()) return {};
    std::error_code ec;
    if (file.front() == '/') return fs::is_regular_file(file, ec) ? file : std::string();
    // The first folder holding a regular file wins, so an asset hides a writable file of the same
    // relative name. Directories never match.
    for (const std::string& folder : m_assetPaths) {
        std::string p = folder + file;
        if (fs::is_regular_file(p, ec)) return p;
    }
    if (!m_writablePath.empty()) {
        std::string p = m_writablePath + file;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& file) const { return !fullPathForFilename(file).empty(); }

bool FileUtils::isConfinedAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    // Compares whole path steps, not substrings: "fx/../a.png" is rejected, while "a..b.png"
    // passes.
    for (const fs::path& step : fs::path(name))
        if (step == "..") return false;
    return true;
}

bool FileUtils::getData(const std::string& file, std::vector<uint8_t>& out) const {
    // Cleared first, so a file that is not found leaves no old bytes with the caller.
    out.clear();
    std::string path = fullPathForFilename(file);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A missing file and an empty one both give an empty string; isFileExist or getData tells them
// apart.
std::string FileUtils::getStringFromFile(const std::string& file) const {
    std::vector<uint8_t> data;
    if (!getData(file, data)) return {};
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeToWritableFolder(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!isPlainFileName(name)) {
        logError("refusing to write \"%s\": not a plain file name", name.c_str());
        return false;
    }
    if (m_writablePath.empty()) {
        m_lastWriteReason = "there is no writable folder";
        logError("no writable folder set; \"%s\" not written", name.c_str());
        return false;
    }
    atomicwrite::Result written = atomicwrite::replace(m_writablePath + name, bytes);
    // The folder was removed under the running game: made again, the file goes there.
    if (!written.ok && (written.error == ENOENT || written.error == ENOTDIR) && ensureWritableFolder())
        written = atomicwrite::replace(m_writablePath + name, bytes);
    if (!written.ok) {
        m_lastWriteReason = written.reason;
        logError("cannot write %s: %s", written.path.c_str(), written.reason.c_str());
        return false;
    }
    m_lastWriteReason.clear();
    trace::event("save", {{"file", name}, {"bytes", bytes.size()}});
    notifyStorageCommitted();
    return true;
}

}  // namespace eng
