// Where a picture is really drawn on screen: the world-space box of a sprite's visible pixels
// (alpha of a quarter or more), as opposed to its content box, which includes transparent
// margins. The autoplay aims the finger with it, and the touch tests hold every reacting area
// against it.
#pragma once
#include <optional>

#include "engine/base/Geometry.h"

namespace eng {
class ParticleSystem;
class Sprite;
}

namespace autoplay {

// World-space axis-aligned box of the visible pixels of `sprite` (of `part` of it, given in the
// sprite's content space, when set), or nothing for a sprite without a picture, without visible
// pixels or not visible.
std::optional<eng::Rect> drawnBounds(const eng::Sprite* sprite, std::optional<eng::Rect> part = std::nullopt);
// World-space box of where a running particle system draws its particles over their flight
// (emitter spread, angle and speed ranges, gravity, life), or nothing when it is not running:
// where a shower's water is seen falling.
std::optional<eng::Rect> flightBounds(const eng::ParticleSystem* system);
// The middle of the topmost row of visible pixels of `sprite`, in world space (the head of a
// standing shower, the tip of an upright tool), or nothing.
std::optional<eng::Vec2> drawnPeak(const eng::Sprite* sprite);
// The centre of that box.
std::optional<eng::Vec2> drawnCentre(const eng::Sprite* sprite, std::optional<eng::Rect> part = std::nullopt);

}  // namespace autoplay
