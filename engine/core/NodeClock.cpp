// The director's answers to what nodes ask of it (scene/NodeClock.h).
#include "engine/scene/NodeClock.h"

#include "engine/action/ActionManager.h"
#include "engine/core/Director.h"

namespace eng::nodeclock {
namespace {
ActionManager& actions() { return Director::getInstance().getActionManager(); }
Scheduler& timers() { return Director::getInstance().getScheduler(); }
}  // namespace

Size designSize() { return Director::getInstance().getWinSize(); }

void addAction(Action* action, Node* target, bool paused) { actions().addAction(action, target, paused); }
void removeAllActions(Node* target) { actions().removeAllActionsFromTarget(target); }
void removeAction(Action* action) { actions().removeAction(action); }
void removeActionByTag(int tag, Node* target) { actions().removeActionByTag(tag, target); }
Action* actionByTag(int tag, const Node* target) { return actions().getActionByTag(tag, target); }
size_t runningActions(const Node* target) { return actions().getNumberOfRunningActionsInTarget(target); }

void schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval, unsigned int repeat,
              float delay, bool paused) {
    timers().schedule(target, key, std::move(fn), interval, repeat, delay, paused);
}
void unschedule(Node* target, const std::string& key) { timers().unschedule(target, key); }
void unscheduleAll(Node* target) { timers().unscheduleAllForTarget(target); }
bool isScheduled(const Node* target, const std::string& key) { return timers().isScheduled(target, key); }

void pause(Node* target) {
    Director& d = Director::getInstance();
    d.getScheduler().pauseTarget(target);
    d.getActionManager().pauseTarget(target);
}
void resume(Node* target) {
    Director& d = Director::getInstance();
    d.getScheduler().resumeTarget(target);
    d.getActionManager().resumeTarget(target);
}
}  // namespace eng::nodeclock
