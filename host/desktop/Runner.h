// The headless runner: the virtual clock (exactly 1/60 s a frame), replay delivery, screenshots,
// autoplay and the end of the run.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "host/desktop/Options.h"
#include "host/desktop/Replay.h"

// The exit code of a run whose time ran out before the autoplay had played every level it was
// asked for (a stall or a target that never showed up exits 1).
constexpr int kAutoplayUnfinished = 3;

// The headless clock: how long each frame lasts. The virtual clock steps exactly 1/60 s; the
// jittered one draws each frame from `seed` the way a busy machine's window gives them: 8 to
// 50 ms, and about one frame in forty a stall of 100 ms. One seed gives one run.
class FrameClock final {
public:
    static constexpr double kJitterShortest = 0.008, kJitterLongest = 0.050, kJitterStall = 0.100;
    FrameClock(bool jitter, uint64_t seed) : m_jitter(jitter), m_random(seed ^ 0x6a177e5c10c4ull) {}
    // Seconds of the next frame.
    double next();

private:
    double unit();  // uniform in [0, 1)
    bool m_jitter;
    std::mt19937_64 m_random;
};

// Runs the launched game headless. Returns the process exit code.
int runHeadless(const Options& options, const std::vector<ReplayEvent>& replay);
