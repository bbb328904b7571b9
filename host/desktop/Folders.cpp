/*
 * Picks default folders by trying candidates in order and taking the first that fits. The writable
 * and gallery paths are only put together as text, not created, while an assets candidate must
 * already be a directory.
 */
#include "host/desktop/Folders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Both relative to the program's folder.
#ifndef GD_INSTALLED_ASSETS
#define GD_INSTALLED_ASSETS "../share/glimmerdale"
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
