// Sines, cosines and powers of floats that come out the same on every host. C libraries agree
// on the double versions to the bit (glibc and the browser build's musl alike), not on their
// float versions, so these take the double and round once. Anything that decides where a node
// is or what a touch hits uses these, so one seed plays the same everywhere.
#pragma once
#include <cmath>

namespace eng::hostmath {

inline float sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float pow(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace eng::hostmath
