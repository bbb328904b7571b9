// Underarm scene: touch handling and the nine treatment steps.
#include "app/EntryEffects.h"
#include "app/Globals.h"
#include "app/TimelineActions.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "pieces/SettingPanel.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/common/Units.h"
#include "treatments/underarm/UnderArm.h"

using eng::Rect;
using eng::Vec2;
using treatment::audio;
using treatment::avgScale;
using treatment::box;
using treatment::kParkingPoint;
using treatment::P;

// Shared by the canvas stroke and the marker test, so the markers that count lie where the paint
// appears.
Vec2 UnderArm::maskBrushOffset() { return Vec2(100 * POSX, 128 * POSY); }

Vec2 UnderArm::heldOffset(int tool) const {
    switch (tool) {
    case Tool::Razor: return Vec2(-40 * POSX, 0);
    case Tool::PimpleRemover: return Vec2(20 * POSX, 30 * POSY);
    case Tool::Mask: return Vec2(50 * POSX, 60 * POSY);
    default: return Vec2(0, 70 * POSY);
    }
}

Rect UnderArm::rinseArea() const { return m_waterBox->getBoundingBox(); }

Rect UnderArm::toolReach(int tool, Vec2 p) const {
    switch (tool) {
    case Tool::Shower: return rinseArea();
    case Tool::Soap: return box(p + Vec2(0, 50 * POSY), 10, 10);
    case Tool::Towel: return box(p + Vec2(0, 140 * POSY), 50, 50);
    case Tool::Razor: return box(p + Vec2(-95 * POSX, 80 * POSY), 30, 30);
    case Tool::PimpleRemover: return box(p + Vec2(75 * POSX, 110 * POSY), 5, 5);
    case Tool::Scrubber: return box(p + Vec2(0, 50 * POSY), 10, 10);
    case Tool::Mask: return box(p + maskBrushOffset(), 30, 30);
    case Tool::Spray: return box(p + Vec2(0, 50 * POSY), 30, 30);
    default: return Rect();
    }
}

// ---------------------------------------------------------------- touch began

void UnderArm::onTouchesBegan(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    bool taken = false;
    // 1. a tool from the panel
    const Vec2 inPanel = m_bottomPanel->convertToNodeSpace(convertToWorldSpace(p));
    // Icons are compared in panel space, where their bounding boxes are. The first match wins, so
    // of two overlapping icons the lower tool number is taken.
    for (int t = 1; t <= kTools; ++t) {
        eng::Sprite* icon = m_icons[size_t(t)];
        if (icon->getBoundingBox().containsPoint(inPanel) && treatment::isPickable(icon)) {
            pickTool(t, p);
            taken = true;
            break;
        }
    }
    // 2. the shower head
    if (m_showerHead->getBoundingBox().containsPoint(p) && m_showerOnScreen && !m_showerHeld) {
        takeShower(p);
        taken = true;
    }
    // 3. Done and Paint
    if (!taken) handleFinishButtons(p);
}

void UnderArm::pickTool(int tool, Vec2 p) {
    eng::Sprite* icon = m_icons[size_t(tool)];
    m_settingPanel->HideSettingPanel();
    TapSound();
    icon->stopAllActions();
    m_selectedTool = tool;
    if (tool == 6) treatment::PaintReveal::showWhatIsLeft(m_armCanvas);
    ShowToolHint(tool);
    ShowToolPickHint(tool);
    if (tool <= 6) {
        icon->setPosition(kParkingPoint);
        m_useSprites[size_t(tool)]->setPosition(p + heldOffset(tool));
    } else {
        icon->setPosition(toPanel(p + heldOffset(tool)));
    }
}

// The water starts to show here, but rinsing waits for moveShower, which places m_waterBox and
// runs both rinse steps.
void UnderArm::takeShower(Vec2 p) {
    m_settingPanel->HideSettingPanel();
    m_showerHead->stopAllActions();
    m_showerParticles->resetSystem();
    TapSound();
    m_showerHeld = 1;
    // The sound loops, so a second start would overwrite the id of the first loop and leave it
    // without a handle to stop it.
    if (!m_showerPlaying) {
        m_showerPlaying = 1;
        m_showerSoundId = audio().playEffect("Shower.mp3", true);
    }
    m_showerHead->setPosition(p);
    m_showerParticles->setLocalZOrder(49);
    m_showerParticles->setPosition(m_showerHead->getPosition() + Vec2(-40 * POSX, 230 * POSY));
    // About one pick in eleven plays this extra clip.
    if (eng::random::lrand48() % 11 == 0) audio().playEffect("WASH IT .mp3", false);
    // 15 is the soap rinse and 62 the mask rinse. The soap stage has moved on to 16 by the second
    // shower, so the first test no longer hides the other.
    if (m_soapStage == 15) ShowToolHint(8);
    else if (m_maskLeftValue == 62) ShowToolHint(9);
}

// ---------------------------------------------------------------- touch moved

void UnderArm::onTouchMovedStep(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    DoEyeRotation();
    if (m_selectedTool == 0) {
        if (m_showerHeld) moveShower(p);
        return;
    }
    m_settingPanel->HideSettingPanel();
    const int tool = m_selectedTool;
    if (tool <= 6) m_useSprites[size_t(tool)]->setPosition(p + heldOffset(tool));
    else m_icons[7]->setPosition(toPanel(p + heldOffset(7)));
    // Each test is gated on its own tool and stage; a finished step may release the tool.
    switch (tool) {
    case Tool::Soap: soapBubbles(p); break;
    case Tool::Towel: towelDrops(p); break;
    case Tool::Razor: shave(p); break;
    case Tool::PimpleRemover: removePimples(p); break;
    case Tool::Scrubber: scrubDust(p); break;
    case Tool::Mask: paintMask(firstTouch(touches), p); break;
    case Tool::Spray: sprayUnderarms(p); break;
    default: break;
    }
}

void UnderArm::moveShower(Vec2 p) {
    m_settingPanel->HideSettingPanel();
    // Head, particles and water box move before the rinse steps, so those test the new place.
    // Before scaling, the box lies at (-140, 130) from the head: (-40, 230) to the particles, then
    // (-100, -100).
    m_showerHead->setPosition(p);
    m_showerParticles->setPosition(m_showerHead->getPosition() + Vec2(-40 * POSX, 230 * POSY));
    m_waterBox->setPosition(m_showerParticles->getPosition() + Vec2(-100 * POSX, -100 * POSY));
    rinseBubbles();
    // rinseBubbles may have finished its step and called Shower_Exit, so the hold is read again
    // before the masks are tried.
    if (m_showerHeld) rinseMasks();
}

// ---------------------------------------------------------------- touch ended

void UnderArm::onTouchesEnded(const eng::TouchSet& touches) {
    storeTouch(touches);
    StopEyeRotation();
    // A step that finishes during a move calls ToolMove itself, so the tool can already be 0 here
    // and lifting the finger then has nothing to put back.
    if (m_selectedTool != 0) {
        ToolMove();
    } else if (m_showerHeld) {
        HideAllHint();
        Stop_Shower_Par();
        m_showerHead->setPosition(P(650, 46));
        m_showerHeld = 0;
        // the shower waits at the side, pulsing, to be picked again
        enabletool(0);
    }
}

// Puts the held tool back and ends what goes with it: hints, rub sounds and the hidden setting
// panel. It is called on finger up, by finished steps and by timers, so it has to cope with
// nothing being held; with m_selectedTool at 0 no icon is moved.
void UnderArm::ToolMove() {
    for (HintAnimation* hand : m_hints) hand->hide_hint_fade();
    m_hints[0]->HideHint();
    m_hints[1]->HideHint();
    m_soapPlaying = m_towelPlaying = m_spongePlaying = m_maskPlaying = 0;
    for (uint32_t id : {m_soapSoundId, m_towelSoundId, m_spongeSoundId, m_maskSoundId})
        if (id) audio().stopEffect(id);
    // A timer left over from this tool could otherwise fire during the next tool's rub.
    unschedule("Reset_Sound");
    HideAllHint();
    m_settingPanel->ShowSettingPanel();
    const int tool = m_selectedTool;
    if (tool >= 1 && tool <= kTools) {
        m_icons[size_t(tool)]->setPosition(m_iconHome[size_t(tool)]);
        if (tool <= 6) m_useSprites[size_t(tool)]->setPosition(kParkingPoint);
    }
    m_selectedTool = 0;
}

// ---------------------------------------------------------------- step 1: soap

void UnderArm::soapBubbles(Vec2 p) {
    if (m_soapStage >= kBubbles) return;
    const Rect tip = toolReach(1, p);
    for (int i = 0; i < kBubbles; ++i) {
        eng::Sprite* b = m_bubbles[size_t(i)];
        if (m_bubbleFoamed[size_t(i)] || !reaches(tip, b->getBoundingBox())) continue;
        m_hints[0]->hide_hint_fade();
        m_hints[1]->hide_hint_fade();
        rubSound(m_soapPlaying, m_soapSoundId, "soap rub.mp3", 1.28f);
        if (b->getOpacity() != 255) {
            const int raised = b->getOpacity() + 15;
            if (raised > 200) {
                m_bubbleFoamed[size_t(i)] = 1;
                ++m_soapStage;
                b->setOpacity(255);
            } else {
                b->setOpacity(uint8_t(raised));
            }
        }
        if (m_soapStage == kBubbles) {
            audio().playEffect("SHOWER PLEASE .mp3", false);
            m_soapStage = 15;
            tool_complete_particle();
            Shower_Entry();
            ToolMove();
        }
        return;  // one bubble per event
    }
}

// ---------------------------------------------------------------- step 2: soap rinse

void UnderArm::rinseBubbles() {
    if (m_soapStage != 15) return;
    // Unlike the soap, the water fades several bubbles in one event, but the event ends as soon as
    // one is finished; bubbles after it in the array wait for the next move.
    for (int i = 0; i < kBubbles; ++i) {
        eng::Sprite* b = m_bubbles[size_t(i)];
        if (m_bubbleRinsed[size_t(i)] || b->getOpacity() == 0) continue;
        if (!rinseArea().intersectsRect(b->getBoundingBox())) continue;
        // A bubble at 255 takes 49 events to come down to 10; the 50th would give 5, so it is
        // cleared and counted instead.
        const int lowered = b->getOpacity() - 5;
        if (lowered >= 10) {
            b->setOpacity(uint8_t(lowered));
            continue;
        }
        ++m_rinseCount;
        m_bubbleRinsed[size_t(i)] = 1;
        b->setOpacity(0);
        if (m_rinseCount == kBubbles) {
            m_soapStage = 16;
            // The drops are shown at this point because towelDrops takes a visible drop as one
            // still to be wiped. The 15 written next is what lets that step run.
            for (eng::Sprite* d : m_drops) d->setVisible(true);
            m_rinseCount = 15;
            tool_complete_particle();
            Shower_Exit();
            enabletool(2);
            audio().playEffect("USE THE TOWEL .mp3", false);
        }
        return;
    }
}

// ---------------------------------------------------------------- step 3: towel

void UnderArm::towelDrops(Vec2 p) {
    if (m_rinseCount != 15) return;
    const Rect tip = toolReach(2, p);
    for (int i = 0; i < kDrops; ++i) {
        eng::Sprite* d = m_drops[size_t(i)];
        if (!d->isVisible() || !reaches(tip, d->getBoundingBox())) continue;
        for (int h = 0; h < 3; ++h) m_hints[size_t(h)]->hide_hint_fade();
        rubSound(m_towelPlaying, m_towelSoundId, "towel RUB.mp3", 0.7f);
        ++m_wipeCount;
        d->setVisible(false);
        if (m_wipeCount == kDrops) {
            audio().playEffect("USE THE ERASER.mp3", false);
            m_rinseCount = 16;
            m_wipeCount = 18;
            tool_complete_particle();
            enabletool(3);
            ToolMove();
        }
        return;  // one drop per event
    }
}

// ---------------------------------------------------------------- step 4: razor

void UnderArm::shave(Vec2 p) {
    if (m_wipeCount != 18) return;
    const Rect blade = toolReach(3, p);
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const int progress = left ? m_razorLeftProgress : m_razorRightProgress;
        const auto& line = left ? m_razorLeft : m_razorRight;
        for (int i = 0; i < kRazorPoints; ++i) {
            // a fingertip's worth about each point, where the blade is now: the points lie closer
            // together than a fingertip, so the way here would pass the next ones out of turn
            if (progress != i ||
                !treatment::sweptHit(blade, Vec2(), line[size_t(i)]->getBoundingBox(), fingerWindowHere()))
                continue;
            passRazorPoint(left, i);
            return;
        }
    }
}

// Records one point of a line. With the left line at 2, touching the first right point makes right
// 1 and left 0, while a left line already at 4 is kept. The last point drops the hair, and the
// second finished line ends the step.
void UnderArm::passRazorPoint(bool left, int index) {
    int& mine = left ? m_razorLeftProgress : m_razorRightProgress;
    int& other = left ? m_razorRightProgress : m_razorLeftProgress;
    // a stroke on this line restarts the other one unless it is finished
    if (other != 4) other = 0;
    mine = index + 1;
    // A line that was reset passes point 0 again, so the sound plays once for each new start.
    if (index == 0) {
        m_hints[left ? 0 : 1]->HideHint();
        audio().playEffect("razer.mp3", false);
    }
    if (index < kRazorPoints - 1) return;
    eng::Sprite* hair = left ? m_hairLeft : m_hairRight;
    hair->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, Vec2(0, -50 * POSY)), eng::FadeOut::create(0.2f)));
    m_particle->ResetParticle(false, left ? P(213, 426) : P(555, 431), 0);
    if (m_razorLeftProgress == 4 && m_razorRightProgress == 4) {
        // 5 is the value removePimples waits for; the right line stays at 4.
        m_razorLeftProgress = 5;
        enabletool(4);
        audio().playEffect("REMOVE THE PIMPLES .mp3", false);
        ToolMove();
    }
}

// ---------------------------------------------------------------- step 5: pimples

void UnderArm::removePimples(Vec2 p) {
    if (m_razorLeftProgress != 5 || m_pimplesRemoved >= 4) return;
    const Rect tip = toolReach(4, p);
    const float avg = avgScale();
    for (int k = 0; k < 3; ++k) {
        eng::Sprite* pimple = m_pimples[size_t(k)];
        if (pimple->getScaleX() != avg || !reaches(tip, pimple->getBoundingBox())) continue;
        m_hints[size_t(k)]->hide_hint_fade();
        ++m_pimplesRemoved;
        TouchOff();
        audio().playEffect("pimple remove.mp3", false);
        eng::ParticleSystem* pop =
            createparticle(this, "pimpleRemoverPartical.plist", pimple->getPositionX(), pimple->getPositionY(), 99);
        pop->setScale(POSX, POSY);
        pimple->runAction(eng::ScaleTo::create(0.2f, 0));
        m_particle->ResetParticle(false, pimple->getPosition(), 0.2f);
        touchOnAfter(0.4f);
        scheduleOnce([this](float) { ToolMove(); }, 0.2f, "ToolMove");
        if (m_pimplesRemoved == 3) scheduleOnce([this](float) { NextPanelCome(); }, 0.3f, "NextPanelCome");
        return;
    }
}

// ---------------------------------------------------------------- step 6: sponge

void UnderArm::scrubDust(Vec2 p) {
    if (m_pimplesRemoved != 4) return;
    const Rect tip = toolReach(5, p);
    int side = -1;
    if (!m_spongeLeft && reaches(tip, m_dust[0]->getBoundingBox())) side = 0;
    else if (!m_spongeRight && reaches(tip, m_dust[1]->getBoundingBox())) side = 1;
    if (side < 0) return;
    eng::Sprite* spot = m_dust[size_t(side)];
    m_hints[size_t(side)]->hide_hint_fade();
    rubSound(m_spongePlaying, m_spongeSoundId, "Sponge.mp3", 1.28f);
    if (spot->getOpacity() != 0) {
        const int lowered = spot->getOpacity() - 5;
        spot->setOpacity(uint8_t(lowered > 0 ? lowered : 0));
        if (lowered < 35) {
            (side == 0 ? m_spongeLeft : m_spongeRight) = 1;
            spot->setOpacity(0);
            if (side == 1) m_dust[2]->setOpacity(0);  // the spot lying on it goes with it
            m_particle->ResetParticle(false, spot->getPosition(), 0);
        }
    }
    if (m_spongeLeft && m_spongeRight) {
        audio().playEffect("APPLY SOME MASK .mp3", false);
        enabletool(6);
        ToolMove();
    }
}

// ---------------------------------------------------------------- step 7: arm mask

void UnderArm::paintMask(eng::Touch* touch, Vec2 p) {
    if (!touch || !m_spongeLeft || !m_spongeRight || m_maskLeftValue >= kMarkers) return;
    const Vec2 offset = maskBrushOffset();
    const Vec2 current = convertToNodeSpace(touch->getLocation());
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    treatment::PaintReveal::stroke(m_armCanvas, m_eraser, current, previous, offset, true);

    const Rect tip = toolReach(6, p);
    for (int i = 0; i < kMarkers; ++i) {
        if (m_markerCovered[size_t(i)] || !reaches(tip, m_markers[size_t(i)]->getBoundingBox())) continue;
        rubSound(m_maskPlaying, m_maskSoundId, "spreading mask.mp3", 0.96f);
        HideAllHint();  // the board would hide the paint on the raised upper arm
        m_markerCovered[size_t(i)] = 1;
        ++m_maskLeftValue;
        break;
    }
    if (m_maskLeftValue < kMarkers) return;
    audio().playEffect("SHOWER IT AGAIN .mp3", false);
    m_maskLeftValue = m_maskRightValue = 62;
    m_particle->ResetParticle(false, P(163, 784), 0);
    burstAt(P(617, 671));
    // both masks now show whole
    m_skinCopy->removeFromParentAndCleanup(true);
    m_skinCopy = nullptr;
    if (m_armCanvas) m_armCanvas->setPosition(kParkingPoint);
    Shower_Entry();
    ToolMove();
}

// ---------------------------------------------------------------- step 8: mask rinse

void UnderArm::rinseMasks() {
    const Rect water = rinseArea();
    // Returns true when the mask was ready and under the water, finished or not. That keeps the
    // right mask from fading in an event that already worked on the left one.
    auto rinse = [&](eng::Sprite* mask, int& value, Vec2 burst) {
        if (value != 62 || !water.intersectsRect(mask->getBoundingBox())) return false;
        // From 255 a mask is at 15 after 48 events; the 49th gives 10, which is within the limit
        // of 14, so it is cleared and marked 63.
        if (mask->getOpacity() != 0) mask->setOpacity(uint8_t(mask->getOpacity() - 5));
        if (mask->getOpacity() <= 14) {
            value = 63;
            mask->setOpacity(0);
            m_particle->ResetParticle(false, burst, 0);
        }
        return true;
    };
    if (!rinse(m_maskLeft, m_maskLeftValue, P(163, 784))) rinse(m_maskRight, m_maskRightValue, P(617, 671));
    // Both values stay at 63 afterwards, so m_showerOnScreen is tested too and the exit is called
    // only while the shower is out.
    if (m_maskLeftValue == 63 && m_maskRightValue == 63 && m_showerOnScreen) {
        Shower_Exit();
        audio().playEffect("USE THE SPRAY .mp3", false);
        enabletool(7);
    }
}

// ---------------------------------------------------------------- step 9: deodorant

void UnderArm::sprayUnderarms(Vec2 p) {
    if (m_maskLeftValue != 63) return;
    const Rect nozzle = toolReach(7, p);
    // each armpit takes the spray at its spot and on its odour as drawn, which lies a little away
    auto sprays = [&](Rect spot, const eng::Sprite* odour) {
        return reaches(nozzle, spot) || (odour->isVisible() && reaches(nozzle, odour->getBoundingBox()));
    };
    if (!m_sprayLeft && sprays(Rect(P(199, 433), eng::Size(30, 30)), m_odourLeft)) sprayOneSide(true);
    else if (!m_sprayRight && sprays(Rect(P(522.81f, 430.09f), eng::Size(30, 30)), m_odourRight)) sprayOneSide(false);
}

// Runs one side by itself once touched: touches go off, the side is marked at once, and the can
// stands at a fixed spot until its own timed action puts it back.
void UnderArm::sprayOneSide(bool left) {
    m_hints[left ? 0 : 1]->hide_hint_fade();
    m_settingPanel->ShowSettingPanel();
    TouchOff();
    (left ? m_sprayLeft : m_sprayRight) = 1;
    (left ? m_odourLeft : m_odourRight)->setVisible(false);
    audio().playEffect("spray.mp3", false);
    eng::Sprite* can = m_icons[7];
    can->stopAllActions();
    can->setPosition(toPanel(left ? P(147.51f, 360.28f) : P(516.75f, 354.23f)));
    // ToolMove comes before TouchOn, so the can is home before a new touch could pick it. This
    // happens after 1.0 s, and the scene's completion timer follows at 1.1 s.
    can->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([this] {
                                             ToolMove();
                                             TouchOn();
                                         })));
    m_sprayParticles->resetSystem();
    // The completion is the layer's own timer: nothing the player does can hold it back.
    if (m_sprayLeft && m_sprayRight) scheduleOnce([this](float) { view_complete(); }, 1.1f, "view_complete");
}
