#include "engine/action/ActionEase.h"

#include <cmath>
#include <numbers>

#include "engine/base/HostMath.h"

namespace eng {

namespace ease {

// Every host moves a node through the same positions (see HostMath.h).
using hostmath::cos;
using hostmath::pow;
using hostmath::sin;

// With this value the back curves pass their limits by about a tenth of the distance.
constexpr float kOvershoot = 1.70158f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The wave doubles in size with each tenth of t, and the shift s of a quarter period makes it meet
// 1 at the end: at t = 1 the sine is sin(-pi/2) = -1 and the leading minus turns it into 1. The
// ends are returned directly because the formula leaves a small remainder near t = 0.
float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    const float s = period / 4;
    t -= 1;
    return -pow(2.0f, 10 * t) * sin((t - s) * kTwoPi / period);
}

// Runs elasticIn's wave the other way: large at first, then halving with each tenth of t around
// the value 1.
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    const float s = period / 4;
    return pow(2.0f, -10 * t) * sin((t - s) * kTwoPi / period) + 1;
}

// Negative until t is about 0.63, so the node first backs away from its goal. At t = 0.5 this is
// 0.25 * (1.35079 - 1.70158), about -0.088.
float backIn(float t) { return t * t * ((kOvershoot + 1) * t - kOvershoot); }

// Equals 1 - backIn(1 - t), so it passes 1 and settles back; at t = 0.5 it gives about 1.088.
float backOut(float t) {
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

// Two half-size curves that meet at 0.5 when t = 0.5. The larger overshoot makes up for halving
// the result: each half still goes about a tenth past its limit.
float backInOut(float t) {
    const float o = kOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((o + 1) * t - o)) / 2;
    t -= 2;
    return (t * t * ((o + 1) * t + o)) / 2 + 1;
}

// Four pieces of one parabola, shifted so that neighbours meet at 1: the node hits the goal at t =
// 1/2.75, 2/2.75 and 2.5/2.75. Between hits it falls back to 0.75, 0.9375 and 0.984375, and the
// last piece climbs to 1 again.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float sineInOut(float t) { return -0.5f * (cos(std::numbers::pi_v<float> * t) - 1); }

float in(float t, float rate) { return pow(t, rate); }
float out(float t, float rate) { return pow(t, 1 / rate); }

float inOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * pow(t, rate);
    return 1.0f - 0.5f * pow(2 - t, rate);
}

}  // namespace ease

// Copies the inner duration so that both cover the same time. On null it returns false, and the
// create methods then release the new object and return null.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    m_inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { m_inner->update(ease(t)); }

#define GD_DEFINE_EASE(Name, Reverse, Curve)                               \
    Name* Name::create(ActionInterval* action) {                           \
        Name* e = new Name();                                              \
        if (!e->initWithAction(action)) {                                  \
            e->release();                                                  \
            return nullptr;                                                \
        }                                                                  \
        e->autorelease();                                                  \
        return e;                                                          \
    }                                                                      \
    Name* Name::clone() const { return create(m_inner->clone()); }         \
    ActionEase* Name::reverse() const {                                    \
        ActionInterval* r = m_inner->reverse();                            \
        return r ? static_cast<ActionEase*>(Reverse::create(r)) : nullptr; \
    }                                                                      \
    float Name::ease(float t) const { return Curve; }

GD_DEFINE_EASE(EaseBackIn, EaseBackOut, ease::backIn(t))
GD_DEFINE_EASE(EaseBackOut, EaseBackIn, ease::backOut(t))
GD_DEFINE_EASE(EaseBackInOut, EaseBackInOut, ease::backInOut(t))
GD_DEFINE_EASE(EaseBounceOut, EaseBounceOut, ease::bounceOut(t))
GD_DEFINE_EASE(EaseSineInOut, EaseSineInOut, ease::sineInOut(t))
#undef GD_DEFINE_EASE

#define GD_DEFINE_EASE_PARAM(Name, Reverse, Curve)                                  \
    Name* Name::create(ActionInterval* action, float param) {                       \
        Name* e = new Name();                                                       \
        if (!e->initWithAction(action)) {                                           \
            e->release();                                                           \
            return nullptr;                                                         \
        }                                                                           \
        e->m_param = param;                                                         \
        e->autorelease();                                                           \
        return e;                                                                   \
    }                                                                               \
    Name* Name::clone() const { return create(m_inner->clone(), m_param); }         \
    ActionEase* Name::reverse() const {                                             \
        ActionInterval* r = m_inner->reverse();                                     \
        return r ? static_cast<ActionEase*>(Reverse::create(r, m_param)) : nullptr; \
    }                                                                               \
    float Name::ease(float t) const { return Curve; }

GD_DEFINE_EASE_PARAM(EaseElasticIn, EaseElasticOut, ease::elasticIn(t, m_param))
GD_DEFINE_EASE_PARAM(EaseElasticOut, EaseElasticIn, ease::elasticOut(t, m_param))
GD_DEFINE_EASE_PARAM(EaseIn, EaseOut, ease::in(t, m_param))
GD_DEFINE_EASE_PARAM(EaseOut, EaseIn, ease::out(t, m_param))
GD_DEFINE_EASE_PARAM(EaseInOut, EaseInOut, ease::inOut(t, m_param))
#undef GD_DEFINE_EASE_PARAM

}  // namespace eng
