#include "engine/platform/AtomicWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"

namespace eng::atomicwrite {
namespace {

// When this run began: a leftover made before it cannot be a save of this run.
const std::timespec kRunStart = [] {
    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

std::function<void(Stage, const std::string&)>& stageHook() {
    static std::function<void(Stage, const std::string&)> hook;
    return hook;
}

constexpr const char* kOwnerMark = ".glimmerdale-";
constexpr size_t kRandomPart = 6;     // mkstemp's XXXXXX
constexpr size_t kLongestHint = 120;  // the temporary name stays well under NAME_MAX

// ".TARGET.glimmerdale-": what every temporary name for TARGET starts with.
std::string temporaryPrefix(const std::string& target) {
    std::string prefix(1, '.');
    prefix.append(target, 0, kLongestHint).append(kOwnerMark);
    return prefix;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The writer's process id in a temporary name of ours, or 0 (an older shape names nobody).
pid_t ownerOf(const std::string& name) {
    const size_t mark = name.rfind(kOwnerMark);
    if (mark == std::string::npos || mark == 0 || name[0] != '.') return 0;
    const size_t digits = mark + std::strlen(kOwnerMark);
    const size_t dash = name.find('-', digits);
    if (dash == std::string::npos || dash == digits || name.size() != dash + 1 + kRandomPart) return 0;
    pid_t pid = 0;
    for (size_t i = digits; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

bool isOlderShape(const std::string& name) {
    // ".paint_Save.png.tmp" (the writable folder's) and ".Glimmerdale-XXXXXX" (the gallery's).
    static const std::string galleryPrefix = ".Glimmerdale-";
    if (name.size() == galleryPrefix.size() + kRandomPart && name.compare(0, galleryPrefix.size(), galleryPrefix) == 0)
        return true;
    return name.size() > 5 && name[0] == '.' && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

bool writerIsGone(pid_t pid) { return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

bool madeBeforeThisRun(const struct stat& st) {
    return st.st_mtim.tv_sec < kRunStart.tv_sec ||
           (st.st_mtim.tv_sec == kRunStart.tv_sec && st.st_mtim.tv_nsec < kRunStart.tv_nsec);
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

void syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

Result failed(std::string path, int error) {
    Result r;
    r.path = std::move(path);
    r.error = error;
    r.reason = reasonFor(error);
    return r;
}

// Makes the temporary file beside the target and fills it: returns its path, or empty with
// errno set (nothing is left behind).
std::string writeTemporary(const std::string& folder, const std::string& hint, const std::vector<uint8_t>& bytes) {
    std::string name = temporaryPrefix(hint);
    name.append(std::to_string(::getpid())).append("-").append(kRandomPart, 'X');
    std::string temp = joined(folder, name);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return {};
    // Held while it is written: a copy clearing leftovers sees it is alive.
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fchmod(fd, 0644);
    const size_t half = bytes.size() / 2;
    bool ok = writeAll(fd, bytes.data(), half);
    if (ok && stageHook()) stageHook()(Stage::Writing, temp);
    ok = ok && writeAll(fd, bytes.data() + half, bytes.size() - half) && ::fsync(fd) == 0;
    if (ok && stageHook()) stageHook()(Stage::Synced, temp);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
        return {};
    }
    return temp;
}

}  // namespace

void setStageHookForTests(std::function<void(Stage, const std::string&)> hook) { stageHook() = std::move(hook); }

bool isTemporaryName(const std::string& name) { return ownerOf(name) != 0 || isOlderShape(name); }

int removeLeftovers(const std::string& folder, const std::string& target) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const std::string mine = target.empty() ? std::string() : temporaryPrefix(target);
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name)) continue;
        if (!mine.empty() && name.compare(0, mine.size(), mine) != 0 &&
            name != std::string(1, '.').append(target).append(".tmp"))
            continue;
        names.push_back(name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : names) {
        const std::string path = joined(folder, name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A save in progress holds its file locked; only an abandoned one can be locked here.
        const bool abandoned = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                               (writerIsGone(ownerOf(name)) || madeBeforeThisRun(st));
        if (abandoned && ::unlink(path.c_str()) == 0) {
            log("removed %s, left by a save cut short", path.c_str());
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

Result replace(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string folder = folderOf(path), name = nameOf(path);
    if (name.empty() || name == "." || name == "..") return failed(path, EINVAL);
    removeLeftovers(folder, name);
    const std::string temp = writeTemporary(folder, name, bytes);
    if (temp.empty()) return failed(path, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return failed(path, error);
    }
    syncFolder(folder);
    Result r;
    r.ok = true;
    r.path = path;
    return r;
}

Result keepNew(const std::string& folder, const std::function<std::string(int)>& nameFor, int tries,
               const std::vector<uint8_t>& bytes) {
    const std::string temp = writeTemporary(folder, nameFor(1), bytes);
    if (temp.empty()) return failed(folder, errno);
    Result r = failed(folder, EEXIST);
    for (int n = 1; n <= tries; ++n) {
        const std::string path = joined(folder, nameFor(n));
        // link() fails on a name already there instead of replacing it: the next one is tried.
        if (::link(temp.c_str(), path.c_str()) == 0) {
            r = Result{true, path, 0, ""};
            break;
        }
        if (errno == EEXIST) continue;
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) {
            // A disk without hard links (a FAT memory card): take the free name by rename.
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0) continue;
            if (::rename(temp.c_str(), path.c_str()) == 0) {
                syncFolder(folder);
                return Result{true, path, 0, ""};
            }
        }
        r = failed(path, errno);
        break;
    }
    ::unlink(temp.c_str());
    if (r.ok) syncFolder(folder);
    return r;
}

std::string reasonFor(int error) {
    switch (error) {
    case ENOSPC: return "no space left on the device";
    case EDQUOT: return "the disk quota is used up";
    case EROFS: return "the disk is read-only";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOENT: return "the folder does not exist";
    case ENOTDIR: return "a part of the path is not a folder";
    case EFBIG: return "the file is larger than this process may write";
    case EEXIST: return "every free name is taken";
    case ELOOP: return "too many links in the path";
    case ENAMETOOLONG: return "the name is too long";
    case EIO: return "input/output error (the disk may be failing or was removed)";
    default: break;
    }
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

std::string folderProblem(const std::string& folderIn) {
    std::string folder = folderIn;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return "is not named";
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return errno == ENOENT ? "" : reasonFor(errno);
    if (S_ISDIR(st.st_mode)) return "";
    if (!S_ISLNK(st.st_mode)) return "is a file, not a folder";
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(folder.c_str(), target.data(), target.size() - 1);
    target.resize(n > 0 ? size_t(n) : 0);
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT) return "is a link to " + target + ", which does not exist";
        return "is a link to " + target + ": " + reasonFor(errno);
    }
    return S_ISDIR(st.st_mode) ? "" : "is a link to " + target + ", which is not a folder";
}

}  // namespace eng::atomicwrite
