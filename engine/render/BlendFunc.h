// Blend factors as GL enums: the pairs the game uses map to compositing operators (Renderer.h
// says which). Sprites, particles and the renderer's quads carry one.
#pragma once

namespace eng {

// Blend factors as GL enums: the pairs the game uses map to compositing operators.
struct BlendFunc {
    unsigned int src = 1;      // ONE
    unsigned int dst = 0x303;  // ONE_MINUS_SRC_ALPHA
    static constexpr unsigned int ZERO = 0, ONE = 1, SRC_ALPHA = 0x302, ONE_MINUS_SRC_ALPHA = 0x303;
    bool operator==(const BlendFunc&) const = default;
    static const BlendFunc ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE, ERASE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x303};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x302, 0x303};
inline constexpr BlendFunc BlendFunc::ADDITIVE{0x302, 1};
inline constexpr BlendFunc BlendFunc::ERASE{0, 0x303};

}  // namespace eng
