// Actions: timed changes of a node, owned by the action manager once run.
// An action starts when run (startWithTarget) and advances on each later tick by dt (step).
// Interval actions map elapsed / duration to update(t) with t in [0, 1]; duration 0 ends on
// the first tick. Containers hand unused time to the next step, so a sequence loses no time.
// Timing: an action run at frame time T (from input, a timer or another action, or between
// frames, or waiting until its node entered at T) ends on the frame at T + duration; with steps
// of 1/60 s a 0.5 s move takes exactly 30 frames.
#pragma once
#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;  // autoreleased copy, not started
    virtual Action* reverse() const;    // autoreleased reverse, or null if it has none
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();  // called when the action ends or is removed
    virtual void step(float dt);
    virtual void update(float t);

    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    Node* m_target = nullptr;  // non-owning: the node owns its actions' lifetime
    Node* m_originalTarget = nullptr;
    int m_tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float d) { m_duration = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;
    float m_duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(m_elapsed); }
    // Time of the last step that this action did not use (it finished part-way through dt).
    float getLeftover() const { return static_cast<float>(m_leftover); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    ActionInterval() = default;
    double m_elapsed = 0;  // double, so sixty steps of 1/60 s add up to exactly one second
    double m_leftover = 0;
    bool m_firstTick = true;
    bool m_done = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_ran; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;  // runs update(1) once
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

protected:
    ActionInstant() = default;
    bool m_ran = false;
};

}  // namespace eng
