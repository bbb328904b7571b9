// Instant actions: they take no time and fire when a sequence reaches them.
#pragma once
#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

// Reverses to Hide, whatever the node's visibility was before the action ran.
class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

// Reads the visibility when it fires, so two in a row restore the earlier state.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    void update(float t) override;
};

// The earlier position is not recorded, so the jump cannot be undone from this action.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    Vec2 m_position;
};

// Sets the flag to a fixed value instead of toggling it. The reverse sets the opposite value,
// which restores the sprite only if it had that value before.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flip);
    FlipX* clone() const override;
    FlipX* reverse() const override;
    void update(float t) override;

protected:
    bool m_flip = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flip);
    FlipY* clone() const override;
    FlipY* reverse() const override;
    void update(float t) override;

protected:
    bool m_flip = false;
};

// Inherits the null reverse, so a sequence or spawn that holds one cannot be reversed either.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    void update(float t) override;

protected:
    // May be empty, in which case the action does nothing. Clones copy it, and objects it captured
    // by pointer must outlive them.
    std::function<void()> m_fn;
};

// Calls back with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    void update(float t) override;

protected:
    std::function<void(Node*)> m_fn;
};

// Removes the target from its parent, with clean-up.
class RemoveSelf : public ActionInstant {
public:
    // In a sequence this normally belongs last, since later steps run only if the removal left the
    // sequence's target set.
    static RemoveSelf* create();
    RemoveSelf* clone() const override;
    void update(float t) override;
};

}  // namespace eng
