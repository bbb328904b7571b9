// Stock movements for panel icons and buttons.
#include "app/EntryEffects.h"

#include <vector>

#include "app/Globals.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"

namespace {

// The elastic easing swings past home and back before it settles, so the node ends exactly at
// home.
eng::FiniteTimeAction* enterBack(float duration, eng::Vec2 home) {
    return eng::EaseElasticOut::create(eng::MoveTo::create(duration, home), 1.0f);
}

// EaseBackIn first draws the node a little the opposite way, then sends it off to target.
eng::FiniteTimeAction* exitTo(float duration, eng::Vec2 target) {
    return eng::EaseBackIn::create(eng::MoveTo::create(duration, target));
}

}  // namespace

void EntryEffects::EntryAction(eng::Node* node, float duration, float delay, int kind) {
    if (!node || kind < EnterFromTop || kind > Jelly) return;

    const eng::Vec2 p = node->getPosition();
    const float H = My_ScreenSize.height;
    const float W = My_ScreenSize.width;
    const float S = (POSX + POSY) / 2;
    auto wait = [delay] { return eng::DelayTime::create(delay); };

    eng::Action* action = nullptr;
    switch (kind) {
    case EnterFromTop:
    case EnterFromBottom:
    case EnterFromLeft:
    case EnterFromRight: {
        const eng::Vec2 away = kind == EnterFromTop      ? eng::Vec2(p.x, p.y + H)
                               : kind == EnterFromBottom ? eng::Vec2(p.x, p.y - H)
                               : kind == EnterFromLeft   ? eng::Vec2(p.x - W, p.y)
                                                         : eng::Vec2(p.x + W, p.y);
        // Off the screen at once; back in after the delay.
        node->setPosition(away);
        action = eng::Sequence::create(wait(), enterBack(duration, p));
        break;
    }
    case ExitToTop: action = eng::Sequence::create(wait(), exitTo(duration, {p.x, p.y + H})); break;
    case ExitToBottom: action = eng::Sequence::create(wait(), exitTo(duration, {p.x, p.y - H})); break;
    case ExitToLeft: action = eng::Sequence::create(wait(), exitTo(duration, {p.x - W, p.y})); break;
    case ExitToRight: action = eng::Sequence::create(wait(), exitTo(duration, {p.x + W, p.y})); break;
    case PressIn:
        action =
            eng::Sequence::create(wait(), eng::ScaleTo::create(duration, 0.8f * S), eng::ScaleTo::create(duration, S));
        break;
    case PopOut:
        action =
            eng::Sequence::create(wait(), eng::ScaleTo::create(duration, 1.1f * S), eng::ScaleTo::create(duration, S));
        break;
    case Shake: {
        node->stopAllActions();
        static const eng::Vec2 kOffsets[16] = {{3, 3},  {0, -4}, {-5, 0}, {3, 1}, {3, 3},  {0, -5}, {-5, 0}, {3, 3},
                                               {0, -4}, {-5, 0}, {3, 3},  {3, 3}, {0, -4}, {-5, 0}, {3, 3},  {0, 0}};
        std::vector<eng::FiniteTimeAction*> steps{wait()};
        for (int i = 0; i < 16; ++i) {
            const float dy = i == 3 ? H / 1024 : kOffsets[i].y * POSY;
            steps.push_back(eng::MoveTo::create(0.03f, {p.x + kOffsets[i].x * POSX, p.y + dy}));
        }
        action = eng::Sequence::create(steps);
        break;
    }
    case Jelly:
        action = eng::Sequence::create(eng::ScaleTo::create(duration, 1.2f * S, S),
                                       eng::ScaleTo::create(duration, S, 1.2f * S),
                                       eng::ScaleTo::create(duration, 1.2f * S, S),
                                       eng::ScaleTo::create(duration, S, 1.2f * S), eng::ScaleTo::create(duration, S));
        break;
    default: return;
    }
    node->runAction(action);
}

void EntryEffects::EntryAction(eng::Node* node, float duration, int kind) { EntryAction(node, duration, 0, kind); }

// A duration of 0 suits Shake, which has its own timing; the other kinds reach their end state at
// once.
void EntryEffects::EntryAction(eng::Node* node, int kind) { EntryAction(node, 0, 0, kind); }
