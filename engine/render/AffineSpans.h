// Drawing a picture under an arbitrary affine map (true rotations) row by row, visiting only
// the pixels the picture covers and folding colour and opacity into each sample. pixman's
// general affine path walks the whole bounding box through a per-pixel fetcher and needs a
// mask for opacity; this loop does neither.
#pragma once
#include <cstdint>

namespace eng::detail {

enum class SpanOp { Over, Add, OutReverse };

struct SpanTarget {
    uint32_t* pixels;
    int stride;          // in pixels
    int x0, y0, x1, y1;  // the box to draw in (already clipped to the target)
};

struct SpanSource {
    const uint32_t* pixels;  // first pixel of the picture's rectangle
    int stride;              // in pixels
    int width, height;
};

// `inv` maps target pixel coordinates to picture coordinates (pixel centres at +0.5):
// u = a x + c y + tx, v = b x + d y + ty. Factors are 0..256 (256 leaves a channel unchanged).
struct SpanMap {
    double a, b, c, d, tx, ty;
};

// With the processor's vector instructions where there are some (SSE2), else in plain C++.
void drawAffine(const SpanTarget& dst, const SpanSource& src, const SpanMap& inv, SpanOp op, unsigned r, unsigned g,
                unsigned b, unsigned alpha, bool bilinear);
// The plain C++ path on every processor, so tests can hold the vector path to it.
void drawAffinePortable(const SpanTarget& dst, const SpanSource& src, const SpanMap& inv, SpanOp op, unsigned r,
                        unsigned g, unsigned b, unsigned alpha, bool bilinear);

}  // namespace eng::detail
