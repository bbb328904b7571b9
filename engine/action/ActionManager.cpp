#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Actions still held at teardown are released without a stop: their targets may be gone.
    m_index.clear();
    m_order.clear();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        auto owned = std::make_unique<Element>();
        e = owned.get();
        e->target = target;
        // The paused argument counts only for a new Element; a target that already has one keeps
        // its present state.
        e->paused = paused;
        m_order.push_back(std::move(owned));
        m_index[target] = e;
    }
    // A target emptied earlier in this tick stays indexed until compact runs. Clearing the mark
    // revives it, or compact would drop it with the new action.
    e->dead = false;
    for (const auto& a : e->actions)
        if (a.get() == action) return;  // already running
    e->actions.emplace_back(action);
    e->first.push_back(firstTickKind());
    ++m_unstepped;
    ++e->live;
    ++m_total;
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element* e, size_t index) {
    RefPtr<Action> action = std::move(e->actions[index]);
    e->actions[index] = nullptr;
    if (e->first[index]) {
        e->first[index] = 0;
        --m_unstepped;
    }
    --e->live;
    --m_total;
    if (m_updating) {
        m_needsCompact = true;
    } else {
        e->actions.erase(e->actions.begin() + static_cast<std::ptrdiff_t>(index));
        e->first.erase(e->first.begin() + static_cast<std::ptrdiff_t>(index));
    }
    action->stop();
    if (e->live == 0) {
        e->dead = true;
        m_needsCompact = true;
        // compact may free e, so nothing may use e after this call.
        if (!m_updating) compact();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Each removal stops an action, which may run game code; look the target up afresh.
    for (Element* e = find(target); e && e->live > 0; e = find(target)) {
        size_t i = e->actions.size();
        while (i-- > 0 && !e->actions[i]) {
        }
        removeAt(e, i);
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].get() == action) {
            removeAt(e, i);
            return;
        }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeAt(e, i);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (const auto& a : e->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

// Only actions not yet stepped are marked afresh. One added to a paused target in frame 5 and
// resumed before the tick of frame 9 gets mark 1, although the sweeps at the end of the ticks
// between had raised it to 2.
void ActionManager::resumeTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    e->paused = false;
    // Actions that waited for the node start now.
    for (unsigned char& f : e->first)
        if (f) f = firstTickKind();
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

size_t ActionManager::totalActions() const { return m_total; }

void ActionManager::update(float dt) {
    // A nested call from an action's code is ignored; it would step actions a second time in the
    // same tick.
    if (m_updating) return;
    m_updating = true;
    // Targets that get their first action during this tick are appended and tick in it too.
    for (size_t i = 0; i < m_order.size(); ++i) {
        Element* e = m_order[i].get();
        if (e->paused || e->dead) continue;
        // Keep the node alive while its actions run: a call-back may remove it.
        RefPtr<Node> keep(const_cast<Node*>(e->target));
        // The index and the repeated size check are needed because a step may append to actions
        // and so move its storage.
        for (size_t j = 0; j < e->actions.size() && !e->dead && !e->paused; ++j) {
            RefPtr<Action> action = e->actions[j];
            if (!action) continue;
            const unsigned char first = e->first[j];
            if (first) {
                e->first[j] = 0;
                --m_unstepped;
                if (first == 2) {
                    action->step(0);  // the start, a frame ago
                    // The step may have removed this action or emptied the target. A slot that no
                    // longer holds the action must not be stepped or removed again.
                    if (e->dead || j >= e->actions.size() || e->actions[j] != action) continue;
                    if (action->isDone()) {
                        removeAt(e, j);
                        continue;
                    }
                }
            }
            action->step(dt);
            if (e->dead || j >= e->actions.size() || e->actions[j] != action) continue;
            if (action->isDone()) removeAt(e, j);
        }
    }
    m_updating = false;
    // Set after the loop, so actions added during the tick still get mark 1. One added after the
    // tick of frame 7 gets 2, and the tick of frame 8 then calls step(0) followed by step(dt).
    m_updatedFrame = m_frame;
    // Actions added this tick to targets already passed start at the end of this frame.
    if (m_unstepped > 0)
        for (auto& owned : m_order)
            for (unsigned char& f : owned->first)
                if (f == 1) f = 2;
    if (m_needsCompact) compact();
}

// Moves actions and first in step, so that an index keeps meaning the same action in both: A,
// null, C with marks 0, 0, 1 becomes A, C with marks 0, 1.
void ActionManager::compact() {
    m_needsCompact = false;
    for (auto& owned : m_order) {
        Element* e = owned.get();
        size_t out = 0;
        for (size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i]) {
                e->actions[out] = std::move(e->actions[i]);
                e->first[out] = e->first[i];
                ++out;
            }
        e->actions.resize(out);
        e->first.resize(out);
        if (e->live == 0) e->dead = true;
    }
    auto dead = [](const std::unique_ptr<Element>& e) { return e->dead; };
    for (auto& owned : m_order)
        if (owned->dead) {
            // The map holds raw pointers, so its entry has to go before the Element is freed
            // below.
            auto it = m_index.find(owned->target);
            if (it != m_index.end() && it->second == owned.get()) m_index.erase(it);
        }
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(), dead), m_order.end());
}

}  // namespace eng
