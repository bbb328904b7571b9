// Owns running actions, per target node. The scheduler ticks it after the timers each frame.
#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace eng {

class Action;
class Node;

class ActionManager final {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    void update(float dt);
    size_t totalActions() const;

private:
    struct Element {
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
        unsigned long long order = 0;  // first time the target got an action: stable tick order
    };
    std::unordered_map<const Node*, Element> m_targets;
    unsigned long long m_nextOrder = 0;
    bool m_updating = false;
};

}  // namespace eng
