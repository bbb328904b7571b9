// Shared timing tolerance: durations are compared with this slack so that n steps of 1/60 s
// reach n/60 s no matter how the float steps round.
#pragma once

namespace eng::timing {
inline constexpr double kEpsilon = 1e-5;
}
