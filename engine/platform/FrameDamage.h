// What one drawn frame changed in the framebuffer: the director reports it after each composed
// frame, and a host presents only those pixels.
#pragma once
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

struct FrameDamage {
    bool changed = false;          // false: the framebuffer holds exactly the previous frame
    std::vector<PixelRect> rects;  // framebuffer pixels that may differ; they do not overlap
};

}  // namespace eng
