#include "host/desktop/Folders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#ifndef GD_INSTALLED_ASSETS
#define GD_INSTALLED_ASSETS "../share/glimmerdale"  // relative to the program's folder
#endif

namespace fs = std::filesystem;

namespace {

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
    if (status != 0 || path.empty() || path.front() != '/') return {};
    std::error_code ec;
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

std::string defaultAssetsFolder(const std::string& buildTree) {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (program.parent_path() / GD_INSTALLED_ASSETS).lexically_normal();
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return buildTree;
}
