// The desktop window (SDL2). The game is drawn at the window's own pixel size, the 3:4 picture
// as large as fits with black bars beside it, so a large or fullscreen window is sharp; the
// input of WindowInput.h goes to the game.
//   F11 (or --fullscreen)    -> fullscreen and back
//   minimise / restore       -> the application goes to the background / comes back
//   the close button         -> the program ends, on any screen
// Drawing costs what changes: the frame goes to the window's surface only when the game's
// drawing changed it, and only the rectangles that changed. The game steps at 60 frames a
// second of real time; between frames the loop sleeps in SDL's event wait, waking for input,
// never spinning. Depends on SDL2 only; returns non-zero if no window can be opened.
// It only ever opens a window someone can see: with no display to reach (no DISPLAY or
// WAYLAND_DISPLAY, or one that cannot be opened) it says so and returns at once, rather than
// play on in SDL's invisible offscreen stand-in.
// With the autoplay the window plays itself at real time: the window is the frame's size, and
// the autoplay's finger enters as the mouse does, as window-pixel events in the window's own
// event queue, read, mapped through the black bars and dispatched like a player's clicks.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/Host.h"
#include "engine/render/Texture.h"
#include "autoplay/Autoplay.h"
#include "host/desktop/Hooks.h"
#include "host/desktop/Runner.h"
#include "host/desktop/WindowIcon.h"
#include "host/desktop/WindowInput.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// The largest 3:4 window that fits in most of the usable screen, at most the frame's size.
void initialWindowSize(int frameW, int frameH, int& w, int& h) {
    SDL_Rect usable{0, 0, 1280, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    double fit = std::min(0.9 * usable.w / frameW, 0.9 * usable.h / frameH);
    fit = std::min(fit, 1.0);
    w = std::max(64, int(frameW * fit));
    h = std::max(64, int(frameH * fit));
}

// Copies the changed rectangles of the framebuffer to the window and shows just those. A
// framebuffer of another size (the window was resized since it was drawn) is shown where the
// two overlap; the next frame is drawn at the new size.
void present(SDL_Window* window, const eng::Texture& fb, const std::vector<eng::PixelRect>& rects) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    const eng::PixelRect bounds{0, 0, std::min(surface->w, fb.getPixelsWide()),
                                std::min(surface->h, fb.getPixelsHigh())};
    std::vector<SDL_Rect> shown;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (const eng::PixelRect& rect : rects) {
        const eng::PixelRect r = rect.intersection(bounds);
        if (r.empty()) continue;
        const uint32_t* src = fb.data() + size_t(r.y) * size_t(fb.getPixelsWide()) + size_t(r.x);
        uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + size_t(r.y) * size_t(surface->pitch) +
                       size_t(r.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, src, fb.getPixelsWide() * 4, surface->format->format, dst,
                          surface->pitch);
        shown.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window, shown.data(), int(shown.size()));
}

// The autoplay's finger as the window's mouse: each touch becomes the event a mouse would send
// to this window, at the window pixel under that design point (black bars included), and goes
// into the window's event queue. As with a real mouse, a move that stays on the same pixel
// sends nothing.
class AutoplayMouse final {
public:
    explicit AutoplayMouse(SDL_Window* window) : m_window(window) {}

    void send(eng::Touch::Phase phase, eng::Vec2 design) {
        const eng::Vec2 view = eng::Director::getInstance().convertToUI(design);
        const eng::Size frame = eng::Director::getInstance().getFrameSize();
        int w = 1, h = 1;
        SDL_GetWindowSize(m_window, &w, &h);
        const int x = int(std::lround(view.x * float(w) / std::max(frame.width, 1.0f)));
        const int y = int(std::lround(view.y * float(h) / std::max(frame.height, 1.0f)));
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        if (phase == eng::Touch::Phase::Moved) {
            if (!m_down || (x == m_x && y == m_y)) return;
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = SDL_GetWindowID(m_window);
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = x - m_x;
            e.motion.yrel = y - m_y;
        } else {
            const bool down = phase == eng::Touch::Phase::Began;
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = SDL_GetWindowID(m_window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            m_down = down;
        }
        e.common.timestamp = SDL_GetTicks();
        m_x = x;
        m_y = y;
        SDL_PushEvent(&e);
    }

private:
    SDL_Window* m_window;
    bool m_down = false;
    int m_x = 0, m_y = 0;
};

class GameWindow final {
public:
    GameWindow(SDL_Window* window, bool autoplay) : m_window(window), m_autoplay(autoplay) {}

    int run() {
        eng::Director& director = eng::Director::getInstance();
        resized();
        const Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        Uint64 deadline = last;
        const Uint64 frameTicks = Uint64(double(freq) * kFrameSeconds);
        AutoplayMouse mouse(m_window);
        if (m_autoplay)
            autoplay::setTouchSink([&mouse](eng::Touch::Phase phase, eng::Vec2 at) { mouse.send(phase, at); });
        int code = 0;
        while (m_running) {
            // The autoplay plays this frame first: its clicks are in the queue read next.
            if (m_autoplay) {
                const AutoplayState state = autoplayTick();
                if (state != AutoplayState::Playing) {
                    m_autoplay = false;
                    code = state == AutoplayState::Failed ? 1 : 0;
                    break;
                }
            }
            SDL_Event e;
            while (m_running && SDL_PollEvent(&e)) handle(e);
            if (!m_running) break;
            m_input.tick();

            const Uint64 now = SDL_GetPerformanceCounter();
            // A stall (the window dragged, the machine asleep) is not a jump in the game's time.
            const double dt = std::clamp(double(now - last) / double(freq), 0.0, 0.1);
            last = now;
            const eng::Texture* fb = eng::runHostFrame(float(dt), !m_background);
            if (fb) show(*fb, director.getFrameDamage());
            if (quitRequested()) break;

            // Sleep until the next frame is due; input wakes the wait and is queued for it.
            deadline += frameTicks;
            Uint64 current = SDL_GetPerformanceCounter();
            if (current > deadline + frameTicks) deadline = current;  // far behind: do not race to catch up
            while (m_running && current < deadline) {
                const int ms = std::max(1, int((deadline - current) * 1000 / freq));
                if (SDL_WaitEventTimeout(&e, ms)) handle(e);
                current = SDL_GetPerformanceCounter();
            }
        }
        if (m_autoplay) {
            autoplay::setTouchSink(nullptr);
            std::fprintf(stderr, "glimmerdale: the window closed before the autoplay was done; it stopped in %s\n",
                         autoplayWhere().c_str());
            return kAutoplayUnfinished;
        }
        autoplay::setTouchSink(nullptr);
        return code;
    }

private:
    void handle(const SDL_Event& e) {
        if (e.type == SDL_QUIT) {
            m_running = false;
            return;
        }
        if (e.type == SDL_WINDOWEVENT) {
            windowEvent(e.window);
            return;
        }
        if (m_input.handle(e, m_window) == WindowInput::WindowRequest::ToggleFullscreen) {
            const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }

    void windowEvent(const SDL_WindowEvent& w) {
        switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: resized(); break;
        case SDL_WINDOWEVENT_EXPOSED: m_showWhole = true; break;  // uncovered: the desktop lost our pixels
        case SDL_WINDOWEVENT_CLOSE: m_running = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!m_background) {
                m_background = true;
                if (eng::Application* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (m_background) {
                m_background = false;
                m_showWhole = true;
                if (eng::Application* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
            }
            break;
        default: break;
        }
    }

    // The frame is drawn at the window surface's pixel size from the next frame on.
    void resized() {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);  // made again at the new size
        if (!surface) return;
        eng::Director::getInstance().setFrameSize(float(surface->w), float(surface->h));
        m_showWhole = true;
    }

    void show(const eng::Texture& fb, const eng::FrameDamage& damage) {
        if (m_showWhole) {
            present(m_window, fb, {eng::PixelRect{0, 0, fb.getPixelsWide(), fb.getPixelsHigh()}});
            m_showWhole = false;
        } else if (damage.changed) {
            present(m_window, fb, damage.rects);
        }
    }

    SDL_Window* m_window;
    bool m_autoplay;
    WindowInput m_input;
    bool m_running = true, m_background = false, m_showWhole = true;
};

}  // namespace

bool windowDisplayNamed(std::string& why) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) {
        why =
            "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
            "--headless plays without one";
        return false;
    }
    return true;
}

int runWindow(int frameWidth, int frameHeight, bool fullscreen, bool autoplay) {
    if (frameWidth <= 0 || frameHeight <= 0) {
        frameWidth = 768;
        frameHeight = 1024;
    }
    std::string why;
    if (!windowDisplayNamed(why)) {
        std::fprintf(stderr, "glimmerdale: %s\n", why.c_str());
        return 1;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "glimmerdale: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    // SDL falls back to drivers that draw nowhere (offscreen, dummy) when the display cannot be
    // opened; a window nobody sees is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
        std::strcmp(driver, "evdev") == 0) {
        const char* x = std::getenv("DISPLAY");
        std::fprintf(
            stderr,
            "glimmerdale: cannot open the display %s (SDL could only offer '%s'); --headless plays without one\n",
            x && *x ? x : "named by WAYLAND_DISPLAY", driver ? driver : "nothing");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    // The window's own pixels (shared memory on X11), not an OpenGL texture under them: the
    // frame is already composed, and a machine without a GPU would compose it again in
    // software at every present.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int winW = frameWidth, winH = frameHeight;
    // A window the autoplay plays is the frame's size, as asked; one for a player fits the screen.
    if (!autoplay) initialWindowSize(frameWidth, frameHeight, winW, winH);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window =
        SDL_CreateWindow("Glimmerdale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH, flags);
    if (!window) {
        std::fprintf(stderr, "glimmerdale: cannot open a window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 120, 160);
    setWindowIcon(window);
    if (!SDL_GetWindowSurface(window)) {
        std::fprintf(stderr, "glimmerdale: cannot draw in the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    const int code = GameWindow(window, autoplay).run();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return code;
}
