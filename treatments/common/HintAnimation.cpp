#include "treatments/common/HintAnimation.h"

#include <cmath>
#include <new>

#include "app/Globals.h"
#include "app/ScreenFactory.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"

using namespace eng;

Scene* HintAnimation::scene() { return sceneWithLayer<HintAnimation>("HintAnimation"); }

HintAnimation* HintAnimation::create() { return initAutoreleased(new (std::nothrow) HintAnimation()); }

bool HintAnimation::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    const float s = (POSX + POSY) / 2;

    m_hand = Sprite::create("Hand_indication.png");
    m_arrow = Sprite::create("Common_hint_Arrow.png");
    if (!m_hand || !m_arrow) return false;
    for (Sprite* sprite : {m_hand, m_arrow}) {
        sprite->setScale(s);
        sprite->setPosition(kOffStage, kOffStage);
        sprite->setOpacity(0);
        addChild(sprite);
    }
    return true;
}

void HintAnimation::hint_fade(Vec2 point, float rotation) {
    m_arrow->stopAllActions();
    m_arrow->setRotation(rotation);
    m_arrow->setVisible(true);
    m_arrow->setPosition(point);
    m_arrow->runAction(RepeatForever::create(Sequence::create(FadeIn::create(0.2f), DelayTime::create(0.3f),
                                                              FadeOut::create(0.2f), DelayTime::create(0.3f))));
}

void HintAnimation::hint_point(Vec2 tip, float rotation) {
    const Vec2 local = getParent() ? convertToNodeSpace(getParent()->convertToWorldSpace(tip)) : tip;
    // The picture points down, its tip half its height below its middle; turned clockwise by
    // `rotation`, that way turns with it.
    const float half = m_arrow->getContentSize().height / 2 * m_arrow->getScaleY();
    const float turn = rotation * 3.14159265f / 180;
    hint_fade(local + Vec2(half * std::sin(turn), half * std::cos(turn)), rotation);
}

void HintAnimation::hide_hint_fade() {
    m_arrow->stopAllActions();
    m_arrow->setPosition(kParked);
    m_arrow->setOpacity(0);
}

void HintAnimation::OneWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeats, int seconds) {
    const Vec2 from(x1 + 50 * POSX, y1);
    const Vec2 to(x2 + 50 * POSX, y2);
    m_hand->setFlippedX(false);
    m_hand->stopAllActions();
    m_hand->setRotation(float(m_handRotation));
    m_hand->setPosition(from);

    // One glide: slide, vanish, jump back while hidden, reappear 0.2 s later.
    auto glide = [&]() {
        return Sequence::create(MoveTo::create(float(seconds), to), Hide::create(), Place::create(from),
                                DelayTime::create(0.2f), Show::create());
    };
    const unsigned int times = static_cast<unsigned int>(repeats);
    // The two run side by side: the hand shows after the delay, and its glides start then.
    m_hand->runAction(Sequence::create(DelayTime::create(delay), Show::create()));
    if (times >= 0x80000000u) {
        // -1 and other huge counts: practically forever, so loop for good once the delay is over.
        RefPtr<ActionInterval> loop(glide());
        m_hand->runAction(Sequence::create(
            DelayTime::create(delay), FadeIn::create(0.0f),
            CallFuncN::create([loop](Node* hand) { hand->runAction(RepeatForever::create(loop.get())); })));
    } else {
        m_hand->runAction(
            Sequence::create(DelayTime::create(delay), FadeIn::create(0.0f), Repeat::create(glide(), times)));
    }
    eng::logDebug("OneWayHintAnimation");
}

void HintAnimation::HideHint() {
    m_hand->stopAllActions();
    m_hand->setPosition(kParked);
    m_hand->setOpacity(0);
}

void HintAnimation::recordTouch(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void HintAnimation::onTouchesBegan(const TouchSet& touches) { recordTouch(touches); }
void HintAnimation::onTouchesMoved(const TouchSet& touches) { recordTouch(touches); }
void HintAnimation::onTouchesEnded(const TouchSet& touches) { recordTouch(touches); }
