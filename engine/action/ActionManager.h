// Owns running actions, per target node. The scheduler ticks it after the timers each frame.
#pragma once
#include <cstddef>
#include <memory>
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
    // The scheduler tells the frame number before input is dispatched. An action started
    // before this frame's tick (input, timers, other actions) starts at this frame's time; one
    // started after it (a scene entering at the end of the frame, or between frames) starts at
    // that time too, so its first tick already counts the frame's dt.
    void setFrame(unsigned long long frame) { m_frame = frame; }

    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

private:
    struct Element {
        const Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;  // a removed action leaves a null slot until the tick ends
        std::vector<unsigned char> first;     // per action: 0 stepped, 1 first tick at 0, 2 first tick counts dt
        bool paused = false;
        bool dead = false;
        size_t live = 0;
    };
    Element* find(const Node* target) const;
    void removeAt(Element* e, size_t index);
    void compact();
    // Targets tick in the order they first got an action; the map is only for look-ups.
    std::vector<std::unique_ptr<Element>> m_order;
    std::unordered_map<const Node*, Element*> m_index;
    unsigned char firstTickKind() const { return m_updatedFrame == m_frame ? 2 : 1; }
    size_t m_total = 0;
    size_t m_unstepped = 0;
    unsigned long long m_frame = 0, m_updatedFrame = 0;
    bool m_updating = false;
    bool m_needsCompact = false;
};

}  // namespace eng
