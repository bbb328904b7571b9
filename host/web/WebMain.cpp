// The game's entry points for the browser page. The page's script owns the loop: it calls
// gd_launch once its files are in place, then gd_frame once per animation frame (real time)
// or as fast as it can at exactly 1/60 s (the virtual clock of an autoplay run), and passes
// pointer input, the Back key and the page's visibility in between.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Language.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/Host.h"
#include "engine/core/FramePainter.h"
#include "engine/render/Texture.h"
#include "autoplay/AutoplayRun.h"
#include "host/web/WebHost.h"

namespace {

bool g_autoplaying = false;
std::vector<uint32_t> g_rgba;  // the frame in the canvas's byte order

// Copies the changed rectangles of the frame to the canvas. The heap is handed over as this
// script sees it: the threaded engine's memory may have grown on another thread.
EM_JS(void, page_present, (const uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
    if (Module.gdPresent) Module.gdPresent(HEAPU8, rgba, width, height, x, y, w, h);
});

// The frame's pixels are premultiplied B, G, R, A and opaque; a canvas takes R, G, B, A.
void present(const eng::Texture& frame) {
    const int width = frame.getPixelsWide(), height = frame.getPixelsHigh();
    const eng::Director& director = eng::Director::getInstance();
    const eng::FrameDamage& damage = director.getFrameDamage();
    const bool resized = g_rgba.size() != size_t(width) * size_t(height);
    if (!damage.changed && !resized) return;
    if (resized) g_rgba.assign(size_t(width) * size_t(height), 0xFF000000u);
    std::vector<eng::PixelRect> rects = damage.rects;
    if (resized || rects.empty()) rects = {eng::PixelRect{0, 0, width, height}};
    const uint32_t* src = frame.data();
    for (const eng::PixelRect& r : rects) {
        for (int row = r.y; row < r.y + r.h; ++row) {
            const uint32_t* in = src + size_t(row) * size_t(width);
            uint32_t* out = g_rgba.data() + size_t(row) * size_t(width);
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint32_t p = in[x];
                out[x] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
            }
        }
        page_present(reinterpret_cast<const uint8_t*>(g_rgba.data()), width, height, r.x, r.y, r.w, r.h);
    }
}

}  // namespace

extern "C" {

// The browser's language (navigator.language, or the address's lang=): the game plays in it
// from launch. Returns the code of the language folder the page must download ("en": none).
EMSCRIPTEN_KEEPALIVE const char* gd_language(const char* locale) {
    static std::string code;
    const std::string given = locale ? locale : "";
    gameOnDeviceLocale(given);
    code = languageOfLocale(given).value_or("en");
    return code.c_str();
}

// Starts the game on a surface of `width` x `height` device pixels. `autoplay` names a level
// to play through ("" for none); `traceToConsole` prints each trace line. Returns 0, or 2 for
// a level the autoplay does not know.
EMSCRIPTEN_KEEPALIVE int gd_launch(int width, int height, double seed, const char* autoplay, int traceToConsole) {
    eng::Director& director = eng::Director::getInstance();
    eng::trace::setClock([&director] { return director.getTotalTime(); });
    // The page's standard output is its console, a line at a time.
    if (traceToConsole) eng::trace::open("/dev/stdout");
    eng::random::seed(static_cast<uint64_t>(seed));
    installWebHost();
    gameOnLibraryLoad(nullptr);
    installWebBridge();
    director.setResolutionPolicy(eng::ResolutionPolicy::ShowAll);
    gameOnRendererInit(width, height);
    const std::string level = autoplay ? autoplay : "";
    if (!level.empty()) {
        if (!startAutoplay(level)) return 2;
        g_autoplaying = true;
    }
    return 0;
}

// How many threads draw a large frame's bands: 1 in the engine for pages that are not
// cross-origin isolated, up to 4 in the threaded one.
EMSCRIPTEN_KEEPALIVE int gd_threads() { return eng::FramePainter::threads(); }

// Draws with at most `threads` threads from the next frame on (the measurements compare);
// returns how many will draw.
EMSCRIPTEN_KEEPALIVE int gd_set_threads(int threads) {
    eng::FramePainter::setThreads(threads);
    return eng::FramePainter::threads();
}

// One frame. Returns 0 while playing, 1 on the frame an autoplay finishes (that frame is not
// stepped, as on the desktop), 2 if it failed.
EMSCRIPTEN_KEEPALIVE int gd_frame(double dt, int draw) {
    if (g_autoplaying) {
        const AutoplayState state = autoplayTick();
        if (state != AutoplayState::Playing) {
            g_autoplaying = false;
            return state == AutoplayState::Done ? 1 : 2;
        }
    }
    if (const eng::Texture* frame = eng::runHostFrame(static_cast<float>(dt), draw != 0)) present(*frame);
    return 0;
}

// Pointer input in device pixels of the canvas (top-left origin). Phase: 0 down, 1 move,
// 2 up, 3 cancelled.
EMSCRIPTEN_KEEPALIVE void gd_touch(int phase, int id, double x, double y) {
    using Phase = eng::Touch::Phase;
    const Phase p = phase == 0   ? Phase::Began
                    : phase == 1 ? Phase::Moved
                    : phase == 2 ? Phase::Ended
                                 : Phase::Cancelled;
    eng::Director::getInstance().queueTouch(p, id, eng::Vec2(float(x), float(y)));
}

EMSCRIPTEN_KEEPALIVE void gd_back() { eng::Director::getInstance().queueBackKey(); }

// The page was hidden (another tab, the phone's home screen) or shown again.
EMSCRIPTEN_KEEPALIVE void gd_visibility(int hidden) {
    eng::Director::getInstance().queueCall([hidden] {
        eng::Application* app = eng::Application::getInstance();
        if (!app) return;
        if (hidden) app->applicationDidEnterBackground();
        else app->applicationWillEnterForeground();
    });
}

// The canvas has a new size in device pixels; the next frame is drawn at it.
EMSCRIPTEN_KEEPALIVE void gd_resize(int width, int height) {
    eng::Director::getInstance().setFrameSize(float(width), float(height));
}

}  // extern "C"

int main() { return 0; }
