#include "host/desktop/Folders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/AtomicWrite.h"

// Both relative to the program's folder.
#ifndef GD_INSTALLED_ASSETS
#define GD_INSTALLED_ASSETS "../share/games/glimmerdale"
#endif
#ifndef GD_BUILD_TREE_ASSETS
#define GD_BUILD_TREE_ASSETS "../../assets"
#endif

namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one both come back as "", so callers need only empty().
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// xdg-user-dir prints the folder the desktop's settings name, or the home folder when none is
// set; a desktop without it gives nothing.
std::string xdgPicturesFolder() {
    FILE* out = ::popen("xdg-user-dir PICTURES 2>/dev/null", "r");
    if (!out) return {};
    std::string path;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) path += buf;
    const int status = ::pclose(out);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    // The shell exits with 127 when the command is not found, so a missing tool ends here too.
    if (status != 0 || path.empty() || path.front() != '/') return {};
    std::error_code ec;
    // A home folder answer is dropped so that the caller falls back to Pictures inside it. With ec
    // set, a folder that does not exist compares as false and its path is kept.
    if (fs::equivalent(path, env("HOME"), ec)) return {};
    return path;
}

}  // namespace

std::string defaultWritableFolder() {
    if (!env("XDG_DATA_HOME").empty()) return env("XDG_DATA_HOME") + "/glimmerdale/";
    if (!env("HOME").empty()) return env("HOME") + "/.local/share/glimmerdale/";
    return (fs::temp_directory_path() / "glimmerdale/").string();
}

std::string defaultGalleryFolder() {
    std::string pictures = xdgPicturesFolder();
    if (pictures.empty()) {
        const std::string home = env("HOME").empty() ? fs::temp_directory_path().string() : env("HOME");
        pictures = home + "/Pictures";
    }
    return pictures + "/Glimmerdale";
}

std::string defaultAssetsFolder() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const char* relative : {GD_INSTALLED_ASSETS, GD_BUILD_TREE_ASSETS}) {
            const fs::path folder = (program.parent_path() / relative).lexically_normal();
            if (fs::is_directory(folder, ec)) return folder.string();
        }
    }
    return "assets";
}

std::string folderProblem(const std::string& folder) {
    // A link whose folder is not there (a drive not plugged in) is said as such, not made up.
    const std::string link = eng::atomicwrite::folderProblem(folder);
    if (link.rfind("is a link to", 0) == 0) return "it " + link;
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec);
    if (ec) return ec.message();
    // The folder itself, else the nearest parent that exists (the folder will be made there).
    for (bool self = true;; self = false) {
        const fs::file_status st = fs::status(p, ec);
        if (fs::exists(st)) {
            if (!fs::is_directory(st))
                return self ? "it is a file, not a folder" : p.string() + " is a file, not a folder";
            if (::access(p.c_str(), W_OK | X_OK) != 0) {
                const std::string why = std::strerror(errno);
                return self ? why : "cannot make it in " + p.string() + ": " + why;
            }
            return "";
        }
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) return ec.message();
        if (!p.has_parent_path() || p.parent_path() == p) return "no folder of its path exists";
        p = p.parent_path();
    }
}

bool ScratchFolder::make(std::string& error) {
    remove();
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "glimmerdale-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
        return false;
    }
    m_path = pattern + "/";
    return true;
}

void ScratchFolder::remove() {
    if (m_path.empty()) return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
    m_path.clear();
}
