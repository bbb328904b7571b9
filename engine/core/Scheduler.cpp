#include "engine/core/Scheduler.h"

#include <algorithm>
#include <memory>

#include "engine/action/ActionTiming.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

struct Scheduler::Timer {
    Node* target = nullptr;
    std::string key;
    // Shared so a call-back that re-schedules its own key does not destroy itself mid-call.
    std::shared_ptr<std::function<void(float)>> fn;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned int repeat = 0;
    unsigned int executed = 0;
    unsigned long long born = 0;     // frame it was scheduled in; it counts time from the next one
    unsigned long long version = 0;  // bumped by every re-schedule
    bool useDelay = false;
    bool forever = false;
    bool paused = false;
    bool dead = false;
    bool firing = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Timer* t : m_timers) delete t;
}

// Dead timers are passed over, so a key can be scheduled again at once while its old entry still
// waits for compact().
Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    auto it = m_perTarget.find(target);
    if (it == m_perTarget.end() || it->second == 0) return nullptr;
    for (Timer* t : m_timers)
        if (!t->dead && t->target == target && t->key == key) return t;
    return nullptr;
}

// Numbers the frame ahead of update(), which then does not advance it again. If this opens frame 5
// and input schedules a timer, the timer is born in 5, is skipped by the update of frame 5 and
// starts counting in frame 6.
void Scheduler::beginFrame() {
    ++m_frame;
    m_frameOpen = true;
    m_actions.setFrame(m_frame);
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval,
                         unsigned int repeat, float delay, bool paused) {
    if (!target || !fn) return;
    Timer* t = find(target, key);
    if (t) {
        // One schedule per key: the existing timer takes the new settings and keeps its time.
        ++t->version;
        t->fn = std::make_shared<std::function<void(float)>>(std::move(fn));
        if (t->firing) {
            // Re-scheduled from its own call-back: a fresh start from this frame.
            t->executed = 0;
            t->elapsed = 0;
            t->born = m_frame;
        }
        // A first delay matters only before the first firing; a timer that has already fired goes
        // on with its interval.
        if (t->executed == 0) t->useDelay = delay > 0;
        t->interval = std::max(0.0f, interval);
        t->delay = std::max(0.0f, delay);
        t->repeat = repeat;
        t->forever = repeat == kRepeatForever;
        return;
    }
    t = new Timer();
    t->target = target;
    t->key = key;
    t->fn = std::make_shared<std::function<void(float)>>(std::move(fn));
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeat = repeat;
    t->forever = repeat == kRepeatForever;
    t->useDelay = delay > 0;
    t->born = m_frame;
    t->paused = paused || isTargetPaused(target);
    // Pausing is kept per target, so timers scheduled for this node later also start paused until
    // resumeTarget().
    if (paused && !isTargetPaused(target)) m_pausedTargets.push_back(target);
    m_timers.push_back(t);
    ++m_perTarget[target];
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    Timer* t = find(target, key);
    if (!t) return;
    t->dead = true;
    if (--m_perTarget[target] == 0) m_perTarget.erase(target);
    m_needsCompact = true;
    // During an update, compacting would shift the indexes being walked and free a timer whose
    // call-back is still running, so update() does it at its end.
    if (!m_updating) compact();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    auto it = m_perTarget.find(target);
    if (it != m_perTarget.end()) {
        for (Timer* t : m_timers)
            if (t->target == target) t->dead = true;
        m_perTarget.erase(it);
        m_needsCompact = true;
        if (!m_updating) compact();
    }
    // The paused mark goes even when the target has no timers. Targets are known by address, and a
    // new node at the same address would otherwise start paused.
    auto p = std::find(m_pausedTargets.begin(), m_pausedTargets.end(), target);
    if (p != m_pausedTargets.end()) m_pausedTargets.erase(p);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const { return find(target, key) != nullptr; }

void Scheduler::pauseTarget(Node* target) {
    // Remembered even without timers, so that schedule() can start later ones paused.
    if (!isTargetPaused(target)) m_pausedTargets.push_back(target);
    if (m_perTarget.count(target) == 0) return;
    for (Timer* t : m_timers)
        if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    auto p = std::find(m_pausedTargets.begin(), m_pausedTargets.end(), target);
    if (p != m_pausedTargets.end()) m_pausedTargets.erase(p);
    if (m_perTarget.count(target) == 0) return;
    for (Timer* t : m_timers)
        if (t->target == target && t->paused) {
            t->paused = false;
            t->born = std::max(t->born, m_frame);  // counts from the next frame on
        }
}

bool Scheduler::isTargetPaused(const Node* target) const {
    return std::find(m_pausedTargets.begin(), m_pausedTargets.end(), target) != m_pausedTargets.end();
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const auto& [target, count] : m_perTarget) n += count;
    return n;
}

void Scheduler::compact() {
    m_needsCompact = false;
    auto keep = std::remove_if(m_timers.begin(), m_timers.end(), [](Timer* t) {
        if (!t->dead) return false;
        delete t;
        return true;
    });
    m_timers.erase(keep, m_timers.end());
}

void Scheduler::update(float dt) {
    // A call-back that calls update() gets no nested run.
    if (m_updating) return;
    if (!m_frameOpen) {
        ++m_frame;
        m_actions.setFrame(m_frame);
    }
    m_frameOpen = false;
    const double step = dt;
    const double eps = timing::kEpsilon;

    m_updating = true;
    const size_t count = m_timers.size();  // timers scheduled from here on wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Timer* t = m_timers[i];
        if (t->dead || t->paused || t->born >= m_frame) continue;
        // Holds a reference to the node until its timer is done, as the call-back may drop the
        // last other one.
        RefPtr<Node> keep(t->target);
        auto fire = [&](float arg) {
            auto fn = t->fn;
            const unsigned long long version = t->version;
            ++t->executed;
            t->firing = true;
            (*fn)(arg);
            t->firing = false;
            // False when the call-back unscheduled or re-scheduled this timer.
            return !t->dead && t->version == version;
        };
        // repeat counts the firings after the first: with repeat 2, the third firing makes
        // executed 3, and 3 > 2 ends the timer.
        auto finishedCount = [&] { return !t->forever && t->executed > t->repeat; };
        // Called only after fire() returned true, so the timer is still live and its target's
        // count drops just once.
        auto kill = [&] {
            t->dead = true;
            m_needsCompact = true;
            auto it = m_perTarget.find(t->target);
            if (it != m_perTarget.end() && --it->second == 0) m_perTarget.erase(it);
        };

        t->elapsed += step;
        if (t->useDelay) {
            if (t->elapsed < t->delay - eps) continue;
            // Time beyond the delay counts towards the interval: with a delay of 1 s and 1.02 s
            // elapsed, 0.02 s is carried over. Further firings wait for the next frame, even if
            // the interval has passed too.
            t->elapsed -= t->delay;
            t->useDelay = false;
            if (!fire(static_cast<float>(t->delay))) continue;
            if (finishedCount()) kill();
            continue;
        }
        if (t->interval <= 0) {
            if (!fire(dt)) continue;
            if (finishedCount()) kill();
            continue;
        }
        // Keep the remainder: a 1.5 s timer fires at 1.5, 3.0, 4.5 s of its own time.
        while (t->elapsed >= t->interval - eps) {
            // A long frame catches up with several firings: an interval of 0.1 s and a step of
            // 0.25 s fire twice and leave 0.05 s.
            t->elapsed -= t->interval;
            if (!fire(static_cast<float>(t->interval))) break;
            if (finishedCount()) {
                kill();
                break;
            }
        }
    }
    m_updating = false;
    if (m_needsCompact) compact();

    m_actions.update(dt);
}

}  // namespace eng
