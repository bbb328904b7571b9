// Weak stand-ins for the hooks of Hooks.h, so the program links and runs before every desktop
// module has landed. Each module's own definition (a source file of this program) replaces its one.
#include <cstdio>
#include <string>

#include "host/desktop/Hooks.h"

#define GD_WEAK __attribute__((weak))

GD_WEAK int runWindow(int, int) {
    std::fprintf(stderr, "glimmerdale: the window is not available yet; use --headless\n");
    return 2;
}

GD_WEAK bool writeScreenshot(const std::string& path) {
    std::fprintf(stderr, "glimmerdale: screenshots are not available yet (%s not written)\n", path.c_str());
    return false;
}

GD_WEAK bool startAutoplay(const std::string& level) {
    std::fprintf(stderr, "glimmerdale: autoplay is not available yet (level %s)\n", level.c_str());
    return false;
}

GD_WEAK AutoplayState autoplayTick() { return AutoplayState::Done; }

GD_WEAK void installDesktopHost() {}
namespace {
bool g_quitRequested = false;
}
GD_WEAK void requestQuit() { g_quitRequested = true; }
GD_WEAK bool quitRequested() { return g_quitRequested; }
