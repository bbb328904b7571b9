// Easing: pure curve functions, and actions that wrap an interval action and bend its time.
#pragma once
#include "engine/action/ActionInterval.h"

namespace eng {

namespace ease {
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float backIn(float t);  // overshoot 1.70158
float backOut(float t);
float backInOut(float t);
float bounceOut(float t);
float sineInOut(float t);
float in(float t, float rate);   // t^rate
float out(float t, float rate);  // t^(1/rate)
float inOut(float t, float rate);
}  // namespace ease

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }

protected:
    // Must return true before the object is handed out, because the other methods use m_inner
    // without a null check.
    bool initWithAction(ActionInterval* action);
    // Should give 0 at t = 0 and 1 at t = 1, or the inner action would start with a jump or miss
    // its end.
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> m_inner;
};

#define GD_DECLARE_EASE(Name)                        \
    class Name : public ActionEase {                 \
    public:                                          \
        static Name* create(ActionInterval* action); \
        Name* clone() const override;                \
        ActionEase* reverse() const override;        \
                                                     \
    protected:                                       \
        float ease(float t) const override;          \
    };

GD_DECLARE_EASE(EaseBackIn)
GD_DECLARE_EASE(EaseBackOut)
GD_DECLARE_EASE(EaseBackInOut)
GD_DECLARE_EASE(EaseBounceOut)
GD_DECLARE_EASE(EaseSineInOut)
#undef GD_DECLARE_EASE

#define GD_DECLARE_EASE_PARAM(Name, Param, Default)                         \
    class Name : public ActionEase {                                        \
    public:                                                                 \
        static Name* create(ActionInterval* action, float Param = Default); \
        Name* clone() const override;                                       \
        ActionEase* reverse() const override;                               \
                                                                            \
    protected:                                                              \
        float ease(float t) const override;                                 \
        float m_param = Default;                                            \
    };

GD_DECLARE_EASE_PARAM(EaseElasticIn, period, 0.3f)
GD_DECLARE_EASE_PARAM(EaseElasticOut, period, 0.3f)
GD_DECLARE_EASE_PARAM(EaseIn, rate, 2.0f)
GD_DECLARE_EASE_PARAM(EaseOut, rate, 2.0f)
GD_DECLARE_EASE_PARAM(EaseInOut, rate, 2.0f)
#undef GD_DECLARE_EASE_PARAM

}  // namespace eng
