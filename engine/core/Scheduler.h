// Timers per target node: one-shot, repeating (interval, repeat count, first delay) and per frame
// (interval 0). A repeating timer keeps the remainder, so a 1.5 s timer fires at 1.5, 3.0, 4.5 s
// of its own time. Scheduling a key that is already scheduled for the target updates that one
// schedule (interval, repeat, delay) and keeps the time it has counted; a timer re-scheduled
// from its own call-back starts over. A timer scheduled at frame time T fires at T + delay
// (delay 0: the next frame). After the timers, each update ticks the action manager.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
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

    // The director opens each frame before dispatching input: a timer scheduled during frame n
    // first counts time in frame n + 1, so a one-shot with delay 0 fires on the next frame.
    void beginFrame();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

private:
    struct Timer;
    Timer* find(const Node* target, const std::string& key) const;
    void compact();
    std::vector<Timer*> m_timers;                         // in scheduling order, so firing order is deterministic
    std::unordered_map<const Node*, size_t> m_perTarget;  // live timers per target (look-ups only)
    std::vector<const Node*> m_pausedTargets;
    ActionManager m_actions;
    unsigned long long m_frame = 0;
    bool m_frameOpen = false;
    bool m_updating = false;
    bool m_needsCompact = false;
};

}  // namespace eng
