// The frame painter: draws the running scene into the framebuffer at the frame's own pixel
// size, through the viewport (the design mapped onto the frame, letterboxed or stretched), and
// says what changed.
//
// Hosts use it through the Director:
//   director.setFrameSize(w, h);                 // pixels to draw at (a window's drawable size)
//   director.setResolutionPolicy(ShowAll);       // keep 3:4 with black bars (desktop)
//   const FrameDamage& d = director.drawFrame();
//   if (d.changed) for (const PixelRect& r : d.rects) upload(fb->data(), r);  // then present
// Only the changed rectangles are redrawn (see FramePainter.cpp); an unchanged frame draws
// nothing and reports changed = false with an empty list: nothing needs uploading or
// presenting. After the framebuffer is (re)made (first frame, new frame size or policy) the
// whole frame is redrawn and reported; invalidate() asks for that too.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/FrameDamage.h"
#include "engine/render/Viewport.h"

namespace eng {

class Node;
class Renderer;
class Texture;

class FramePainter final {
public:
    FramePainter();
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // Draws `root` (null: a black frame) through `viewport`; the framebuffer is made, or made
    // again, to the viewport's frame size.
    const FrameDamage& paint(Node* root, const Viewport& viewport);
    const FrameDamage& lastDamage() const { return m_damage; }
    // The next paint redraws and reports the whole frame.
    void invalidate() { m_fullRedraw = true; }
    // Makes ready, within a share of a frame's work, what drawing `next` will need (its pictures
    // scaled), where it will be drawn through the same viewport soon: the scene coming in behind
    // a transition. Draws nothing.
    void prepareAhead(Node* next, const Viewport& viewport);

    Texture* framebuffer() const { return m_framebuffer.get(); }
    // How many threads draw a large frame's bands (1 to 4; 1 draws on the calling thread; by
    // default as many as the machine has, up to 4). The pixels are the same for any number.
    static void setThreads(int threads);
    static int threads();

private:
    struct Command;
    class Recorder;
    void makeTarget(const Viewport& viewport);
    void record(Node* root, const Viewport& viewport, std::vector<Command>& out);
    void findMask(const Viewport& viewport);
    void findDamage(const Viewport& viewport);
    static PixelRect framePixelsOf(const Command& c, const PixelRect& changed, const PixelRect& frame);
    void markChanged(std::vector<bool>& tiles, int cols, const PixelRect& r) const;
    // The tiles the commands changed between the last frame and this one.
    void markChangedTiles(std::vector<bool>& tiles, int cols, const PixelRect& frame) const;
    // The changed tiles as few rectangles (clipped to `frame`), added to `out`.
    static void tilesToRects(const std::vector<bool>& tiles, int cols, int rows, const PixelRect& frame,
                             std::vector<PixelRect>& out);
    void redraw(Renderer& renderer, const PixelRect& r);
    void clearAround(Renderer& renderer, size_t index, const PixelRect& r);

    std::vector<Command> m_previous, m_current;  // the draw calls of the last frame and this one
    std::vector<Command> m_ahead;                // those of the scene prepared ahead
    size_t m_maskAt = SIZE_MAX;                  // this frame's last round-fade mask, if it has one
    PixelRect m_maskKeeps;                       // the box around its circle: outside it, all black
    RefPtr<Texture> m_framebuffer;
    std::unique_ptr<Renderer> m_renderer;
    std::vector<std::unique_ptr<Renderer>> m_helpers;  // more renderers of the framebuffer, one a drawing thread
    Viewport m_viewport;
    FrameDamage m_damage;
    bool m_fullRedraw = true;
    const Node* m_lastRoot = nullptr;  // the scene drawn last (compared only, never used)
    bool m_trimCopies = false;         // a new scene: the next whole frame says which copies to keep
};

}  // namespace eng
