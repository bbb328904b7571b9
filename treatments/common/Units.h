// The small helpers every treatment scene builds with: points and boxes given in design units
// (768 x 1024) placed on this screen, the mean design scale, numbered picture names, the shared
// audio engine and the game's random draws.
#pragma once
#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Geometry.h"
#include "engine/base/Random.h"

namespace treatment {

inline eng::Vec2 P(float x, float y) { return eng::Vec2(x * POSX, y * POSY); }
inline eng::Rect box(eng::Vec2 origin, float w, float h) { return eng::Rect(origin, eng::Size(w * POSX, h * POSY)); }
inline float avgScale() { return (POSX + POSY) / 2; }

// `format` with its %d filled by `n`, as picture and sound names are numbered.
inline std::string withNumber(const char* format, int n) {
    char name[128];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

inline eng::AudioEngine& audio() { return eng::AudioEngine::getInstance(); }
inline float draw01() { return float(eng::random::drand48()); }
inline float between(float lo, float hi) { return lo + (hi - lo) * draw01(); }

}  // namespace treatment
