// The drawing contract: a list of textured quads, each with a transform, colour x opacity and a
// blend pair, composed into a premultiplied ARGB32 target. One backend: pixman (PixmanRenderer).
//
// Blend pairs map to operators: (ONE, ONE_MINUS_SRC_ALPHA) and (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)
// to OVER; (ZERO, ONE_MINUS_SRC_ALPHA) to OUT_REVERSE (the eraser); (SRC_ALPHA, ONE) and
// (ONE, ONE) to ADD. Any other pair falls back to OVER with one log line.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"

namespace eng {

class Texture;

// How a frame's drawing is shared between threads (FramePainter): Whole draws as asked;
// Prepare makes every choice and cached picture a draw needs without touching the target;
// Replay then draws exactly as prepared, changing nothing shared, so several renderers of one
// target may replay at once, each into pixels of its own.
enum class DrawPass { Whole, Prepare, Replay };

struct Quad {
    Texture* texture = nullptr;  // null: a solid rectangle of `color`
    Rect texRect;                // texture pixels, top-left origin
    // Maps quad space (0,0)-(texRect.w, texRect.h), origin bottom-left, y up, to target design units.
    AffineTransform transform;
    Color3B color = Color3B::WHITE;
    uint8_t opacity = 255;
    BlendFunc blend;
    bool flipX = false, flipY = false;
    // The colour changes every frame (particles): tint on the fly instead of caching a copy.
    bool transientTint = false;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Target size in pixels; design unit (0,0) is the bottom-left pixel corner.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void clear(const Color4F& color) = 0;
    virtual void drawQuad(const Quad& quad) = 0;
    // The texture drawn into (framebuffer or render texture).
    virtual Texture* target() const = 0;
    // Round-fade transitions: everything outside the circle (target units) becomes black.
    virtual void applyCircleMask(Vec2 centre, float radius) = 0;
    // Later drawing (clear and mask included) touches only the pixels of `clip` (top-left
    // origin), or the whole target when null. Every pixel inside comes out exactly as it would
    // without the clip, so a frame can be redrawn in pieces. Backends that do not draw (test
    // recorders) may ignore it.
    virtual void setClip(const PixelRect* clip) { (void)clip; }
    virtual void setPass(DrawPass pass) { (void)pass; }

    // Where Node::visit() without arguments draws: the innermost begun render texture.
    static Renderer* current();
    static void pushCurrent(Renderer* renderer);
    static void popCurrent();
    // A renderer being destroyed leaves the stack of current renderers.
    static void forget(Renderer* renderer);
};

// What the renderers have composited since the program started: the quads that touched
// pixels, and how many pixels they touched. Benchmarks report it beside the work they say they
// do, so one that stopped drawing shows it.
struct DrawCounts {
    uint64_t quads = 0, pixels = 0;
};
DrawCounts drawCounts();
// Counts one quad composited over `r` (renderer backends; empty rectangles are not counted).
void countDrawn(const PixelRect& r);

// Creates the pixman backend drawing into `target` (retained).
std::unique_ptr<Renderer> createPixmanRenderer(Texture* target);

}  // namespace eng
