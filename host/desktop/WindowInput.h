// The window's input turned into the device's: the mouse and touchscreen fingers are fingers,
// keys are the Back key, tilts and the host's callbacks. Points are queued in frame pixels (the
// window's drawable pixels the frame is drawn at); the director maps them through the letterbox to design units, so a touch lands where the
// picture is drawn at any window size.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>

#include "engine/base/Touch.h"

// Touch ids the game sees: the lowest free one, so the first finger down is 0 as on a phone.
class TouchIds final {
public:
    static constexpr int kMax = 10;
    // A new id for `source` (a finger, or the mouse); none when every id is taken.
    std::optional<int> press(int64_t source);
    std::optional<int> find(int64_t source) const;
    std::optional<int> release(int64_t source);

private:
    std::array<std::optional<int64_t>, kMax> m_sources{};
};

// F1-F4 send the host's callbacks (--debug-keys); off, they do nothing.
void setDebugKeys(bool on);

class WindowInput final {
public:
    // What a key asks of the window itself rather than of the game.
    enum class WindowRequest { None, ToggleFullscreen };

    // Handles one input event (others are ignored). Returns what the window must do.
    WindowRequest handle(const SDL_Event& e, SDL_Window* window);
    // Once a frame: a held arrow keeps the device tilted.
    void tick();

private:
    // (x, y) in frame pixels: the window's drawable pixels, which the director draws at.
    void touch(eng::Touch::Phase phase, int64_t source, float x, float y);

    TouchIds m_ids;
    int m_tiltX = 0, m_tiltY = 0;
    bool m_tiltChanged = false;
};
