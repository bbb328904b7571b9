#include "engine/platform/Gallery.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/AtomicWrite.h"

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

}  // namespace

void setFolder(const std::string& f) {
    folderSetting() = f;
    while (folderSetting().size() > 1 && folderSetting().back() == '/') folderSetting().pop_back();
    // What a save cut short left in the gallery (a hidden half picture) goes at the next start.
    if (!folderSetting().empty()) atomicwrite::removeLeftovers(folderSetting());
}

const std::string& folder() { return folderSetting(); }

bool enabled() { return !folderSetting().empty(); }

std::string keep(const std::vector<uint8_t>& png, std::time_t when) {
    if (!enabled()) return {};
    const std::string dir = folderSetting();
    const std::string problem = atomicwrite::folderProblem(dir);
    if (!problem.empty()) {
        logError("cannot keep the picture in the gallery: %s %s", dir.c_str(), problem.c_str());
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        logError("cannot keep the picture in the gallery %s: %s", dir.c_str(),
                 atomicwrite::reasonFor(ec.value()).c_str());
        return {};
    }
    const atomicwrite::Result kept = atomicwrite::keepNew(
        dir, [when](int n) { return nameFor(when, n); }, kMaxSameSecond, png);
    if (!kept.ok) {
        logError("cannot keep the picture in the gallery %s: %s", dir.c_str(), kept.reason.c_str());
        return {};
    }
    return kept.path;
}

}  // namespace eng::gallery
