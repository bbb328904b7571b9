/*
 * Turns frame time into progress for actions. A plain action reports itself done at once, an
 * interval adds up dt and calls update with a fraction that ends at exactly 1, and an instant
 * calls update(1) on its first step alone. The subclass puts its effect in update, and
 * startWithTarget must run before step because it resets the counters.
 */
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/action/ActionTiming.h"

namespace eng {

Action* Action::reverse() const { return nullptr; }
bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

// A null target is also the sign that containers check after a child's update to learn that a
// call-back stopped them.
void Action::stop() { m_target = nullptr; }
void Action::step(float dt) { (void)dt; }
void Action::update(float t) { (void)t; }

FiniteTimeAction* FiniteTimeAction::reverse() const { return nullptr; }

// Negative and NaN durations become 0, so step never divides by a negative number.
bool ActionInterval::initWithDuration(float d) {
    m_duration = d > 0 ? d : 0;
    return true;
}

bool ActionInterval::isDone() const { return m_done; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_leftover = 0;
    m_firstTick = true;
    m_done = false;
}

void ActionInterval::step(float dt) {
    // The first tick is the start (elapsed 0); later ticks add their dt.
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    const bool finished = m_elapsed >= double(m_duration) - timing::kEpsilon;
    if (finished) {
        m_leftover = std::max(0.0, m_elapsed - double(m_duration));
        m_done = true;
        update(1.0f);
    } else {
        update(static_cast<float>(m_elapsed / double(m_duration)));
    }
}

ActionInterval* ActionInterval::reverse() const { return nullptr; }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_ran = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    if (m_ran) return;
    m_ran = true;
    update(1.0f);
}

ActionInstant* ActionInstant::reverse() const { return nullptr; }

}  // namespace eng
