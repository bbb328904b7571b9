#include "engine/platform/Gallery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace eng::gallery {
namespace {

std::string& folderSetting() {
    static std::string f;
    return f;
}

constexpr int kMaxSameSecond = 1000;

std::string nameFor(std::time_t when, int n) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    std::string name = std::string("Glimmerdale ") + stamp;
    if (n > 1) name += " (" + std::to_string(n) + ")";
    return name + ".png";
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

void setFolder(const std::string& f) {
    folderSetting() = f;
    while (folderSetting().size() > 1 && folderSetting().back() == '/') folderSetting().pop_back();
}

const std::string& folder() { return folderSetting(); }

bool enabled() { return !folderSetting().empty(); }

std::string keep(const std::vector<uint8_t>& png, std::time_t when) {
    if (!enabled()) return {};
    const std::string dir = folderSetting();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string temp = dir + "/.Glimmerdale-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        logError("cannot keep the picture in the gallery %s: %s", dir.c_str(), std::strerror(errno));
        return {};
    }
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, png) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    std::string kept;
    // link() fails on an existing name instead of replacing it: the next free name is taken.
    for (int n = 1; ok && kept.empty() && n <= kMaxSameSecond; ++n) {
        const std::string path = dir + "/" + nameFor(when, n);
        if (::link(temp.c_str(), path.c_str()) == 0) kept = path;
        else if (errno != EEXIST) break;
    }
    const int error = errno;
    ::unlink(temp.c_str());
    if (kept.empty()) logError("cannot keep the picture in the gallery %s: %s", dir.c_str(), std::strerror(ok ? error : EIO));
    return kept;
}

}  // namespace eng::gallery
