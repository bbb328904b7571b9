// The interval actions the game uses.
#pragma once
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace eng {

class Animation;
class SpriteFrame;

// ActionManager holds only the actions passed to addAction, so it calls startWithTarget, step,
// isDone and stop on the Sequence and not on the children; these overrides are the children's only
// way to get those calls. stop can also come before isDone is true, when the action is removed
// early.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Gathers the arguments into a vector and leaves the work to the list overload. The pack
    // accepts typed pointers only: a closing nullptr, as in C-style action lists, does not compile
    // because A cannot be deduced from it.
    template <typename... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;

protected:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    size_t m_current = 0;
    bool m_started = false;
};

// Sequence and Repeat override isDone, but Spawn leaves it to the base class, so a change to the
// base test decides directly when a Spawn ends.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

protected:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<char> m_childDone;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;

protected:
    RefPtr<FiniteTimeAction> m_inner;
    unsigned int m_times = 1, m_count = 0;
    bool m_innerStarted = false;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // ActionManager::update removes an action once isDone is true. With a constant false, this one
    // runs until it is removed explicitly.
    bool isDone() const override { return false; }

protected:
    RefPtr<ActionInterval> m_inner;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float d, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_start, m_end, m_delta, m_previous, m_origin;
};

// A relative move can be undone without knowing the node: (10, 0) is cancelled by (-10, 0). This
// is what makes a reverse possible here and not in MoveTo.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_start, m_delta, m_previous;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_start, m_delta, m_previous;
    float m_height = 0;
    int m_jumps = 1;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s);
    static ScaleTo* create(float d, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_startX = 1, m_startY = 1, m_endX = 1, m_endY = 1;
};

// update is inherited from ScaleTo, which cannot see m_byX and m_byY. startWithTarget is the only
// run-time step overridden here, so the factors have to be worked into ScaleTo's own start and end
// fields there.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s);
    static ScaleBy* create(float d, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    float m_byX = 1, m_byY = 1;
};

// RotateTo goes from the current angle to the target without wrapping (to 720 turns twice).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_start = 0, m_end = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_start = 0, m_by = 0;
};

class FadeTo : public ActionInterval {
public:
    // The opacity is a single byte, so a larger argument wraps during the call: 256 arrives as 0
    // and 300 as 44.
    static FadeTo* create(float d, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t m_from = 255, m_to = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    FadeIn* clone() const override;
    // FadeOut could not be named as the return type here. An overriding method may narrow its
    // return type only to a class that is already complete, and FadeOut is defined further down.
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t m_from[3] = {255, 255, 255}, m_to[3] = {255, 255, 255};
};

// Shows the frames of an animation on a sprite target, delay per frame; optionally puts the
// original picture back at the end.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return m_animation.get(); }

protected:
    // clone passes this same Animation on rather than copying it, so a change to its frames
    // reaches all clones.
    RefPtr<Animation> m_animation;
    // Filled at the start of a run only if the target is a sprite and the animation restores its
    // frame; the reference keeps that picture alive until stop.
    RefPtr<SpriteFrame> m_original;
    // -1 means that no frame has been shown in this run, so even frame 0 counts as a change on the
    // first update.
    int m_lastFrame = -1;
};

}  // namespace eng
