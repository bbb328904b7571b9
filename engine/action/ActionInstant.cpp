/*
 * Changes the target node, or calls a function, in a single update that ignores the progress
 * value. A create method stores the settings and returns an autoreleased action. Run alone, the
 * action fires from the base class's step; inside a sequence, spawn or repeat, the container calls
 * update directly, bypassing the m_ran guard. Most updates skip a null target.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {
// Gives the reference from new to the autorelease pool, so a caller that wants to keep the action
// must retain it.
template <typename T>
T* finish(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

Show* Show::create() { return finish(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() { return finish(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return finish(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::update(float) {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    Place* p = new Place();
    p->m_position = position;
    return finish(p);
}
Place* Place::clone() const { return create(m_position); }
void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

FlipX* FlipX::create(bool flip) {
    FlipX* f = new FlipX();
    f->m_flip = flip;
    return finish(f);
}
FlipX* FlipX::clone() const { return create(m_flip); }
FlipX* FlipX::reverse() const { return create(!m_flip); }
void FlipX::update(float) {
    // The cast gives null both for a null target and for a node that is not a sprite, so either is
    // skipped.
    if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setFlippedX(m_flip);
}

FlipY* FlipY::create(bool flip) {
    FlipY* f = new FlipY();
    f->m_flip = flip;
    return finish(f);
}
FlipY* FlipY::clone() const { return create(m_flip); }
FlipY* FlipY::reverse() const { return create(!m_flip); }
void FlipY::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setFlippedY(m_flip);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    CallFunc* c = new CallFunc();
    c->m_fn = std::move(fn);
    return finish(c);
}
CallFunc* CallFunc::clone() const { return create(m_fn); }
void CallFunc::update(float) {
    // Calling an empty std::function would throw.
    if (!m_fn) return;
    // The call may stop this very action; run a copy so the callable outlives it.
    auto fn = m_fn;
    fn();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    CallFuncN* c = new CallFuncN();
    c->m_fn = std::move(fn);
    return finish(c);
}
CallFuncN* CallFuncN::clone() const { return create(m_fn); }
void CallFuncN::update(float) {
    if (!m_fn) return;
    // Copied for the same reason as in CallFunc::update.
    auto fn = m_fn;
    // The target is passed as it stands, so the callable sees null if the action has none.
    fn(m_target);
}

RemoveSelf* RemoveSelf::create() { return finish(new RemoveSelf()); }
RemoveSelf* RemoveSelf::clone() const { return create(); }
void RemoveSelf::update(float) {
    // The removal may stop this action or drop its last reference, so nothing may touch members
    // after it.
    if (m_target) m_target->removeFromParentAndCleanup(true);
}

}  // namespace eng
