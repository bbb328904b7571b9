// Where a picture is really drawn on screen: the world-space box of a sprite's visible pixels
// (alpha of a quarter or more), as opposed to its content box, which includes transparent
// margins. The autoplay aims the finger with it, and the touch tests hold every reacting area
// against it.
#pragma once
#include <optional>

#include "engine/base/Geometry.h"

namespace eng {
class Sprite;
}

namespace autoplay {

// World-space axis-aligned box of the visible pixels of `sprite` (of `part` of it, given in the
// sprite's content space, when set), or nothing for a sprite without a picture, without visible
// pixels or not visible.
std::optional<eng::Rect> drawnBounds(const eng::Sprite* sprite, std::optional<eng::Rect> part = std::nullopt);
// The centre of that box.
std::optional<eng::Vec2> drawnCentre(const eng::Sprite* sprite, std::optional<eng::Rect> part = std::nullopt);

}  // namespace autoplay
