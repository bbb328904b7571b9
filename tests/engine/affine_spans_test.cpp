// The rotated-picture span loop: the vector path (SSE2 on x86) and the plain C++ path that
// other processors (arm64, wasm without SIMD) run must draw the very same pixels.
#include "engine/render/AffineSpans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace eng::detail;

// A premultiplied picture with every kind of pixel: clear, opaque, half-transparent, bright.
std::vector<uint32_t> picture(int w, int h, std::mt19937& rng) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (uint32_t& p : px) {
        const uint32_t a = std::uniform_int_distribution<uint32_t>(0, 4)(rng) == 0 ? 0 : rng() % 256;
        const uint32_t kind = rng() % 3;
        const uint32_t alpha = kind == 0 ? 255 : a;
        auto c = [&] { return alpha ? rng() % (alpha + 1) : 0; };
        p = (alpha << 24) | (c() << 16) | (c() << 8) | c();
    }
    return px;
}

struct Case {
    const char* name;
    double degrees, scale;
    unsigned r, g, b, alpha;
};

TEST(AffineSpans, PortablePathDrawsTheSamePixelsAsTheVectorPath) {
    const Case cases[] = {
        {"turned, plain", 30, 1.0, 256, 256, 256, 256},
        {"turned, tinted and faded", 77, 1.3, 200, 90, 256, 140},
        {"nearly upright, shrunk", 1.5, 0.6, 256, 256, 256, 256},
        {"upside down, grown, dark", 180, 2.2, 10, 20, 30, 256},
        {"quarter turn, transparent", 90, 1.0, 256, 256, 256, 1},
    };
    std::mt19937 rng(7);
    const int W = 37, H = 29;  // odd sizes: rows of the picture never line up with the target's
    const std::vector<uint32_t> src = picture(W, H, rng);
    const std::vector<uint32_t> background = picture(96, 80, rng);
    int drawn = 0;
    for (const Case& c : cases) {
        for (SpanOp op : {SpanOp::Over, SpanOp::Add, SpanOp::OutReverse}) {
            for (bool bilinear : {false, true}) {
                // Target pixel to picture: rotate about the target's centre, then scale.
                const double t = c.degrees * M_PI / 180.0, k = 1.0 / c.scale;
                SpanMap inv{std::cos(t) * k, std::sin(t) * k, -std::sin(t) * k, std::cos(t) * k, 0, 0};
                inv.tx = W / 2.0 - (inv.a * 48 + inv.c * 40);
                inv.ty = H / 2.0 - (inv.b * 48 + inv.d * 40);
                std::vector<uint32_t> vec = background, portable = background;
                const SpanSource source{src.data(), W, W, H};
                drawAffine({vec.data(), 96, 3, 2, 93, 78}, source, inv, op, c.r, c.g, c.b, c.alpha, bilinear);
                drawAffinePortable({portable.data(), 96, 3, 2, 93, 78}, source, inv, op, c.r, c.g, c.b, c.alpha,
                                   bilinear);
                size_t differ = 0;
                for (size_t i = 0; i < vec.size(); ++i) differ += vec[i] != portable[i];
                EXPECT_EQ(differ, 0u) << c.name << ", op " << int(op) << (bilinear ? ", bilinear" : ", nearest");
                for (size_t i = 0; i < vec.size(); ++i) drawn += vec[i] != background[i];
            }
        }
    }
    EXPECT_GT(drawn, 10000);  // the cases really draw: the comparison is not of two blank targets
}

}  // namespace
