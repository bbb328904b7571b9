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
};

struct TextureVariants {
    std::vector<Variant> items;
    uint64_t useCounter = 0;
    uint64_t whiteGeneration = UINT64_MAX;
    bool white = false;
    uint64_t opaqueGeneration = UINT64_MAX;
    bool opaque = false;
    uint64_t transparentGeneration = UINT64_MAX;
    bool transparent = false;
    ~TextureVariants() {
        for (Variant& v : items)
            if (v.image) pixman_image_unref(v.image);
    }
};

// Whether every pixel of the texture is opaque, scanned once per generation of its pixels.
inline bool isOpaque(const Texture& t) {
    TextureVariants& vs = t.variants();
    if (vs.opaqueGeneration != t.generation()) {
        const uint32_t* p = t.data();
        const size_t n = size_t(t.getPixelsWide()) * size_t(t.getPixelsHigh());
        bool opaque = true;
        for (size_t i = 0; i < n && opaque; ++i) opaque = (p[i] >> 24) == 0xFF;
        vs.opaque = opaque;
        vs.opaqueGeneration = t.generation();
    }
    return vs.opaque;
}

// Whether every pixel of the texture is fully transparent (an empty canvas), scanned once per
// generation of its pixels. Such a picture changes nothing, whatever it is drawn with.
inline bool isTransparent(const Texture& t) {
    TextureVariants& vs = t.variants();
    if (vs.transparentGeneration != t.generation()) {
        const uint32_t* p = t.data();
        const size_t n = size_t(t.getPixelsWide()) * size_t(t.getPixelsHigh());
        bool transparent = true;
        for (size_t i = 0; i < n && transparent; ++i) transparent = p[i] == 0;
        vs.transparent = transparent;
        vs.transparentGeneration = t.generation();
    }
    return vs.transparent;
}

}  // namespace eng::detail
