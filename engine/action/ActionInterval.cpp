#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionTiming.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
template <typename T>
T* finish(T* action) {
    action->autorelease();
    return action;
}

// Keeps rounding, or an ease that overshoots, from sending a child a fraction outside its range.
float clamp01(double t) { return static_cast<float>(std::clamp(t, 0.0, 1.0)); }

// Steps the children of a sequence or spawn see: an action that is not an interval is an
// instant (it takes no time).
double durationOf(const FiniteTimeAction* a) { return a ? double(a->getDuration()) : 0.0; }
}  // namespace

// ---- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    // Null entries are skipped. An empty list gives a duration of 0, so the sequence ends on its
    // first tick.
    Sequence* s = new Sequence();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        s->m_actions.emplace_back(a);
        total += durationOf(a);
    }
    s->initWithDuration(static_cast<float>(total));
    return finish(s);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    // The copies are autoreleased, which keeps them alive until create stores them.
    for (const auto& a : m_actions) copies.push_back(a->clone());
    return create(copies);
}

// Reverses both the order and each step: move then fade becomes fade back, then move back. One
// step without a reverse makes the whole result null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// Starts no child here. A child starts when update reaches it, so it reads the node as the step
// before left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_started = false;
}

void Sequence::stop() {
    // Steps before m_current were stopped when they passed and later ones never started, so at
    // most one child needs stopping.
    if (m_started && m_current < m_actions.size()) m_actions[m_current]->stop();
    m_started = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) { ActionInterval::step(dt); }

bool Sequence::isDone() const { return m_done; }

// Example: a 0.5 s move, a call and a 0.5 s fade make 1 s. At t = 0.6 the move gets update(1) and
// stops, the call fires at start 0.5, and the fade gets (0.6 - 0.5) / 0.5 = 0.2. One long tick can
// thus pass several steps, and m_current never goes back.
void Sequence::update(float t) {
    // Walk forward to the step that holds this moment, finishing each step passed on the way,
    // so instant steps fire exactly when the sequence reaches them.
    const double total = m_duration;
    const double now = std::clamp(double(t), 0.0, 1.0) * total;
    double start = 0;
    // Worked out again on each update from the steps already passed, so no running sum has to be
    // kept between ticks.
    for (size_t i = 0; i < m_current; ++i) start += durationOf(m_actions[i].get());
    while (m_current < m_actions.size()) {
        Node* target = m_target;
        if (!target) return;  // stopped by a step's own call-back
        // Holds the child for this pass, in case its update releases the sequence's own
        // references.
        RefPtr<FiniteTimeAction> child = m_actions[m_current];
        const double d = durationOf(child.get());
        if (!m_started) {
            child->startWithTarget(target);
            m_started = true;
        }
        const bool last = m_current + 1 == m_actions.size();
        // The last step waits for t = 1, which the base step passes exactly, so rounding in the
        // sum of durations cannot end it early. Earlier steps use the epsilon so that they end on
        // the expected frame.
        const bool passed = last ? t >= 1.0f : now >= start + d - timing::kEpsilon;
        if (passed) {
            child->update(1.0f);
            // A call-back has stopped the sequence, and stop has dealt with the child already;
            // going on would stop it twice and start the next step.
            if (!m_target) return;
            child->stop();
            m_started = false;
            ++m_current;
            start += d;
            continue;
        }
        child->update(d > 0 ? clamp01((now - start) / d) : 1.0f);
        break;
    }
}

// ---- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    Spawn* s = new Spawn();
    double longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        s->m_actions.emplace_back(a);
        longest = std::max(longest, durationOf(a));
    }
    s->initWithDuration(static_cast<float>(longest));
    return finish(s);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : m_actions) copies.push_back(a->clone());
    return create(copies);
}

// The order is kept because the children run together. As in a sequence, one child without a
// reverse gives null.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& a : m_actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // One flag per child, cleared before the children start, so a second run begins afresh.
    m_childDone.assign(m_actions.size(), 0);
    // Children start together, so they read the node's state before any of them has changed it.
    for (auto& a : m_actions) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (i < m_childDone.size() && !m_childDone[i]) {
            // Marked before the call, so a nested stop does not stop the same child again. The
            // size check covers a spawn stopped before it was ever started, when the flags are
            // still empty.
            m_childDone[i] = 1;
            m_actions[i]->stop();
        }
    ActionInterval::stop();
}

void Spawn::step(float dt) { ActionInterval::step(dt); }

// Progress is turned into seconds and then into each child's own fraction. With children of 0.5 s
// and 1 s, t = 0.25 gives them 0.5 and 0.25; at t = 0.6 the short one ends and is skipped from
// then on.
void Spawn::update(float t) {
    const double now = std::clamp(double(t), 0.0, 1.0) * double(m_duration);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        // An earlier child's call-back may have stopped the spawn during this same loop.
        if (!m_target) return;
        if (m_childDone[i]) continue;
        RefPtr<FiniteTimeAction> child = m_actions[i];
        const double d = durationOf(child.get());
        if (t >= 1.0f || now >= d - timing::kEpsilon) {
            // Set before the update, so if the child's call-back stops the spawn, Spawn::stop
            // leaves this child to the stop call below.
            m_childDone[i] = 1;
            child->update(1.0f);
            child->stop();
        } else {
            // d is above 0 here, because a child of no duration always takes the branch above.
            child->update(clamp01(now / d));
        }
    }
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    // A count of 0 is allowed: the duration is 0 and update runs no loop.
    if (!action) return nullptr;
    Repeat* r = new Repeat();
    r->m_inner = action;
    r->m_times = times;
    r->initWithDuration(static_cast<float>(durationOf(action) * times));
    return finish(r);
}

Repeat* Repeat::clone() const { return create(m_inner->clone(), m_times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = m_inner->reverse();
    return r ? create(r, m_times) : nullptr;
}

// The inner action is started by update, once per loop, not here.
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_count = 0;
    m_innerStarted = false;
}

void Repeat::stop() {
    if (m_innerStarted) m_inner->stop();
    m_innerStarted = false;
    ActionInterval::stop();
}

void Repeat::step(float dt) { ActionInterval::step(dt); }

bool Repeat::isDone() const { return m_done; }

// Progress is counted in loops. An inner action of 0.5 s repeated 3 times has loops = 1.5 at t =
// 0.5: the first loop is finished and stopped, and the second gets 0.5.
void Repeat::update(float t) {
    const double d = durationOf(m_inner.get());
    const double loops = std::clamp(double(t), 0.0, 1.0) * m_times;
    // The epsilon is in seconds, so it is divided by d to compare it with a number of loops.
    const double slack = d > 0 ? timing::kEpsilon / d : 0.0;
    while (m_count < m_times) {
        Node* target = m_target;
        if (!target) return;
        if (!m_innerStarted) {
            m_inner->startWithTarget(target);
            m_innerStarted = true;
        }
        const bool last = m_count + 1 == m_times;
        // An inner action of no duration passes at once, so its repeats run within one tick.
        // Otherwise the last loop waits for t = 1, as in a sequence.
        const bool passed = d <= 0 || (last ? t >= 1.0f : loops >= m_count + 1 - slack);
        if (passed) {
            m_inner->update(1.0f);
            if (!m_target) return;
            m_inner->stop();
            // Makes the next pass start the inner action again, so a relative move continues from
            // where the last loop left the node.
            m_innerStarted = false;
            ++m_count;
            continue;
        }
        m_inner->update(clamp01(loops - m_count));
        break;
    }
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    RepeatForever* r = new RepeatForever();
    r->m_inner = action;
    r->initWithDuration(0);
    return finish(r);
}

RepeatForever* RepeatForever::clone() const { return create(m_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

// Example: a 0.5 s loop at 0.49 gets a tick of 0.03. It ends with 0.02 left over, starts again and
// is stepped to 0.02, so the loop keeps its rhythm. The guard limits the restarts in one tick when
// dt is very long compared with the loop.
void RepeatForever::step(float dt) {
    m_firstTick = false;
    m_inner->step(dt);
    // A loop that ends part-way through this tick starts again with the unused time.
    for (int guard = 0; m_target && m_inner->isDone() && guard < 10000; ++guard) {
        // Read before the restart, because startWithTarget sets the leftover to 0.
        const double left = m_inner->getLeftover();
        m_inner->stop();
        // The inner action's last update or its stop may have stopped this loop.
        if (!m_target) return;
        m_inner->startWithTarget(m_target);
        if (m_inner->getDuration() <= 0) break;  // an instant loop runs once per tick
        // The first step after a start ignores its dt, so the unused time needs a second step or
        // it would be lost.
        m_inner->step(0);                        // the start of the new loop
        if (left <= 0) break;
        m_inner->step(static_cast<float>(left));
    }
}

// ---- DelayTime

DelayTime* DelayTime::create(float d) {
    DelayTime* a = new DelayTime();
    a->initWithDuration(d);
    return finish(a);
}
DelayTime* DelayTime::clone() const { return create(m_duration); }
// Waiting backwards takes the same time, so the reverse is an equal delay and does not block the
// reverse of a sequence.
DelayTime* DelayTime::reverse() const { return create(m_duration); }
void DelayTime::update(float) {}

// ---- MoveTo / MoveBy / JumpBy
// Moves follow changes made to the node while they run (a drag or a second move adds up).

MoveTo* MoveTo::create(float d, const Vec2& position) {
    MoveTo* a = new MoveTo();
    a->initWithDuration(d);
    a->m_end = position;
    return finish(a);
}
MoveTo* MoveTo::clone() const { return create(m_duration, m_end); }
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = m_origin = target->getPosition();
    m_delta = m_end - m_start;
}
void MoveTo::update(float t) {
    if (!m_target) return;
    Vec2 current = m_target->getPosition();
    m_start += current - m_previous;
    // The end is the end, exactly, whatever the frames were (plus any drift made meanwhile).
    Vec2 p = t == 1.0f ? m_end + (m_start - m_origin) : m_start + m_delta * t;
    m_target->setPosition(p);
    m_previous = p;
}

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    MoveBy* a = new MoveBy();
    a->initWithDuration(d);
    a->m_delta = delta;
    return finish(a);
}
MoveBy* MoveBy::clone() const { return create(m_duration, m_delta); }
MoveBy* MoveBy::reverse() const { return create(m_duration, -m_delta); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // m_previous must begin at the node's position, or the first update would take the difference
    // for an outside move.
    m_start = m_previous = target->getPosition();
}
void MoveBy::update(float t) {
    if (!m_target) return;
    Vec2 current = m_target->getPosition();
    m_start += current - m_previous;
    Vec2 p = m_start + m_delta * t;
    m_target->setPosition(p);
    m_previous = p;
}

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    JumpBy* a = new JumpBy();
    a->initWithDuration(d);
    a->m_delta = delta;
    a->m_height = height;
    a->m_jumps = jumps;
    return finish(a);
}
JumpBy* JumpBy::clone() const { return create(m_duration, m_delta, m_height, m_jumps); }
// The path is turned around but the height keeps its sign, so the way back still hops upwards.
JumpBy* JumpBy::reverse() const { return create(m_duration, -m_delta, m_height, m_jumps); }
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}
// Adds a hop to a straight move. 4 * frac * (1 - frac) is 0 at both ends of a hop and 1 in the
// middle, so with 2 jumps of height 80, t = 0.25 gives frac 0.5 and a lift of 80.
void JumpBy::update(float t) {
    if (!m_target) return;
    float frac = std::fmod(t * float(m_jumps), 1.0f);
    if (t >= 1.0f) frac = 0;  // lands exactly
    float y = m_height * 4 * frac * (1 - frac) + m_delta.y * t;
    float x = m_delta.x * t;
    Vec2 current = m_target->getPosition();
    m_start += current - m_previous;
    Vec2 p = m_start + Vec2(x, y);
    m_target->setPosition(p);
    m_previous = p;
}

// ---- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float d, float s) { return create(d, s, s); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    ScaleTo* a = new ScaleTo();
    a->initWithDuration(d);
    a->m_endX = sx;
    a->m_endY = sy;
    return finish(a);
}
ScaleTo* ScaleTo::clone() const { return create(m_duration, m_endX, m_endY); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!m_target) return;
    // Landing exactly on the end: a scale compared with its end value holds once the action ends.
    if (t == 1.0f) m_target->setScale(m_endX, m_endY);
    else m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
}

ScaleBy* ScaleBy::create(float d, float s) { return create(d, s, s); }
ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    ScaleBy* a = new ScaleBy();
    a->initWithDuration(d);
    a->m_byX = sx;
    a->m_byY = sy;
    return finish(a);
}
ScaleBy* ScaleBy::clone() const { return create(m_duration, m_byX, m_byY); }
ScaleBy* ScaleBy::reverse() const { return create(m_duration, m_byX != 0 ? 1 / m_byX : 0, m_byY != 0 ? 1 / m_byY : 0); }
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

// ---- RotateTo / RotateBy

RotateTo* RotateTo::create(float d, float degrees) {
    RotateTo* a = new RotateTo();
    a->initWithDuration(d);
    a->m_end = degrees;
    return finish(a);
}
RotateTo* RotateTo::clone() const { return create(m_duration, m_end); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}
void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(t == 1.0f ? m_end : m_start + (m_end - m_start) * t);
}

RotateBy* RotateBy::create(float d, float degrees) {
    RotateBy* a = new RotateBy();
    a->initWithDuration(d);
    a->m_by = degrees;
    return finish(a);
}
RotateBy* RotateBy::clone() const { return create(m_duration, m_by); }
RotateBy* RotateBy::reverse() const { return create(m_duration, -m_by); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}
void RotateBy::update(float t) {
    // Set from the start angle and not added to the current one, so uneven ticks do not change the
    // final angle.
    if (m_target) m_target->setRotation(m_start + m_by * t);
}

// ---- Fades and tints

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    FadeTo* a = new FadeTo();
    a->initWithDuration(d);
    a->m_to = opacity;
    return finish(a);
}
FadeTo* FadeTo::clone() const { return create(m_duration, m_to); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, so a fade in a sequence begins at the opacity the earlier steps left.
    m_from = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!m_target) return;
    float v = float(m_from) + (float(m_to) - float(m_from)) * t;
    // The clamp comes before the cast because an eased t can lead outside 0 to 255, and converting
    // such a float to uint8_t is undefined. Fractions are cut off: halfway from 0 to 255 is 127.
    m_target->setOpacity(static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)));
}

// A fade-in always rises from transparent and a fade-out falls from opaque.
FadeIn* FadeIn::create(float d) {
    FadeIn* a = new FadeIn();
    a->initWithDuration(d);
    a->m_from = 0;
    a->m_to = 255;
    return finish(a);
}
FadeIn* FadeIn::clone() const { return create(m_duration); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(m_duration); }

FadeOut* FadeOut::create(float d) {
    FadeOut* a = new FadeOut();
    a->initWithDuration(d);
    a->m_from = 255;
    a->m_to = 0;
    return finish(a);
}
FadeOut* FadeOut::clone() const { return create(m_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(m_duration); }

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    TintTo* a = new TintTo();
    a->initWithDuration(d);
    a->m_to[0] = r;
    a->m_to[1] = g;
    a->m_to[2] = b;
    return finish(a);
}
TintTo* TintTo::clone() const { return create(m_duration, m_to[0], m_to[1], m_to[2]); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Color3B c = target->getColor();
    m_from[0] = c.r;
    m_from[1] = c.g;
    m_from[2] = c.b;
}
void TintTo::update(float t) {
    if (!m_target) return;
    uint8_t c[3];
    for (int i = 0; i < 3; ++i)
        c[i] =
            static_cast<uint8_t>(std::clamp(float(m_from[i]) + (float(m_to[i]) - float(m_from[i])) * t, 0.0f, 255.0f));
    m_target->setColor(Color3B{c[0], c[1], c[2]});
}

}  // namespace eng
