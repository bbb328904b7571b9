// Content that a host may still be downloading: the browser page fetches the title screens'
// pictures and sounds, then each level's, on the way to them. The way into the title screen
// and into each treatment waits here until its content is in; on a host that holds all its
// content (the desktop, the phone) the step runs at once, in the same frame.
#pragma once
#include <functional>

namespace eng {
class Node;
}

// The content group of a level (1 legs, 2 back, 3 face, 4 feet, 5 hands, 6 underarms); null
// outside 1..6.
const char* contentGroupOfLevel(int level);
// Asks for a group ahead of need: the host may fetch it meanwhile.
void prefetchContent(const char* group);
// Runs `step` once `group` is in: at once when it is (or for a null group), else on the first
// of `owner`'s checks, ten a second, that finds it. The checks are `owner`'s timers, so they
// end with it.
void whenContentReady(eng::Node* owner, const char* group, std::function<void()> step);
