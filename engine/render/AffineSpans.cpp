#include "engine/render/AffineSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

namespace eng::detail {
namespace {

constexpr uint32_t kMask = 0x00FF00FFu;
constexpr size_t kWarmLimit = 512 * 1024;

// x * a / 255 on each channel, a in 0..255.
inline uint32_t scale255(uint32_t x, uint32_t a) {
    uint32_t rb = (x & kMask) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kMask)) >> 8) & kMask;
    uint32_t ag = ((x >> 8) & kMask) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & kMask)) & ~kMask;
    return rb | ag;
}

inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t w) {  // w in 0..256
    uint32_t rb = (((p & kMask) * (256 - w) + (q & kMask) * w) >> 8) & kMask;
    uint32_t ag = ((((p >> 8) & kMask) * (256 - w) + ((q >> 8) & kMask) * w) >> 8) & kMask;
    return rb | (ag << 8);
}

inline uint32_t channel(uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }

// The per-pixel arithmetic in plain C++, for every processor. The SSE2 kernel below computes
// exactly the same values (the tests compare the two pixel for pixel).
struct PortableKernel {
    // Colour and opacity factors (0..256) in the order of the pixel's bytes: b, g, r, a.
    struct Tint {
        bool identity;
        uint32_t factors[4];
        uint32_t apply(uint32_t p) const {
            if (identity || p == 0) return p;
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) out |= ((channel(p, c) * factors[c]) >> 8) << (8 * c);
            return out;
        }
    };
    static Tint tint(const uint32_t f[4]) {
        return {f[0] == 256 && f[1] == 256 && f[2] == 256 && f[3] == 256, {f[0], f[1], f[2], f[3]}};
    }
    static uint32_t addSaturated(uint32_t d, uint32_t s) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= std::min<uint32_t>(255, channel(d, c) + channel(s, c)) << (8 * c);
        return out;
    }
    // Bilinear blend of the 2x2 pixels at p (row stride in pixels), weights 0..255: rows first.
    static uint32_t bilinear2x2(const uint32_t* p, int stride, uint32_t wx, uint32_t wy) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            const uint32_t left = (channel(p[0], c) * (256 - wy) + channel(p[stride], c) * wy) >> 8;
            const uint32_t right = (channel(p[1], c) * (256 - wy) + channel(p[stride + 1], c) * wy) >> 8;
            out |= ((left * (256 - wx) + right * wx) >> 8) << (8 * c);
        }
        return out;
    }
};

#if defined(__SSE2__)
// The same arithmetic four channels at a time, SSE2 (part of every x86-64, and of wasm's simd128
// through emscripten's headers).
struct Sse2Kernel {
    struct Tint {
        bool identity;
        __m128i factors;  // 16-bit lanes in memory order of the pixel's bytes: b, g, r, a
        uint32_t apply(uint32_t p) const {
            if (identity || p == 0) return p;
            __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), _mm_setzero_si128());
            v = _mm_srli_epi16(_mm_mullo_epi16(v, factors), 8);
            return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
        }
    };
    static Tint tint(const uint32_t f[4]) {
        return {f[0] == 256 && f[1] == 256 && f[2] == 256 && f[3] == 256,
                _mm_setr_epi16(short(f[0]), short(f[1]), short(f[2]), short(f[3]), 0, 0, 0, 0)};
    }
    static uint32_t addSaturated(uint32_t d, uint32_t s) {
        return uint32_t(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(int(d)), _mm_cvtsi32_si128(int(s)))));
    }
    static uint32_t bilinear2x2(const uint32_t* p, int stride, uint32_t wx, uint32_t wy) {
        const __m128i zero = _mm_setzero_si128();
        __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        __m128i bot = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                                  _mm_mullo_epi16(bot, _mm_set1_epi16(short(wy))));
        v = _mm_srli_epi16(v, 8);
        const short l = short(256 - wx), r = short(wx);
        __m128i h = _mm_mullo_epi16(v, _mm_set_epi16(r, r, r, r, l, l, l, l));
        h = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
        return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(h, h)));
    }
};
using NativeKernel = Sse2Kernel;
#else
using NativeKernel = PortableKernel;
#endif

template <typename K, SpanOp Op>
inline void blend(uint32_t& d, uint32_t s) {
    if (s == 0) return;
    const uint32_t sa = s >> 24;
    if constexpr (Op == SpanOp::Over) {
        d = sa == 255 ? s : s + scale255(d, 255 - sa);
    } else if constexpr (Op == SpanOp::Add) {
        d = K::addSaturated(d, s);
    } else {
        d = scale255(d, 255 - sa);
    }
}

// The x range [xs, xe) of a row where lo <= f0 + fx * (x + 0.5) < hi.
inline void solveRange(double f0, double fx, double lo, double hi, double& xs, double& xe) {
    if (std::fabs(fx) < 1e-12) {
        if (f0 < lo || f0 >= hi) xs = 1e9, xe = -1e9;
        return;
    }
    double p = (lo - f0) / fx - 0.5, q = (hi - f0) / fx - 0.5;
    if (p > q) std::swap(p, q);
    xs = std::max(xs, p);
    xe = std::min(xe, q);
}

// A turned picture is read across its rows, which the hardware prefetcher cannot follow; one
// straight pass first brings a picture that fits the cache in at memory speed.
void warmCache(const SpanSource& src) {
    if (size_t(src.width) * size_t(src.height) * 4 > kWarmLimit) return;
    uint32_t sink = 0;
    for (int y = 0; y < src.height; ++y) {
        const uint32_t* row = src.pixels + size_t(y) * size_t(src.stride);
        for (int x = 0; x < src.width; x += 16) sink |= row[x];
        sink |= row[src.width - 1];
    }
    [[maybe_unused]] volatile uint32_t kept = sink;  // the reads must happen
}

template <typename K, SpanOp Op, bool Bilinear>
void run(const SpanTarget& dst, const SpanSource& src, const SpanMap& m, const typename K::Tint& tint) {
    const int W = src.width, H = src.height;
    // Bilinear samples reach half a pixel past the edge, fading to transparent there.
    const double lo = Bilinear ? -0.5 : 0.0, hiU = Bilinear ? W + 0.5 : W, hiV = Bilinear ? H + 0.5 : H;
    const int64_t dU = std::llround(m.a * 65536.0), dV = std::llround(m.b * 65536.0);
    auto texel = [&](int x, int y) -> uint32_t {
        if (unsigned(x) >= unsigned(W) || unsigned(y) >= unsigned(H)) return 0;
        return src.pixels[size_t(y) * size_t(src.stride) + size_t(x)];
    };
    for (int y = dst.y0; y < dst.y1; ++y) {
        const double yc = y + 0.5;
        const double u0 = m.c * yc + m.tx, v0 = m.d * yc + m.ty;  // at x = 0 (before the +0.5)
        double xs = dst.x0, xe = dst.x1;
        solveRange(u0, m.a, lo, hiU, xs, xe);
        solveRange(v0, m.b, lo, hiV, xs, xe);
        if (!(xe > xs)) continue;
        const int ix0 = int(std::ceil(xs)), ix1 = int(std::ceil(xe));  // xs, xe lie within [x0, x1]
        if (ix1 <= ix0) continue;
        // Stepped from the row's pixel 0, so a pixel samples the same spot however the box to
        // draw in was clipped (frames are redrawn in pieces).
        int64_t U = std::llround((m.a * 0.5 + u0) * 65536.0) + int64_t(ix0) * dU;
        int64_t V = std::llround((m.b * 0.5 + v0) * 65536.0) + int64_t(ix0) * dV;
        uint32_t* row = dst.pixels + size_t(y) * size_t(dst.stride);
        for (int x = ix0; x < ix1; ++x, U += dU, V += dV) {
            uint32_t s;
            if constexpr (Bilinear) {
                const int64_t uu = U - 32768, vv = V - 32768;
                const int tx = int(uu >> 16), ty = int(vv >> 16);
                const uint32_t wx = uint32_t((uu >> 8) & 0xFF), wy = uint32_t((vv >> 8) & 0xFF);
                if (tx >= 0 && ty >= 0 && tx + 1 < W && ty + 1 < H) {
                    const uint32_t* p = src.pixels + size_t(ty) * size_t(src.stride) + size_t(tx);
                    // Sparkles and brushes are mostly clear: four clear texels blend to nothing.
                    if ((p[0] | p[1] | p[src.stride] | p[src.stride + 1]) == 0) continue;
                    s = K::bilinear2x2(p, src.stride, wx, wy);
                } else {
                    uint32_t p00 = texel(tx, ty), p01 = texel(tx + 1, ty), p10 = texel(tx, ty + 1),
                             p11 = texel(tx + 1, ty + 1);
                    s = lerp(lerp(p00, p01, wx), lerp(p10, p11, wx), wy);
                }
            } else {
                const int tx = std::clamp(int(U >> 16), 0, W - 1), ty = std::clamp(int(V >> 16), 0, H - 1);
                s = src.pixels[size_t(ty) * size_t(src.stride) + size_t(tx)];
            }
            blend<K, Op>(row[x], tint.apply(s));
        }
    }
}

template <typename K, SpanOp Op>
void runFiltered(const SpanTarget& dst, const SpanSource& src, const SpanMap& m, const typename K::Tint& tint,
                 bool bilinear) {
    if (bilinear) run<K, Op, true>(dst, src, m, tint);
    else run<K, Op, false>(dst, src, m, tint);
}

template <typename K>
void drawWith(const SpanTarget& dst, const SpanSource& src, const SpanMap& inv, SpanOp op, unsigned r, unsigned g,
              unsigned b, unsigned alpha, bool bilinear) {
    if (src.width <= 0 || src.height <= 0 || dst.x1 <= dst.x0 || dst.y1 <= dst.y0) return;
    warmCache(src);
    // Colour scales the colour channels; opacity scales all four (premultiplied).
    const uint32_t factors[4] = {(b * alpha) >> 8, (g * alpha) >> 8, (r * alpha) >> 8, alpha};
    const typename K::Tint t = K::tint(factors);
    switch (op) {
    case SpanOp::Over: runFiltered<K, SpanOp::Over>(dst, src, inv, t, bilinear); break;
    case SpanOp::Add: runFiltered<K, SpanOp::Add>(dst, src, inv, t, bilinear); break;
    case SpanOp::OutReverse: runFiltered<K, SpanOp::OutReverse>(dst, src, inv, t, bilinear); break;
    }
}

}  // namespace

void drawAffine(const SpanTarget& dst, const SpanSource& src, const SpanMap& inv, SpanOp op, unsigned r, unsigned g,
                unsigned b, unsigned alpha, bool bilinear) {
    drawWith<NativeKernel>(dst, src, inv, op, r, g, b, alpha, bilinear);
}

void drawAffinePortable(const SpanTarget& dst, const SpanSource& src, const SpanMap& inv, SpanOp op, unsigned r,
                        unsigned g, unsigned b, unsigned alpha, bool bilinear) {
    drawWith<PortableKernel>(dst, src, inv, op, r, g, b, alpha, bilinear);
}

}  // namespace eng::detail
