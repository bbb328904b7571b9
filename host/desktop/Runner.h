// The headless runner: the virtual clock (exactly 1/60 s a frame), replay delivery, screenshots,
// autoplay and the end of the run.
#pragma once
#include <vector>

#include "host/desktop/Options.h"
#include "host/desktop/Replay.h"

// The exit code of a run whose time ran out before the autoplay had played every level it was
// asked for (a stall or a target that never showed up exits 1).
constexpr int kAutoplayUnfinished = 3;

// Runs the launched game headless. Returns the process exit code.
int runHeadless(const Options& options, const std::vector<ReplayEvent>& replay);
