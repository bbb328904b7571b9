// Back scene: touch handling and what each tool does while it is dragged over the back.
#include "app/Globals.h"
#include "app/TimelineActions.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "pieces/SettingPanel.h"
#include "studio/Design_Portrait.h"
#include "treatments/back/phase_2.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/common/Units.h"

#include <algorithm>
#include <cstdio>

using eng::Rect;
using eng::Vec2;
using treatment::audio;
using treatment::avgScale;
using treatment::between;
using treatment::kParkingPoint;
using treatment::P;
namespace op = treatment::opacity;

namespace {

eng::Size S(float w, float h) { return eng::Size(w * POSX, h * POSY); }
Vec2 centreOf(const eng::Node* n) {
    const Rect b = n->getBoundingBox();
    return Vec2(b.getMidX(), b.getMidY());
}
// How much of the segment a-b lies inside `r` (clipped to it, Liang-Barsky).
float lengthInside(Vec2 a, Vec2 b, const Rect& r) {
    const Vec2 d = b - a;
    float t0 = 0, t1 = 1;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - r.getMinX(), r.getMaxX() - a.x, a.y - r.getMinY(), r.getMaxY() - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return 0;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return 0;
    }
    return d.length() * (t1 - t0);
}
// A node moving forever between two points, `half` s each way.
eng::Action* swing(Vec2 a, Vec2 b, float half) {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveTo::create(half, a), eng::MoveTo::create(half, b)));
}

}  // namespace

// ---------------------------------------------------------------- touch began

void phase_2::onTouchesBegan(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    if (ispaintpopupopen) return;
    if (m_waxMode) pullStrip(p);
    if (m_waxMode) return;

    for (int k = 1; k <= kTools; ++k) {
        eng::Sprite* ic = m_icons[size_t(k)];
        if (ic->getBoundingBox().containsPoint(p) && treatment::isPickable(ic)) {
            pickTool(k, p);
            break;
        }
    }
    if (m_plateStone <= kStones) {
        eng::Sprite* s = m_stones[size_t(m_plateStone - 1)];
        if (s->getOpacity() == op::Available && s->getBoundingBox().containsPoint(p - m_stoneLayer->getPosition())) {
            ShowToolHint(m_tool > 0 ? m_tool : 7);
            m_settingPanel->HideSettingPanel();
            audio().playEffect("Tap Button.mp3", false);
            m_plateMode = true;
            m_stoneHeld = true;
        }
    }
    if (m_paintButton->isVisible() && m_paintButton->getBoundingBox().containsPoint(p)) {
        pressPaint();
        // The studio opens over the lowered scene: lift it by what the scene was lowered.
        for (eng::Node* child : getChildren())
            if (auto* studio = dynamic_cast<Design_Portrait*>(child))
                studio->setPositionY(studio->getPositionY() + 105 * POSY);
        return;
    }
    handleFinishButtons(p);
}

void phase_2::pickTool(int k, Vec2 p) {
    m_settingPanel->HideSettingPanel();
    audio().playEffect("Tap Button.mp3", false);
    m_held = true;
    m_tool = k;
    if (k != 4 && k != 7) m_icons[size_t(k)]->setVisible(false);
    eng::Sprite* use = m_use[size_t(k)];
    use->stopAllActions();
    use->setVisible(true);
    if (k == 2) {
        use->setPosition(p + P(-150, -500));
        m_showerParticles->resetSystem();
        m_showerParticles->setPosition(use->getPosition() + P(30, 680));
    }
    ShowToolHint(k);
    ShowToolPickHint(k);
    use->setLocalZOrder(100);
}

void phase_2::pullStrip(Vec2 p) {
    if (m_strip < 1 || m_strip > kWax) return;
    eng::Sprite* strip = m_strips[size_t(m_strip - 1)];
    if (!strip->isVisible() || !strip->getBoundingBox().containsPoint(p)) return;
    audio().playEffect("Tap Button.mp3", false);
    scheduleOnce([this](float) { reset_vex(); }, 1.7f, "reset_vex");
    m_icons[4]->setOpacity(op::HeldBackWax);
    m_waxMode = false;
    strip->runAction(eng::Sequence::create(
        ImageChange::create("ph2_ani_hair_remove_1.png", 0.3f), ImageChange::create("ph2_ani_hair_remove_2.png", 0.4f),
        ImageChange::create("ph2_ani_hair_remove_3.png", 0.4f), eng::Hide::create(),
        ImageChange::create("ph2_ani_hair_remove_1.png", 0.0f), eng::Place::create(kParkingPoint)));
    if (++m_stripsPulled == kWax) {
        schedule(eng::Selector{[this](float) { check_wex_cmplt(); }, "check_wex_cmplt"}, 1.5f);
        m_icons[4]->setOpacity(op::HeldBackWax);
        m_held = false;
    }
    eng::Sprite* hair = m_hairs[size_t(hairOfStrip(m_strip - 1))];
    hair->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::Place::create(kParkingPoint)));
    hair->runAction(eng::Sequence::create(eng::DelayTime::create(0.8f), SoundAction::create("Wax Strip.mp3", 1.0f)));
    m_hints[size_t(m_strip - 1)]->hide_hint_fade();
    m_hints[size_t(m_strip - 1)]->setScale(0);
}

// ---------------------------------------------------------------- touch moved

void phase_2::onTouchMovedStep(const eng::TouchSet& touches) {
    const Vec2 from = touchPoint();
    const Vec2 p = storeTouch(touches);
    if (ispaintpopupopen) return;
    if (m_held) {
        m_settingPanel->HideSettingPanel();
        eng::Sprite* use = m_use[size_t(m_tool)];
        if (m_tool == 2) {
            use->setPosition(p + P(-150, -500));
            use->setLocalZOrder(100);
            m_showerParticles->setPosition(use->getPosition() + P(30, 680));
            m_showerParticles->setLocalZOrder(99);
        } else if (!m_waxMode) {
            use->setPosition(p + (m_tool == 7 ? P(0, 100) : P(0, 60)));
            use->setLocalZOrder(100);
        }
        switch (m_tool) {
        case Tool::Sponge: sponge(); break;
        case Tool::Shower: shower(p); break;
        case Tool::Towel: towel(); break;
        case Tool::Wax: wax(); break;
        case Tool::Presser: presser(p); break;
        case Tool::Laser: laser(p); break;
        case Tool::Stones: stonesOnBack(); break;
        case Tool::Oil: oil(); break;
        default: break;
        }
    }
    if (m_plateMode && m_stoneHeld) stoneToPlateMove(p);
    massage(from, p);
}

// ---------------------------------------------------------------- touch ended

void phase_2::onTouchesEnded(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    eng::logDebug("img_green_hint[%d]=ccp(POSX*%2.0f,POSY*%2.0f);", m_logNumber++, double(p.x), double(p.y));
    if (ispaintpopupopen) return;
    if (m_held) {
        m_settingPanel->ShowSettingPanel();
        eng::Sprite* use = m_use[size_t(m_tool)];
        eng::Sprite* icon = m_icons[size_t(m_tool)];
        if (m_tool == 2) {
            m_held = false;
            m_showerPlaying = false;
            HideAllHint();
            m_showerParticles->stopSystem();
            use->setVisible(false);
            use->setPosition(m_slot[2]);
            m_showerParticles->setPosition(m_slot[2]);
            m_waterArea->setPosition(m_slot[2]);
            icon->setVisible(true);
            audio().stopAllEffects();
            if (m_showerId) audio().stopEffect(m_showerId);
            m_rubSound.stop(this, "setIsSFX");
        } else {
            m_held = false;
            m_rubSound.stop(this, "setIsSFX");
            HideAllHint();
            use->runAction(
                eng::Sequence::create(eng::MoveTo::create(0.4f, m_slot[size_t(m_tool)]), eng::Hide::create()));
            icon->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::Show::create()));
            if (m_tool == 5) m_pimpleProbe->setPosition(m_icons[5]->getPosition());
        }
        setTouchEnabled(false);
        scheduleOnce([this](float) { start_touch(); }, 1.0f, "start_touch");
        m_tool = 0;
    }
    if (m_stoneHeld && m_plateStone <= kStones) {
        eng::Sprite* s = m_stones[size_t(m_plateStone - 1)];
        if (s->getOpacity() == op::Available) {
            m_settingPanel->ShowSettingPanel();
            m_plateMode = false;
            m_stoneHeld = false;
            s->setPosition(m_spine[size_t(m_plateStone - 1)]);
        }
    }
}

// ---------------------------------------------------------------- shared steps

void phase_2::returnUseSprite(int tool) {
    m_use[size_t(tool)]->stopAllActions();
    m_use[size_t(tool)]->setPosition(m_slot[size_t(tool)]);
    m_use[size_t(tool)]->setVisible(false);
    m_icons[size_t(tool)]->setVisible(true);
}

eng::Rect phase_2::useRect(int tool) const { return Rect(centreOf(m_use[size_t(tool)]), S(50, 50)); }

eng::Rect phase_2::toolReach(int tool) const {
    switch (tool) {
    case Tool::Sponge:
    case Tool::Oil: return m_use[size_t(tool)]->getBoundingBox();
    case Tool::Shower:
        return treatment::rinseUnderHead(m_waterArea->getBoundingBox(), m_showerParticles->getPosition().x);
    case Tool::Towel:
    case Tool::Wax:
    case Tool::Stones: return useRect(tool);
    case Tool::Presser: return m_pimpleProbe->getBoundingBox();
    case Tool::Laser: return m_laserProbe->getBoundingBox();
    default: return Rect();
    }
}

void phase_2::pageFlip() {
    for (int k = 1; k <= 5; ++k)
        MoveToPositionEffect(m_icons[size_t(k)], Vec2(1000 * POSX, m_icons[size_t(k)]->getPositionY()), 0.5f);
    for (int k = 6; k <= kTools; ++k) MoveToPositionEffect(m_icons[size_t(k)], m_slot[size_t(k)], 1.0f);
    setTouchEnabled(false);
    scheduleOnce([this](float) { start_touch(); }, 1.5f, "start_touch");
}

// ---------------------------------------------------------------- tools

void phase_2::sponge() {
    const Rect box = toolReach(1);
    const treatment::RubTargets::Hit hit = m_foam.rub(box, S(50, 50), m_sweep, fingerWindowHere());
    if (hit.index >= 0) {
        rubSoundBurst("Sponge.mp3", 1.3f);
        eng::Sprite* b = m_bubbles[size_t(hit.index)];
        if (hit.consumed) {
            const float avg = avgScale();
            const float shrink = between(0.7f, 0.8f), grow = between(0.7f, 1.0f);  // in this order (see the drops)
            b->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::ScaleTo::create(shrink, 0.95f * avg), eng::ScaleTo::create(grow, avg))));
        }
        b->setOpacity(uint8_t((b->getOpacity() - 1) & 0xff));
    }
    if (hit.completed) {
        m_settingPanel->ShowSettingPanel();
        HideAllHint();
        burstHere();
        m_held = false;
        m_icons[1]->setOpacity(op::Done);
        returnUseSprite(1);
        enableAfter(0, 2);
        sayAfter(1.0f, "SHOWER PLEASE .mp3", 1.36f);
        m_rubSound.stop(this, "setIsSFX");
        for (int k = 0; k < 4; ++k) {
            m_hints[size_t(k)]->hide_hint_fade();
            m_hints[size_t(k)]->setScale(0);
        }
        return;
    }
    for (int k = 0; k < kWax; ++k)
        if (reaches(box, Rect(m_waxPoints[size_t(k)], eng::Size(50, 50)))) m_hints[size_t(k)]->hide_hint_fade();
}

void phase_2::shower(Vec2 p) {
    m_waterArea->setPosition(p + P(-50, 200));
    if (!m_showerPlaying) {
        m_showerPlaying = true;
        m_showerId = audio().playEffect("Shower.mp3", true);
    }
    const Rect water = toolReach(2);
    for (int k = 0; k < kBubbles; ++k) {
        eng::Sprite* b = m_bubbles[size_t(k)];
        if (b->getOpacity() == 0 || !water.intersectsRect(Rect(b->getPosition(), S(50, 50)))) continue;
        const int left = (b->getOpacity() - 5) & 0xff;
        if (left > 29) {
            b->setOpacity(uint8_t(left));
            continue;
        }
        // rinsed: the foam goes and its drop starts trickling down the skin
        b->setOpacity(0);
        eng::Sprite* d = m_drops[size_t(k)];
        // Drawn one by one, in this order: the order of a call's arguments is the compiler's, and one
        // seed must play the same everywhere.
        const float fadeIn = between(0.5f, 1.0f), drip = between(0.4f, 0.8f), fadeOut = between(0.4f, 0.8f),
                    rest = between(0.2f, 0.5f);
        d->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::FadeIn::create(fadeIn), eng::Show::create(), eng::MoveBy::create(drip, P(0, -12)),
            eng::FadeOut::create(fadeOut), eng::Hide::create(), eng::MoveBy::create(0, P(0, 12)),
            eng::DelayTime::create(rest))));
        ++m_rinsed;
        const int dirtLeft = m_rinsed == 6 ? 150 : m_rinsed == 12 ? 80 : m_rinsed == 19 ? 0 : -1;
        if (dirtLeft >= 0)
            m_dirt->runAction(
                eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeTo::create(0.4f, uint8_t(dirtLeft))));
        if (m_rinsed == kBubbles) {
            m_showerPlaying = false;
            m_held = false;
            HideAllHint();  // the finger is still down: its release no longer sees a held tool
            burstHere();
            m_settingPanel->ShowSettingPanel();
            m_showerParticles->stopSystem();
            m_waterArea->setPosition(kParkingPoint);
            m_icons[2]->setOpacity(op::Done);
            returnUseSprite(2);
            enableAfter(0, 3);
            audio().stopAllEffects();
            if (m_showerId) audio().stopEffect(m_showerId);
            m_rubSound.stop(this, "setIsSFX");
            sayAfter(1.0f, "USE THE TOWEL .mp3", 1.5f);
            return;
        }
    }
}

void phase_2::towel() {
    const treatment::RubTargets::Hit hit = m_dropTargets.rub(toolReach(3), S(50, 50), m_sweep, fingerWindowHere());
    if (hit.index >= 0) {
        rubSoundBurst("towel RUB.mp3", 0.8f);
        if (hit.consumed) {
            m_drops[size_t(hit.index)]->stopAllActions();
            m_drops[size_t(hit.index)]->setOpacity(0);
        }
    }
    if (hit.completed) {
        HideAllHint();
        burstHere();
        m_icons[3]->setOpacity(op::Done);
        m_settingPanel->ShowSettingPanel();
        m_held = false;
        returnUseSprite(3);
        enableAfter(0, 4);
        sayAfter(1.0f, "IT'S WAXING TIME .mp3", 1.56f);
    }
}

void phase_2::wax() {
    if (m_waxMode) return;
    const Rect probe = toolReach(4);
    for (int k = 0; k < kWax; ++k) {
        if (m_waxPoints[size_t(k)] == kParkingPoint) continue;
        // the strip goes on where it is laid or on the hair it pulls, as the child sees it
        const Rect hair = m_hairs[size_t(hairOfStrip(k))]->getBoundingBox();
        if (!reaches(probe, Rect(m_waxPoints[size_t(k)], S(50, 50))) && !reaches(probe, hair)) continue;
        m_waxMode = true;
        m_strips[size_t(k)]->setVisible(true);
        m_use[4]->setPosition(m_slot[4]);
        m_use[4]->setVisible(false);
        m_waxPoints[size_t(k)] = kParkingPoint;
        m_strip = k + 1;
        audio().playEffect("Tap Button.mp3", false);
        if (k == 0 || k == 2) audio().playEffect("NOW WAX IT .mp3", false);
        for (int h = 0; h < 4; ++h) m_hints[size_t(h)]->hide_hint_fade();
        m_hints[size_t(k)]->setScale(1);
        const Rect strip = m_strips[size_t(k)]->getBoundingBox();  // the strip to pull
        m_hints[size_t(k)]->hint_point(Vec2(strip.getMidX(), strip.getMidY()));
        break;
    }
}

void phase_2::presser(Vec2 p) {
    m_pimpleProbe->setPosition(p + P(0, 125));
    const Rect probe = toolReach(5);
    for (int k = 0; k < kPimples; ++k) {
        eng::Sprite* pimple = m_pimples[size_t(k)];
        if (pimple->getOpacity() != 255 || !reaches(probe, pimple->getBoundingBox())) continue;
        m_hints[size_t(k)]->hide_hint_fade();
        m_hints[size_t(k)]->setScale(0);
        audio().playEffect("pimple remove.mp3", false);
        ++m_pimplesPressed;
        eng::ParticleSystem* pop =
            createparticle(this, "pimpleRemoverPartical.plist", pimple->getPositionX(), pimple->getPositionY(), 99);
        pop->setScale(POSX, POSY);
        pimple->setOpacity(0);
        if (m_pimplesPressed == kPimples) {
            HideAllHint();
            burstHere();
            m_icons[5]->setOpacity(op::Done);
            m_settingPanel->ShowSettingPanel();
            m_held = false;
            returnUseSprite(5);
            m_pimpleProbe->setPosition(kParkingPoint);
            pageFlip();
            enableAfter(2.2f, 6);
            sayAfter(1.0f, "USE THE LASER .mp3", 1.67f);
        }
        break;
    }
}

void phase_2::laser(Vec2 p) {
    m_laserProbe->setPosition(p + P(80, 70));
    const Rect probe = toolReach(6);
    if (!reaches(probe, m_laserSpots[0]->getBoundingBox()) && !reaches(probe, m_laserSpots[1]->getBoundingBox()))
        return;
    m_hints[0]->hide_hint_fade();
    m_hints[0]->setScale(0);
    ++m_laser;
    HideAllHint();
    if (m_laser != 5) return;
    m_laser = 6;
    setTouchEnabled(false);
    audio().playEffect("Light on.mp3", false);
    m_redArea->runAction(eng::FadeTo::create(0.8f, 0));
    m_whiteLine->runAction(eng::FadeTo::create(0.8f, 0));
    m_held = false;
    m_icons[6]->setOpacity(op::HeldBackWax);
    m_use[6]->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::MoveTo::create(0.4f, P(250, 221)),
                                              eng::Hide::create(), eng::CallFunc::create([this] { start_touch(); })));
    m_icons[6]->runAction(eng::Sequence::create(eng::DelayTime::create(1.4f), eng::Show::create()));
    enableAfter(2.5f, 7);
    burstHere();
    sayAfter(1.0f, "PUT THE STONES ON THE BACK .mp3", 1.93f);
    m_settingPanel->ShowSettingPanel();
    m_laserSpots[0]->setPosition(kParkingPoint);
    m_laserSpots[1]->setPosition(kParkingPoint);
}

void phase_2::stonesOnBack() {
    const int n = m_backStone;
    if (n < 1 || n > kStones) return;
    m_marks[size_t(n - 1)]->setVisible(true);
    eng::Sprite* s = m_stones[size_t(n - 1)];
    const Rect place(centreOf(s) + m_stoneLayer->getPosition(), S(50, 50));
    if (!reaches(toolReach(7), place)) return;
    HideAllHint();
    audio().playEffect("stone put.mp3", false);
    m_marks[size_t(n - 1)]->setPosition(kParkingPoint);
    if (n <= 5) m_marks[size_t(n)]->setVisible(true);
    s->setVisible(true);
    m_use[7]->setPosition(m_slot[7]);
    m_use[7]->setVisible(false);
    m_icons[7]->setOpacity(op::HeldBackStone);
    m_held = false;
    if (n < kStones) {
        scheduleOnce([this](float) { change_value_dot(); }, 1.5f, "change_value_dot");
        return;
    }
    // six stones lie on the back: now they go to the plate, one at a time
    m_backStone = 7;
    m_icons[7]->setOpacity(op::Locked);
    m_icons[7]->stopAllActions();
    for (eng::Sprite* st : m_stones) st->setOpacity(op::HeldBackStone);
    m_stones[0]->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f), eng::CallFuncN::create([](eng::Node* st) { st->setOpacity(op::Available); })));
    m_plate->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::MoveTo::create(0.5f, P(612, 399))));
    m_plateArrow->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.8f), eng::Show::create(),
        eng::CallFuncN::create([](eng::Node* a) { a->runAction(swing(P(578, 550), P(578, 534), 0.5f)); })));
    m_plateMode = true;
    m_stoneHeld = true;
    audio().playEffect("put the stone in the plate.mp3", false);
}

void phase_2::stoneToPlateMove(Vec2 p) {
    const int m = m_plateStone;
    if (m < 1 || m > kStones) return;
    eng::Sprite* s = m_stones[size_t(m - 1)];
    if (s->getOpacity() != op::Available) return;
    s->setPosition(p + P(0, 100) - m_stoneLayer->getPosition());
    s->setLocalZOrder(100);
    const Rect box(s->getBoundingBox().origin + m_stoneLayer->getPosition(), s->getBoundingBox().size);
    if (!reaches(box, Rect(m_platePoints[size_t(m - 1)], S(70, 70)))) return;
    HideAllHint();
    m_settingPanel->ShowSettingPanel();
    m_plateMode = false;
    m_stoneHeld = false;
    s->setPosition(m_platePoints[size_t(m - 1)] - m_stoneLayer->getPosition());
    s->setOpacity(op::HeldBackStone);
    audio().playEffect("stone put.mp3", false);
    if (m < kStones) {
        scheduleOnce([this](float) { change_value_plate_dot(); }, 1.0f, "change_value_plate_dot");
        return;
    }
    m_plateStone = 7;
    burstHere();
    sayAfter(1.0f, "apply some oil.mp3", 1.67f);
    enableAfter(0.3f, 8);
    for (eng::Sprite* st : m_stones) st->setOpacity(op::HeldBackStone);
    m_stoneLayer->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.2f), eng::MoveTo::create(0.4f, Vec2(1200 * POSX, m_stoneLayer->getPositionY()))));
    m_plateArrow->stopAllActions();
    m_plateArrow->setPosition(kParkingPoint);
    m_plateMode = false;
}

void phase_2::oil() {
    if (!reaches(toolReach(8), Rect(P(242, 397), S(70, 70)))) return;
    HideAllHint();
    m_hints[0]->hide_hint_fade();
    m_hints[0]->setScale(0);
    audio().playEffect("IT'S MASAJ TIME .mp3", false);
    sayAfter(1.75f, "MASAJ IT PROPERLY .mp3", 1.93f);
    m_held = false;
    m_use[8]->setPosition(P(260, 455));
    m_use[8]->setRotation(60);
    m_use[8]->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::Hide::create()));
    m_icons[8]->setOpacity(op::HeldBackStone);
    m_oilDrop->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::Show::create(),
                                               eng::MoveTo::create(0.3f, P(376, 419)), eng::Hide::create()));
    m_oilFilm->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::ScaleTo::create(0.3f, avgScale())));
    m_massageArrow->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f), eng::Show::create(),
        // Our arrow's tip is at the bottom of its picture: it swings across the middle of the
        // spot the massage rubs, so rubbing where it points is rubbing the oil that counts.
        eng::CallFuncN::create([](eng::Node* a) { a->runAction(swing(P(386, 484), P(436, 484), 0.7f)); })));
}

void phase_2::massage(Vec2 from, Vec2 p) {
    if (m_massage > kMassageTotal || m_oilFilm->getScaleX() < avgScale() - 1e-4f) return;
    m_massageProbe->setPosition(p);
    // The probe meets the target wherever its centre is within half its size of it: the rub is
    // the part of the finger's path from the last touch point that lies there.
    const eng::Size probe = m_massageProbe->getBoundingBox().size;
    const Rect reach(P(376, 404) - Vec2(probe.width / 2, probe.height / 2),
                     eng::Size(70 * POSX + probe.width, 70 * POSY + probe.height));
    m_massageRubbed += lengthInside(from, p, reach);
    while (m_massage < kMassageTotal && m_massageRubbed >= kMassageStroke) {
        m_massageRubbed -= kMassageStroke;
        massageContact();
    }
}

void phase_2::massageContact() {
    ++m_massage;
    if (m_massage == kMassageTotal / 2) {
        m_relaxed->runAction(eng::FadeTo::create(0.5f, 150));
        m_oilFilm->runAction(eng::FadeTo::create(0.4f, 150));
        audio().playEffect("FEELING RELAXED .mp3", false);
    }
    if (m_massage != kMassageTotal) return;
    m_massage = kMassageTotal + 1;
    audio().playEffect("FEELING SO FRESH .mp3", false);
    m_relaxed->runAction(eng::Sequence::create(eng::FadeTo::create(0.4f, 255), eng::Hide::create()));
    m_oilFilm->runAction(eng::Sequence::create(eng::FadeTo::create(0.4f, 0), eng::ScaleTo::create(0, 0)));
    m_massageProbe->setScale(0);
    burstHere();
    m_settingPanel->ShowSettingPanel();
    m_icons[8]->setOpacity(op::Locked);
    m_use[8]->runAction(
        eng::Sequence::create(eng::DelayTime::create(1.0f), eng::MoveTo::create(0.4f, m_slot[8]), eng::Hide::create()));
    m_icons[8]->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::Show::create()));
    scheduleOnce([this](float) { stop_last_tool(); }, 0.5f, "stop_last_tool");
    scheduleOnce([this](float) { complete_view(); }, 1.5f, "complete_view");
    m_massageArrow->stopAllActions();
    m_massageArrow->setPosition(kParkingPoint);
}
