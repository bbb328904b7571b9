// What the child has finished, kept across launches in the key-value store: one flag per level
// ("Progress_Level_1" .. "Progress_Level_6", true once its treatment was played to the end) and
// whether the all-six celebration has been shown ("Progress_Celebrated"). A store written before
// these keys existed simply has none of them: nothing finished yet. Nothing here ever locks a
// level; replaying a finished one is always allowed.
#pragma once

namespace progress {

constexpr int kLevels = 6;

bool isFinished(int level);    // false outside 1..6
void markFinished(int level);  // written and flushed at once; ignored outside 1..6
int finishedCount();
// True when all six are finished and the celebration has not been shown yet.
bool celebrationDue();
void markCelebrated();

}  // namespace progress
