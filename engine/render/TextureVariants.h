// Pictures derived from a texture for fast drawing: tinted copies, copies turned by quarter
// turns or mirrored (so they draw as plain blits), alpha-only copies of white brushes, and views
// of a sub-rectangle. Kept per texture, keyed by the texture's generation, a few at a time.
#pragma once
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Texture.h"

namespace eng::detail {

enum class VariantKind : uint8_t { View, Rgba, Alpha };

struct VariantKey {
    uint64_t generation = 0;
    int x = 0, y = 0, w = 0, h = 0;  // sub-rectangle of the texture
    uint8_t orientation = 0;         // 0..7, see Orientation in PixmanRenderer.cpp
    bool tinted = false;
    Color3B color;
    VariantKind kind = VariantKind::View;
    bool operator==(const VariantKey&) const = default;
};

struct Variant {
    VariantKey key;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> alpha;
    pixman_image_t* image = nullptr;
    uint64_t lastUse = 0;
    uint64_t frame = 0;  // the frame (ScaledPictures::frame) it was last drawn in
};

// Something true or false of all of a texture's pixels, and the generation of the pixels it was
// found for.
struct PixelFact {
    uint64_t generation = UINT64_MAX;
    bool holds = false;
};

struct TextureVariants {
    std::vector<Variant> items;
    uint64_t useCounter = 0;
    PixelFact white, opaque, transparent;
    ~TextureVariants() {
        for (Variant& v : items)
            if (v.image) pixman_image_unref(v.image);
    }
};

// Whether `test` holds for every pixel of `t`, found once per generation of its pixels: where
// it held before, only the pixels changed since are looked at; where it did not and
// `falseWhilePainted`, it still does not after paint was only added (a canvas drawn on).
template <typename Test>
bool everyPixel(const Texture& t, PixelFact& fact, Test test, bool falseWhilePainted = false) {
    if (fact.generation == t.generation()) return fact.holds;
    const PixelRect whole{0, 0, t.getPixelsWide(), t.getPixelsHigh()};
    PixelRect part = whole;  // the pixels to look at
    PixelRect changed;
    bool addsPaint = false;
    if (fact.generation != UINT64_MAX && t.changedSince(fact.generation, changed, &addsPaint)) {
        if (fact.holds) part = changed;
        else if (falseWhilePainted && addsPaint) part = {};
    }
    if (fact.holds || !part.empty()) {
        bool holds = true;
        for (int y = part.y; y < part.bottom() && holds; ++y) {
            const uint32_t* p = t.data() + size_t(y) * size_t(whole.w);
            for (int x = part.x; x < part.right() && holds; ++x) holds = test(p[x]);
        }
        fact.holds = holds;
    }
    fact.generation = t.generation();
    return fact.holds;
}

// Whether every pixel of the texture is opaque.
inline bool isOpaque(const Texture& t) {
    return everyPixel(t, t.variants().opaque, [](uint32_t p) { return (p >> 24) == 0xFF; });
}

// Whether every pixel of the texture is fully transparent (an empty canvas). Such a picture
// changes nothing, whatever it is drawn with.
inline bool isTransparent(const Texture& t) {
    return everyPixel(
        t, t.variants().transparent, [](uint32_t p) { return p == 0; }, true);
}

// Whether the texture is a white brush: every pixel grey at its own alpha (premultiplied
// white), so a tint draws it as a solid colour through its alpha.
inline bool isWhitePicture(const Texture& t) {
    return everyPixel(t, t.variants().white, [](uint32_t p) {
        const uint32_t a = p >> 24;
        return ((p >> 16) & 0xFF) == a && ((p >> 8) & 0xFF) == a && (p & 0xFF) == a;
    });
}

}  // namespace eng::detail
