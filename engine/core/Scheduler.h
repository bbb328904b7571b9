// Timers per target node: one-shot, repeating (interval, repeat count, first delay) and per frame
// (interval 0). A repeating timer keeps the remainder, so a 1.5 s timer fires at 1.5, 3.0, 4.5 s
// of its own time. Scheduling a key that is already scheduled for the target updates that one
// schedule. After the timers, each update ticks the action manager.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"

namespace eng {

class Node;

class Scheduler final {
public:
    // repeat: number of extra firings after the first (kRepeatForever for endless);
    // a one-shot is repeat 0.
    void schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval,
                  unsigned int repeat, float delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Timers first, then actions.
    void update(float dt);
    ActionManager& actionManager() { return m_actions; }
    size_t timerCount() const;

private:
    struct Timer;
    std::vector<Timer*> m_timers;  // in scheduling order, so firing order is deterministic
    std::vector<const Node*> m_pausedTargets;
    ActionManager m_actions;
    bool m_updating = false;

public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
};

}  // namespace eng
