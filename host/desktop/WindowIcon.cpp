#include "host/desktop/WindowIcon.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

// Both relative to the program's folder (see CMakeLists.txt).
#ifndef GD_INSTALLED_ICON
#define GD_INSTALLED_ICON "../share/icons/hicolor/64x64/apps/glimmerdale.png"
#endif
#ifndef GD_BUILD_TREE_ICON
#define GD_BUILD_TREE_ICON "../../packaging/icons/64/glimmerdale.png"
#endif

namespace fs = std::filesystem;

namespace {

std::optional<eng::image::Decoded> findIcon() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    for (const char* relative : {GD_INSTALLED_ICON, GD_BUILD_TREE_ICON}) {
        const fs::path file = (program.parent_path() / relative).lexically_normal();
        if (!fs::is_regular_file(file, ec)) continue;
        if (auto icon = eng::image::decodeFile(file.string())) return icon;
    }
    return std::nullopt;
}

}  // namespace

void setWindowIcon(SDL_Window* window) {
    std::optional<eng::image::Decoded> icon = findIcon();
    if (!icon) {
        eng::logDebug("window icon: not found beside the program");
        return;
    }
    // SDL takes straight alpha; the decoder gives premultiplied.
    std::vector<uint32_t> straight(icon->pixels.size());
    for (size_t i = 0; i < straight.size(); ++i) {
        const uint32_t p = icon->pixels[i], a = p >> 24;
        auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
        straight[i] = (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), icon->width, icon->height, 32,
                                                              icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
}
