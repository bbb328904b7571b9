// The autoplay as a host runs it: plays from the splash through `level` ("1".."6", or "all")
// the way a player would, one tick before every frame. The desktop program, the browser page,
// the null host, the benchmarks and the frame tests drive it through these.
#pragma once
#include <string>

// Returns false for a level it does not know.
bool startAutoplay(const std::string& level);
// Called before every headless frame while autoplaying.
enum class AutoplayState { Playing, Done, Failed };
AutoplayState autoplayTick();
// Where an autoplay that has not finished is, for the line that says where it stopped.
std::string autoplayWhere();
