// The reacting areas of the running treatment scene, read from the scene the way its touch
// handlers test them, each with the picture the child sees for it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Layer;
class ParticleSystem;
class Node;
class Scene;
class Sprite;
}  // namespace eng

namespace touchmap {

struct Reach {
    std::string what;
    eng::Rect area;                              // screen (world) space; a zero size is a point
    const eng::Sprite* drawn;                    // the picture shown for it
    std::optional<eng::Rect> part;               // its working part, in the picture's content space
    bool touch = false;                          // taken by a touch that begins there (must not overlap others)
    float falls = 0;                             // water: the picture's area reaches this far below it
    std::string outcome = {};                    // what a touch there does, when areas share it (else `what`)
    const eng::ParticleSystem* water = nullptr;  // water drawn falling from it
};

// The areas live at this moment in `layer` (a treatment layer).
void collect(eng::Layer* layer, std::vector<Reach>& out);

// `r` in `space`'s coordinates, in world space.
eng::Rect worldRect(const eng::Node* space, const eng::Rect& r);

}  // namespace touchmap
