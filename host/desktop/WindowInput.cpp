#include "host/desktop/WindowInput.h"

#include <algorithm>

#include "app/demoClass.h"
#include "engine/core/Director.h"

// The game's host callbacks; a build without the game's frame still opens a window.
void hostCallback_saveShareCallback() __attribute__((weak));
void hostCallback_ScaleMyView(const std::string& value) __attribute__((weak));
void hostCallback_isAdColonyAdAvailable() __attribute__((weak));
void hostCallback_AdColonyVideoShown() __attribute__((weak));

namespace {

constexpr double kTiltG = 0.5;        // how far an arrow key tilts the device
constexpr int64_t kMouseSource = -1;  // SDL finger ids are never negative

using Phase = eng::Touch::Phase;

// F1-F4 stand in for a phone's host callbacks; a child pressing them by chance would squash
// the picture for the rest of the session, so they answer only with --debug-keys.
bool g_debugKeys = false;

void post(void (*callback)()) {
    if (callback) eng::Director::getInstance().performInMainThread([callback] { callback(); });
}

// F1 a banner report ("89"), F2 the share sheet done, F3 a video ad available, F4 it shown.
void debugKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_F1:
        if (hostCallback_ScaleMyView)
            eng::Director::getInstance().performInMainThread([] { hostCallback_ScaleMyView("89"); });
        break;
    case SDLK_F2: post(hostCallback_saveShareCallback); break;
    case SDLK_F3: post(hostCallback_isAdColonyAdAvailable); break;
    case SDLK_F4: post(hostCallback_AdColonyVideoShown); break;
    default: break;
    }
}

// Mouse positions are window coordinates; on a high-density screen the frame has more pixels.
eng::Vec2 mouseToFrame(SDL_Window* window, int x, int y) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    const eng::Size frame = eng::Director::getInstance().getFrameSize();
    return {float(x) * frame.width / float(std::max(w, 1)), float(y) * frame.height / float(std::max(h, 1))};
}

}  // namespace

void setDebugKeys(bool on) { g_debugKeys = on; }

std::optional<int> TouchIds::press(int64_t source) {
    if (find(source)) return std::nullopt;  // already down: a repeated press is not a new finger
    for (int i = 0; i < kMax; ++i)
        if (!m_sources[size_t(i)]) {
            m_sources[size_t(i)] = source;
            return i;
        }
    return std::nullopt;
}

std::optional<int> TouchIds::find(int64_t source) const {
    for (int i = 0; i < kMax; ++i)
        if (m_sources[size_t(i)] == source) return i;
    return std::nullopt;
}

std::optional<int> TouchIds::release(int64_t source) {
    std::optional<int> id = find(source);
    if (id) m_sources[size_t(*id)].reset();
    return id;
}

void WindowInput::touch(Phase phase, int64_t source, float x, float y) {
    std::optional<int> id = phase == Phase::Began   ? m_ids.press(source)
                            : phase == Phase::Moved ? m_ids.find(source)
                                                    : m_ids.release(source);
    if (id) eng::Director::getInstance().queueTouch(phase, *id, eng::Vec2(x, y));
}

WindowInput::WindowRequest WindowInput::handle(const SDL_Event& e, SDL_Window* window) {
    eng::Director& director = eng::Director::getInstance();
    switch (e.type) {
    // The mouse is a finger; the mouse events SDL makes up from a touchscreen are skipped, the
    // fingers themselves arrive below.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            const eng::Vec2 p = mouseToFrame(window, e.button.x, e.button.y);
            touch(e.type == SDL_MOUSEBUTTONDOWN ? Phase::Began : Phase::Ended, kMouseSource, p.x, p.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            const eng::Vec2 p = mouseToFrame(window, e.motion.x, e.motion.y);
            touch(Phase::Moved, kMouseSource, p.x, p.y);
        }
        break;
    // Finger positions are fractions of the window.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const eng::Size frame = director.getFrameSize();
        const Phase phase = e.type == SDL_FINGERDOWN ? Phase::Began
                            : e.type == SDL_FINGERUP ? Phase::Ended
                                                     : Phase::Moved;
        touch(phase, int64_t(e.tfinger.fingerId), e.tfinger.x * frame.width, e.tfinger.y * frame.height);
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: director.queueBackKey(); break;
        case SDLK_F11: return WindowRequest::ToggleFullscreen;
        case SDLK_LEFT:
            m_tiltX = -1;
            m_tiltChanged = true;
            break;
        case SDLK_RIGHT:
            m_tiltX = 1;
            m_tiltChanged = true;
            break;
        case SDLK_UP:
            m_tiltY = 1;
            m_tiltChanged = true;
            break;
        case SDLK_DOWN:
            m_tiltY = -1;
            m_tiltChanged = true;
            break;
        case SDLK_F1:
        case SDLK_F2:
        case SDLK_F3:
        case SDLK_F4:
            if (g_debugKeys) debugKey(e.key.keysym.sym);
            break;
        default: break;
        }
        break;
    case SDL_KEYUP:
        switch (e.key.keysym.sym) {
        case SDLK_LEFT:
        case SDLK_RIGHT:
            m_tiltX = 0;
            m_tiltChanged = true;
            break;
        case SDLK_UP:
        case SDLK_DOWN:
            m_tiltY = 0;
            m_tiltChanged = true;
            break;
        default: break;
        }
        break;
    default: break;
    }
    return WindowRequest::None;
}

void WindowInput::tick() {
    // One sample a frame while an arrow is held, and one when the device levels again.
    if (!m_tiltX && !m_tiltY && !m_tiltChanged) return;
    eng::Director& director = eng::Director::getInstance();
    eng::Acceleration acc;
    acc.x = m_tiltX * kTiltG;
    acc.y = m_tiltY * kTiltG;
    acc.z = -1.0;
    acc.timestamp = director.getTotalTime();
    director.queueAcceleration(acc);
    m_tiltChanged = false;
}
