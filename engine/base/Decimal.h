// The shortest decimal form of a float, read back as a double: 0.3f becomes 0.3, not
// 0.30000001192092896. Volumes and settings are traced and stored this way, so a trace reads as
// the game wrote it and a stored float reads back as exactly the same float. The same
// arithmetic on every platform (some C++ libraries lack floating-point std::to_chars), so every
// host writes the same trace.
#pragma once

namespace eng {

// NaN and infinities pass through unchanged.
double shortestDecimal(float value);

}  // namespace eng
