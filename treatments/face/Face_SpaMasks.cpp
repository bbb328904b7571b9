// Face scene: nose strip, the two painted masks and their rinses, cream, perfume, completion.
#include "app/EntryEffects.h"
#include "app/Globals.h"
#include "app/TimelineActions.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "pieces/SettingPanel.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/common/Units.h"
#include "treatments/face/Face_Spa.h"

using eng::Rect;
using eng::Vec2;
using treatment::audio;
using treatment::kParkingPoint;
using treatment::P;

// ---------------------------------------------------------------- step 6: nose strip

void Face_Spa::testNoseStrip(Vec2 p) {
    if (m_noseStage != 2 || m_rightDarkCircle != 2) return;
    const Rect tip = toolReach(6, p);
    if (!reaches(tip, Rect(381, 417, 10, 10))) return;
    m_hints[0]->hide_hint_fade();
    m_noseStage = 3;
    HideAllHint();
    m_settingPanel->ShowSettingPanel();
    m_noseStripUse->setPosition(P(378, 420));
    m_noseStripUse->setLocalZOrder(29);
    m_selectedTool = 0;
    scheduleOnce([this](float) { show_hint(); }, 1.0f, "show_hint");
    TouchOff();
    touchOnAfter(1.0f);
}

// ---------------------------------------------------------------- steps 7 and 8: masks

void Face_Spa::Visit_Rendertexture() {
    eng::Layer* L = m_characterLayer;
    // From here m_mask, m_faceCopy and m_faceCanvas mean the yellow set, so painting, finishing
    // and rinsing need no second set of fields.
    m_mask = createSprite(L, "ph3_Yeallow_Mask_Use.png", P(383.08f, 464.02f), 10);
    m_mask->setScale(POSX, POSY);
    m_faceCopy = createSprite(L, "ph3_charFace_3.png", P(384.05f, 531.96f), 0);
    m_faceCopy->setScale(POSX * 1.01f, POSY);
    m_faceCanvas = treatment::PaintReveal::createCanvas(L, m_faceCopy, 11);
}

void Face_Spa::paintMask(eng::Touch* touch, Vec2 p) {
    if (!touch || m_noseStage != 4) return;
    const bool green = m_selectedTool == 7 && m_greenCoverage <= 33;
    const bool yellow = m_selectedTool == 8 && m_greenCoverage == 35 && m_yellowCoverage < 34;
    if (!green && !yellow) return;

    const Vec2 offset(-120 * POSX, 110 * POSY);
    const Vec2 current = convertToNodeSpace(touch->getLocation());
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    treatment::PaintReveal::stroke(m_faceCanvas, m_eraser, current, previous, offset, true);

    const Rect tip = toolReach(m_selectedTool, p);
    for (int i = 0; i < kMarkers; ++i) {
        if (m_markerCovered[size_t(i)] || !reaches(tip, m_markers[size_t(i)]->getBoundingBox())) continue;
        if (!m_maskPlaying) {
            m_maskPlaying = 1;
            m_maskSoundId = audio().playEffect("spreading mask.mp3", false);
            scheduleOnce([this](float) { reset_sound(); }, 0.96f, "reset_sound");
        }
        m_markerCovered[size_t(i)] = 1;
        if (green) {
            if (++m_greenCoverage == 33) finishMask(false);
        } else {
            if (++m_yellowCoverage == 34) finishMask(true);
        }
        break;
    }
}

void Face_Spa::finishMask(bool yellow) {
    // Painting yellow counts the same markers from zero; after yellow there is no further mask to
    // paint.
    if (!yellow) m_markerCovered.fill(0);
    HideAllHint();
    m_maskPlaying = 0;
    unschedule("reset_sound");
    if (m_maskSoundId) audio().stopEffect(m_maskSoundId);
    if (m_faceCanvas) m_faceCanvas->setPosition(kParkingPoint);  // the whole mask shows
    m_mask->setOpacity(255);
    if (yellow) m_yellowCoverage = 34;
    else m_greenCoverage = 34;
    m_settingPanel->ShowSettingPanel();
    (yellow ? m_yellowBrush : m_greenBrush)->setPosition(kParkingPoint);
    m_particle->ResetParticle(false, P(380, 590), 0.2f);
    // Cleared before the finger lifts, so the release branch of onTouchesEnded does not call
    // enabletool on the icon locked below.
    m_selectedTool = 0;
    m_icons[yellow ? 8 : 7]->setOpacity(treatment::opacity::Locked);
    ShowerEntry();
    if (yellow) sayAfter(0.2f, "SHOWER IT AGAIN .mp3", 1.43f);
    else sayAfter(0.2f, "SHOWER IT .mp3", 1.09f);
}

void Face_Spa::rinseMarkers() {
    for (int i = 0; i < kMarkers; ++i) {
        eng::Sprite* marker = m_markers[size_t(i)];
        if (marker->getOpacity() != 255 || !reaches(toolReach(0, Vec2()), marker->getBoundingBox())) continue;
        const bool green = m_greenCoverage == 34;
        const bool yellow = !green && m_yellowCoverage == 34;
        if (!green && !yellow) return;
        marker->setOpacity(250);  // counts once per rinse
        if (m_mask->getOpacity() != 0) m_mask->setOpacity(uint8_t(m_mask->getOpacity() - 10));
        if (m_mask->getOpacity() < 25) finishRinse(yellow);
    }
}

void Face_Spa::finishRinse(bool yellow) {
    if (!yellow)
        for (eng::Sprite* m : m_markers) m->setOpacity(255);
    m_sprayBox->setPosition(kParkingPoint);
    m_particle->ResetParticle(false, P(385, 448), 0);
    // Letting go of the shower here keeps onTouchesEnded from putting it back at its parked place
    // during the slide out.
    m_showerHeld = 0;
    if (yellow) m_yellowCoverage = 35;
    else m_greenCoverage = 35;
    m_mask->setOpacity(0);
    m_showerParticles->stopSystem();
    ShowerExit();
    if (yellow) {
        sayAfter(0.2f, "APPLY THE CREAM .mp3", 1.49f);
        enabletool(9);
    } else {
        sayAfter(0.2f, "APPLY ANOTHER MASK .mp3", 1.8f);
        enabletool(8);
    }
}

// ---------------------------------------------------------------- step 9: cream

void Face_Spa::testCreamDabs(Vec2 p) {
    if (m_yellowCoverage != 35 || m_dabWaiting) return;
    const Rect tip = toolReach(9, p);
    for (int k = 0; k < 5; ++k) {
        eng::Sprite* dab = m_dabs[size_t(k)];
        if (m_dabPut[size_t(k)] || !reaches(tip, dab->getBoundingBox())) continue;
        TouchOff();
        for (int h = 0; h < 5; ++h) m_hints[size_t(h)]->hide_hint_fade();
        audio().playEffect("cream put.mp3", false);
        dab->setOpacity(255);
        m_particle->ResetParticle(false, dab->getPosition(), 0);
        m_dabPut[size_t(k)] = 1;
        m_dabWaiting = 1;
        ++m_dabsPut;
        ToolMoveAtoriginalPlace(0.2f);
        m_creamTube->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::Place::create(kParkingPoint)));
        const Vec2 at = dab->getPosition();
        m_hints[0]->OneWayHintAnimation(0.2f, at.x, at.y - 40 * POSY, at.x + 20 * POSX, at.y - 40 * POSY, -1, 1);
        if (m_dabsPut == 5) {
            m_dabsPut = 6;
            m_settingPanel->ShowSettingPanel();
            m_icons[9]->setOpacity(treatment::opacity::Locked);
        }
        return;
    }
}

void Face_Spa::spreadDab(Vec2 p) {
    m_sprayBox->setPosition(p);
    for (int k = 0; k < 5; ++k) {
        eng::Sprite* dab = m_dabs[size_t(k)];
        if (m_dabSpread[size_t(k)] || !reaches(m_sprayBox->getBoundingBox(), dab->getBoundingBox())) continue;
        m_hints[0]->HideHint();
        if (dab->getOpacity() == 0) continue;
        dab->setOpacity(uint8_t(dab->getOpacity() > 45 ? dab->getOpacity() - 45 : 0));
        if (dab->getOpacity() >= 31) continue;
        m_dabSpread[size_t(k)] = 1;
        m_dabWaiting = 0;
        ++m_perfumeStage;
        dab->setOpacity(0);
        if (m_perfumeStage == 5) {
            enabletool(10);
            m_settingPanel->ShowSettingPanel();
            m_sprayBox->setPosition(kParkingPoint);
            m_perfumeStage = 6;
            return;
        }
    }
}

// ---------------------------------------------------------------- step 10: perfume

void Face_Spa::testPerfume(Vec2 p) {
    if (m_perfumeStage != 6) return;
    if (!reaches(toolReach(10, p), Rect(478, 375, 30, 30))) return;
    m_perfumeStage = 7;
    m_hints[0]->hide_hint_fade();
    if (eng::random::lrand48() % 11 == 0) audio().playEffect("NICE FREGRENCE .mp3", false);
    m_perfumeParticles->resetSystem();
    m_settingPanel->ShowSettingPanel();
    m_icons[10]->setPosition(iconPositionFor(P(478, 375)));
    ToolMoveAtoriginalPlace(1.0f);
    m_particle->ResetParticle(false, P(478, 375), 0.8f);
    scheduleOnce([this](float) { view_complete(); }, 1.0f, "view_complete");
}

// ---------------------------------------------------------------- completion

void Face_Spa::view_complete() {
    if (m_completed) return;
    m_perfumeParticles->stopSystem();
    m_icons[10]->setOpacity(treatment::opacity::Locked);
    m_particle->ResetParticle(true, P(384, 700), 0.2f);
    // Must come before the closing line, which it would otherwise cut off.
    audio().stopAllEffects();  // also ends the looping spray
    if (m_info.closingLine) audio().playEffect(m_info.closingLine, false);
    EyeBlink();
    m_settingPanel->HideSettingPanel();
    m_doneButton->setVisible(true);
    m_paintButton->setVisible(true);
    m_bottomPanel->setVisible(false);
    announceComplete();
}
