// What nodes, layers and menus ask of the running game: the design size, and the actions and
// timers they run. The director keeps both; it answers these calls (core/NodeClock.cpp), so the
// scene module includes nothing above it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Action;
class Node;

namespace nodeclock {
Size designSize();

void addAction(Action* action, Node* target, bool paused);
void removeAllActions(Node* target);
void removeAction(Action* action);
void removeActionByTag(int tag, Node* target);
Action* actionByTag(int tag, const Node* target);
size_t runningActions(const Node* target);

// repeat: number of extra firings after the first; a one-shot is repeat 0.
void schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval, unsigned int repeat,
              float delay, bool paused);
void unschedule(Node* target, const std::string& key);
void unscheduleAll(Node* target);
bool isScheduled(const Node* target, const std::string& key);

// Timers and actions of the target held or let go together.
void pause(Node* target);
void resume(Node* target);
}  // namespace nodeclock
}  // namespace eng
