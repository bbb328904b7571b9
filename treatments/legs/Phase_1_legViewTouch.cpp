// Legs scene: picking, dragging and releasing the tools, and what each tool does on the leg.
#include <cmath>

#include "app/Globals.h"
#include "app/TimelineActions.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "pieces/SettingPanel.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/common/Units.h"
#include "treatments/legs/Phase_1_legView.h"

using eng::Vec2;
using treatment::avgScale;
using treatment::between;
using treatment::kParkingPoint;
using treatment::P;
namespace op = treatment::opacity;

namespace {

eng::Size rubSize() { return eng::Size(50 * POSX, 50 * POSY); }
// One step down in opacity, wrapping from 0 to 255.
void dimByOne(eng::Node* n) { n->setOpacity(uint8_t((n->getOpacity() + 255) % 256)); }

}  // namespace

// A tool finished under the finger: the release will find nothing held, so the icon the pick
// paused is woken here (its next animations would never run otherwise).
void Phase_1_legView::finishHeldTool(int k) {
    m_toolHeld = false;
    m_icons[size_t(k)]->resume();
}

// Uses the middle of the box as the origin of a 50 by 50 unit probe. At scale 1, a box from (100,
// 100) to (200, 300) gives a probe from (150, 200) to (200, 250).
eng::Rect Phase_1_legView::probeAtCentre(const eng::Node* n) const {
    eng::Rect box = n->getBoundingBox();
    return eng::Rect(Vec2(box.getMidX(), box.getMidY()), rubSize());
}

eng::Rect Phase_1_legView::toolReach(int k, Vec2 p) const {
    if (k == 0) return treatment::rinseUnderHead(m_waterArea->getBoundingBox(), m_showerParticles->getPosition().x);
    if (k < 1 || k > kTools) return eng::Rect();
    const eng::Rect box = m_use[size_t(k)]->getBoundingBox();
    switch (k) {
    case Tool::Soap: return box;
    case Tool::Ointment: return eng::Rect(Vec2(box.getMinX(), box.getMidY()), rubSize());
    case Tool::Mask: {
        // the eraser stamps along the finger, 210 right of and 80 above it
        const eng::Size brush = m_eraser->getBoundingBox().size;
        const Vec2 at = p + P(210, 80);
        return eng::Rect(at.x - brush.width / 2, at.y - brush.height / 2, brush.width, brush.height);
    }
    default: return probeAtCentre(m_use[size_t(k)]);
    }
}

// ---------------------------------------------------------------- touches

void Phase_1_legView::onTouchesBegan(const eng::TouchSet& touches) {
    // The order of the tests is the priority: shower head, bandages, wax strip, icons, finish
    // buttons. The touch is stored even when the paint popup makes the rest return.
    const Vec2 p = storeTouch(touches);
    if (ispaintpopupopen) return;

    if (m_shower->getOpacity() == op::Available && m_shower->getBoundingBox().containsPoint(p)) {
        takeShower();
        return;
    }
    // A miss falls through, so the player can fetch another bandage before peeling those already
    // stuck on.
    if (m_bandageMode && peelBandage(p)) return;
    if (m_waxMode) {
        // The result is ignored on purpose of the mode: a touch that misses the strip is swallowed
        // too, so no other tool can be picked until it is pulled.
        pullStrip(p);
        return;
    }
    for (int k = 1; k <= kTools; ++k) {
        eng::Sprite* icon = m_icons[size_t(k)];
        if (icon->getBoundingBox().containsPoint(p) && treatment::isPickable(icon) && !busy()) {
            pickTool(k);
            return;
        }
    }
    handleFinishButtons(p);
}

void Phase_1_legView::pickTool(int k) {
    if (m_settingPanel) m_settingPanel->HideSettingPanel();
    m_icons[size_t(k)]->pause();
    eng::AudioEngine::getInstance().playEffect("Tap Button.mp3", false);
    m_background->runAction(eng::MoveBy::create(1.0f, Vec2(0, 0)));  // busy for a second
    m_tool = k;
    m_toolHeld = true;
    if (k == 7) treatment::PaintReveal::showWhatIsLeft(m_legCanvas);
    ShowToolPickHint(k);
    ShowToolHint(k);
}

void Phase_1_legView::onTouchMovedStep(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    if (ispaintpopupopen) return;
    if (m_showerHeld) {
        moveShower(p);
        return;
    }
    if (!m_toolHeld || m_tool < 1) return;
    const int k = m_tool;
    eng::Sprite* use = m_use[size_t(k)];
    if (k != 4 && k != 6 && k != 7) m_icons[size_t(k)]->setVisible(false);
    if (!m_waxMode) {
        use->setPosition(p + (k == 7 ? P(100, 50) : P(0, 50)));
        use->setVisible(true);
        use->setLocalZOrder(2000);
    }
    if (m_settingPanel) m_settingPanel->HideSettingPanel();
    if (k == 7) m_maskBowl->setVisible(false);

    switch (k) {
    case Tool::Soap: rubSoap(); break;
    case Tool::Towel: rubTowel(); break;
    case Tool::Plucker: touchHairs(); break;
    case Tool::Wax:
        if (!m_waxMode) placeStrip();
        break;
    case Tool::Ointment: rubOintment(); break;
    case Tool::Bandage: stickBandage(); break;
    case Tool::Mask: paintMask(firstTouch(touches)); break;
    case Tool::Spray: spray(); break;
    default: break;
    }
}

void Phase_1_legView::onTouchesEnded(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    eng::logDebug("Img_mask_dummy[%d]->setPosition(ccp(POSX*%2.0f,POSY*%2.0f));", m_touchEnds++, p.x, p.y);
    if (ispaintpopupopen) return;
    if (m_showerHeld) releaseShower();
    if (!m_toolHeld || m_tool < 1) return;
    const int k = m_tool;
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
    m_icons[size_t(k)]->resume();
    m_toolHeld = false;
    m_rubSound.stopSound();
    eng::Sprite* use = m_use[size_t(k)];
    if (!m_waxMode) use->setPosition(m_slots[size_t(k)]);
    use->setVisible(false);
    m_icons[size_t(k)]->setVisible(true);
    HideAllHint();
    if (k == 7) m_maskBowl->setVisible(true);
}

// ---------------------------------------------------------------- shower

void Phase_1_legView::takeShower() {
    if (m_settingPanel) m_settingPanel->HideSettingPanel();
    eng::AudioEngine::getInstance().playEffect("Tap Button.mp3", false);
    m_showerHeld = true;
    m_showerParticles->setVisible(true);
    // The same offset from the head is used in moveShower, so the water does not jump when the
    // drag begins.
    m_showerParticles->setPosition(m_shower->getPosition() + P(30, 680));
    m_showerParticles->resetSystem();
    // Stops the pulse and, if it is still running, the head's slide into view, which would pull
    // against the finger.
    m_shower->pause();
    // The flag keeps a second looping sound from starting over the first.
    if (!m_rubSound.isPlaying() && !m_showerSoundOn) {
        m_showerSoundOn = true;
        m_showerSoundId = eng::AudioEngine::getInstance().playEffect("Shower.mp3", true);
    }
    // m_maskPoints has passed kChecks by the second rinse, so hint 10 belongs to the mask and hint
    // 9 to the soap.
    ShowToolHint(m_maskPoints >= kChecks ? 10 : 9);
}

// Ends a drag before the round is complete. m_showerDone and m_showerHits are kept, so the next
// drag continues the same rinse.
void Phase_1_legView::releaseShower() {
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
    m_shower->resume();
    auto& audio = eng::AudioEngine::getInstance();
    if (m_showerSoundId) audio.stopEffect(m_showerSoundId);
    audio.stopAllEffects();
    m_showerHeld = false;
    m_showerSoundOn = false;
    m_rubSound.clear();
    m_shower->setPosition(P(500, -50));
    // Parked so that its box covers no bubble while the shower is not in use.
    m_waterArea->setPosition(kParkingPoint);
    m_showerParticles->setPosition(kParkingPoint);
    m_showerParticles->stopSystem();
    m_showerParticles->setVisible(false);
    HideAllHint();
}

// Places head, particles and water area relative to the finger, then handles at most one bubble
// per move. toolReach reads the water area and the particles, so both must be set before it is
// asked.
void Phase_1_legView::moveShower(Vec2 p) {
    m_shower->setPosition(p + P(-150, -500));
    m_showerParticles->setPosition(m_shower->getPosition() + P(30, 680));
    m_waterArea->setPosition(p + P(-30, 110));
    const eng::Rect water = toolReach(0, p);
    for (int i = 0; i < kFoam; ++i) {
        eng::Sprite* b = m_bubbles[size_t(i)];
        if (!water.intersectsRect(b->getBoundingBox())) continue;
        // The old value is tested: the first hit sees 0, leaves 1 and just dims; the second sees 1
        // and washes the bubble off. With the reset to 0, the 19 bubbles take 38 hits.
        if (m_showerHits++ != 1) {
            dimByOne(b);
            break;
        }
        m_showerHits = 0;
        ++m_showerDone;
        b->stopAllActions();
        b->setOpacity(0);
        // Parking takes the bubble out of the hit test, so it cannot be counted twice.
        b->setPosition(kParkingPoint);
        if (m_secondShower) {
            // Pairs of bubbles washed and mask opacity. The mask goes to 180, 90 and then 0 at the
            // 18th bubble, one before the round ends.
            const int fades[3][2] = {{6, 180}, {12, 90}, {18, 0}};
            for (auto& f : fades)
                if (m_showerDone == f[0]) m_legMask->runAction(eng::FadeTo::create(0.5f, uint8_t(f[1])));
        } else {
            eng::Sprite* d = m_drops[size_t(i)];
            d->stopAllActions();
            // Drawn one by one, in this order: the order of a call's arguments is the compiler's, and one
            // seed must play the same everywhere.
            const float fadeIn = between(0.5f, 1.0f), drip = between(0.4f, 0.8f), fadeOut = between(0.4f, 0.8f),
                        rest = between(0.2f, 0.5f);
            // The drop slides down 12 units while visible and jumps back 12 while hidden, so it
            // does not wander however long it repeats.
            d->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::FadeIn::create(fadeIn), eng::Show::create(), eng::MoveBy::create(drip, P(0, -12)),
                eng::FadeOut::create(fadeOut), eng::Hide::create(), eng::MoveBy::create(0, P(0, 12)),
                eng::DelayTime::create(rest))));
            if (!m_woundsFading) {
                m_woundsFading = true;
                for (eng::Sprite* w : m_soapWounds)
                    w->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeOut::create(0.5f)));
            }
        }
        break;
    }
    if (m_showerDone == kFoam) {
        m_showerDone = kFoam + 1;  // the round ends once
        finishShowerRound();
    }
}

// ---------------------------------------------------------------- soap and towel

void Phase_1_legView::rubSoap() {
    eng::Sprite* use = m_use[1];
    const treatment::RubTargets::Hit hit = m_foam.rub(toolReach(1, Vec2()), rubSize(), m_sweep, fingerWindowHere());
    if (hit.index >= 0) {
        rubSoundBurst("soap rub.mp3", 1.3f);
        eng::Sprite* b = m_bubbles[size_t(hit.index)];
        if (hit.consumed) {
            const float avg = avgScale();
            const float shrink = between(0.4f, 0.8f), grow = between(0.4f, 0.7f);  // in this order (see the drops)
            b->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(shrink, 0.7f * avg),
                                                                          eng::ScaleTo::create(grow, 0.8f * avg))));
            m_bubbles[14]->setScale(0.6f * avg);
        }
        dimByOne(b);
    }
    const eng::Rect box = use->getBoundingBox();
    for (int i = 0; i < 4; ++i)
        if (reaches(box, m_soapWounds[size_t(i)]->getBoundingBox())) hideHand(i);
    if (hit.completed) {
        m_rubSound.stop(this, "setIsSFX");
        finishHeldTool(1);
        toolComplete(m_icons[1], nullptr, 0, use, m_slots[1], nullptr);
        scheduleOnce([this](float) { shower_tool(); }, 1.0f, "shower_tool");
    }
}

void Phase_1_legView::rubTowel() {
    eng::Sprite* use = m_use[2];
    const treatment::RubTargets::Hit hit =
        m_dropPoints.rub(toolReach(2, Vec2()), rubSize(), m_sweep, fingerWindowHere());
    if (hit.index < 0) return;
    rubSoundBurst("towel RUB.mp3", 0.8f);
    if (hit.consumed) {
        eng::Sprite* d = m_drops[size_t(hit.index)];
        d->stopAllActions();
        d->setOpacity(0);
    }
    if (hit.completed) {
        finishHeldTool(2);
        toolComplete(m_icons[2], m_icons[3], 3, use, m_slots[2], "USE THE PLUCKER .mp3");
    }
}

// ---------------------------------------------------------------- plucker and the tilt

void Phase_1_legView::touchHairs() {
    eng::Sprite* use = m_use[3];
    const eng::Rect probe = toolReach(3, Vec2());
    for (int i = 0; i < 5; ++i) {
        eng::Sprite* hair = m_ingrown[size_t(i)];
        if (!reaches(probe, hair->getBoundingBox())) continue;
        setAccelerometerEnabled(true);
        HideAllHint();
        for (int h = 0; h < 5; ++h) hideHand(h);
        m_pluckerPrompt->setVisible(true);
        m_toolHeld = false;
        eng::AudioEngine::getInstance().playEffect("plucker Use.mp3", false);
        setTouchEnabled(false);
        use->setPosition(hair->getPosition() - P(50, 50));
        use->runAction(ImageChange::create("Plucker_Use_02.png", 0.2f));
        hair->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::Place::create(kParkingPoint)));
        return;
    }
}

void Phase_1_legView::onAcceleration(const eng::Acceleration& acc) {
    if (!isAccelerometerEnabled()) return;
    eng::logDebug("x=%f y=%f", acc.x, acc.y);
    eng::logDebug("did aacc");
    if (acc.y < 0.1) return;  // too gentle: the prompt stays
    m_pluckerPrompt->setVisible(false);
    setAccelerometerEnabled(false);
    ++m_plucks;
    const int k = m_tool >= 1 ? m_tool : 3;
    eng::Sprite* use = m_use[size_t(k)];
    use->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), ImageChange::create("Plucker_Use_02.png", 0.2f),
                                         eng::DelayTime::create(0.1f), eng::MoveTo::create(0.4f, m_slots[size_t(k)]),
                                         eng::Hide::create(), ImageChange::create("p1_use_tool_3.png", 0.1f)));
    // The pick paused the icon and its release never came (touches were off): wake it.
    m_icons[size_t(k)]->resume();
    scheduleOnce([this](float) { plucker_visible(); }, 1.0f, "plucker_visible");
    scheduleOnce([this](float) { start_touch(); }, 1.7f, "start_touch");
    schedule(eng::Selector{[this](float) { check_plucker_cmplt(); }, "check_plucker_cmplt"}, 1.5f);
}

// ---------------------------------------------------------------- wax strips

void Phase_1_legView::placeStrip() {
    eng::Sprite* use = m_use[4];
    const eng::Rect probe = toolReach(4, Vec2());
    for (int i = 0; i < 4; ++i) {
        if (m_waxPoints[size_t(i)] == kParkingPoint) continue;
        if (!reaches(probe, eng::Rect(m_waxPoints[size_t(i)], rubSize()))) continue;
        m_waxMode = true;
        m_strips[size_t(i)]->setVisible(true);
        use->setPosition(m_slots[4]);
        use->setVisible(false);
        m_waxPoints[size_t(i)] = kParkingPoint;
        m_currentStrip = i + 1;
        eng::AudioEngine::getInstance().playEffect("Tap Button.mp3", false);
        for (int h = 0; h < 4; ++h)
            if (m_hints[size_t(h)]) m_hints[size_t(h)]->setVisible(false);
        if (m_hints[size_t(i)]) m_hints[size_t(i)]->setVisible(true);
        return;
    }
}

bool Phase_1_legView::pullStrip(Vec2 p) {
    if (m_currentStrip < 1) return false;
    const int i = m_currentStrip - 1;
    eng::Sprite* strip = m_strips[size_t(i)];
    if (!strip->isVisible() || !strip->getBoundingBox().containsPoint(p)) return false;
    eng::AudioEngine::getInstance().playEffect("Tap Button.mp3", false);
    m_icons[4]->setOpacity(op::HeldBackWax);
    scheduleOnce([this](float) { reset_vex(); }, 1.7f, "reset_vex");
    m_waxMode = false;
    strip->runAction(eng::Sequence::create(
        ImageChange::create("p1_ani_hair_remove_1.png", 0.3f), ImageChange::create("p1_ani_hair_remove_2.png", 0.4f),
        ImageChange::create("p1_ani_hair_remove_3.png", 0.4f), eng::Hide::create(),
        ImageChange::create("p1_ani_hair_remove_1.png", 0.0f), eng::Place::create(kParkingPoint)));
    m_icons[4]->runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), eng::Show::create()));
    if (++m_stripsPulled == 4) {
        schedule(eng::Selector{[this](float) { check_wex_cmplt(); }, "check_wex_cmplt"}, 1.5f);
        m_icons[4]->setOpacity(op::HeldBackWax);
        m_toolHeld = false;
    }
    static constexpr int kGroupStart[4] = {0, 3, 9, 6};  // strip k pulls three hairs from here
    for (int h = kGroupStart[i]; h < kGroupStart[i] + 3; ++h) {
        eng::Sprite* hair = m_hairs[size_t(h)];
        hair->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::Place::create(kParkingPoint)));
        hair->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.8f), SoundAction::create("Wax Strip.mp3", 1.0f)));
    }
    hideHand(i);
    return true;
}

// ---------------------------------------------------------------- ointment and bandages

void Phase_1_legView::rubOintment() {
    const eng::Rect probe = toolReach(5, Vec2());
    for (int i = 0; i < 7; ++i) {
        eng::Sprite* c = m_cuts[size_t(i)];
        if (!reaches(probe, c->getBoundingBox())) continue;
        if (m_ointmentHits++ == 4) {  // every fifth hit heals the cut under the tube
            eng::AudioEngine::getInstance().playEffect("cream put.mp3", false);
            c->setPosition(kParkingPoint);
            m_ointmentHits = 0;
            ++m_cutsHealed;
        }
        eng::Sprite* blob = m_blobs[size_t(i)];
        blob->stopAllActions();
        dimByOne(blob);
        blob->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::FadeOut::create(0.5f)));
        hideHand(i);
        break;
    }
    if (m_cutsHealed == 7) {
        m_cutsHealed = 8;
        finishHeldTool(5);
        toolComplete(m_icons[5], m_icons[6], 6, m_use[5], m_slots[5], "USE SOME BANDAGE .mp3");
    }
}

void Phase_1_legView::stickBandage() {
    eng::Sprite* use = m_use[6];
    const eng::Rect probe = toolReach(6, Vec2());
    for (int i = 0; i < 3; ++i) {
        if (m_bandages[size_t(i)]->isVisible()) continue;  // already covered
        eng::Sprite* g = m_grazes[size_t(i)];
        if (!reaches(probe, g->getBoundingBox()) || g->getNumberOfRunningActions() > 0) continue;
        m_bandages[size_t(i)]->setVisible(true);
        eng::Sprite* icon = m_icons[6];
        // The pick paused the icon; its release will find no tool held, so wake it here or
        // its blink would never end.
        icon->resume();
        if (++m_bandagesApplied > 2) {
            icon->stopAllActions();
            icon->setOpacity(m_info.lockedOpacity);
        } else {
            icon->runAction(eng::Sequence::create(eng::FadeTo::create(0, 250), eng::DelayTime::create(0.3f),
                                                  eng::FadeTo::create(0, op::Available)));
        }
        use->setVisible(false);
        use->setPosition(m_slots[6]);
        m_bandageMode = true;
        eng::AudioEngine::getInstance().playEffect("bandage tape.mp3", false);
        m_toolHeld = false;
        return;
    }
}

bool Phase_1_legView::peelBandage(Vec2 p) {
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* b = m_bandages[size_t(i)];
        if (!b->isVisible() || b->getNumberOfRunningActions() > 0 || !b->getBoundingBox().containsPoint(p)) continue;
        eng::AudioEngine::getInstance().playEffect("Tap Button.mp3", false);
        m_grazes[size_t(i)]->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::FadeOut::create(0.5f),
                                                             eng::Place::create(kParkingPoint)));
        b->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::FadeOut::create(0.3f),
                                           eng::Place::create(kParkingPoint)));
        if (++m_bandagesRemoved == 3)
            scheduleOnce([this](float) { tool_bandage_particle(); }, 1.5f, "tool_bandage_particle");
        hideHand(i);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- mask and spray

void Phase_1_legView::paintMask(eng::Touch* touch) {
    if (!touch || m_maskPoints >= kChecks) return;
    const Vec2 current = convertToNodeSpace(touch->getLocation());
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    treatment::PaintReveal::stroke(m_legCanvas, m_eraser, current, previous, P(210, 80), true);
    const eng::Rect brush = m_eraser->getBoundingBox();
    for (eng::Sprite* c : m_checks) {
        // the brush rests at the stroke's last stamp, by the previous point: its way runs forward
        if (c->getPosition() == kParkingPoint ||
            !treatment::sweptHit(brush, -m_sweep, c->getBoundingBox(), fingerWindowHere()))
            continue;
        rubSoundBurst("spreading mask.mp3", 0.97f);
        c->setPosition(kParkingPoint);
        ++m_maskPoints;
    }
    if (m_maskPoints != kChecks) return;
    m_maskPoints = kChecks + 1;
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
    HideAllHint();
    if (m_particle) m_particle->ResetParticle(false, Vec2(416, 486), 0.5f);
    settleFinishedIcon(m_icons[7]);
    if (m_legCanvas) m_legCanvas->setPosition(kParkingPoint);
    scheduleOnce([this](float) { shower_tool(); }, 1.0f, "shower_tool");
    m_secondShower = true;
    finishHeldTool(7);
    m_maskBowl->setVisible(true);
    returnUseSprite(7);
    m_icons[7]->setVisible(true);
}

void Phase_1_legView::spray() {
    rubSoundBurst("spray.mp3", 0.33f);
    const eng::Rect probe = toolReach(8, Vec2());
    for (int i = 0; i < 4; ++i) {
        eng::Sprite* s = m_spraySpots[size_t(i)];
        if (!reaches(probe, s->getBoundingBox())) continue;
        hideHand(i);
        s->setPosition(kParkingPoint);
        if (++m_spotsDone == 4) {
            m_spotsDone = 5;
            if (m_settingPanel) m_settingPanel->ShowSettingPanel();
            HideAllHint();
            scheduleOnce([this](float) { complete_view(); }, 1.0f, "complete_view");
            if (m_particle) m_particle->ResetParticle(false, Vec2(416, 486), 0);
            settleFinishedIcon(m_icons[8]);
            finishHeldTool(8);
            returnUseSprite(8);
            m_icons[8]->setVisible(true);
            eng::AudioEngine::getInstance().playEffect("NICE FREGRENCE .mp3", false);
        }
        return;
    }
}
