// Pedicure scene: picking and releasing tools, and what each tool does to the feet.
#include "app/EntryEffects.h"
#include "app/Globals.h"
#include "app/TimelineActions.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "pieces/SettingPanel.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/common/Units.h"
#include "treatments/feet/Leg_Spa.h"

using eng::Rect;
using eng::Vec2;
using treatment::audio;
using treatment::kParkingPoint;
using treatment::P;

namespace {

// A hit rectangle at the touch point + (a, b), w x h design units.
Rect hitRect(Vec2 p, float a, float b, float w, float h) {
    return Rect(Vec2(p.x + a * POSX, p.y + b * POSY), eng::Size(w * POSX, h * POSY));
}

// The foam bubbles each soap spot shows (first, last, 0-based).
constexpr int kSpotBubbles[Leg_Spa::kSpots][2] = {{0, 2},   {3, 3},   {4, 5},   {6, 8},   {9, 11},
                                                  {12, 13}, {14, 14}, {15, 16}, {17, 21}, {22, 24}};

// One point per long nail, in the order of m_longNails; testLongNails puts the cutter animation
// there.
constexpr float kCutPoints[4][2] = {{230.3f, 139.6f}, {140.5f, 193.6f}, {521.8f, 139.6f}, {610.7f, 191.5f}};

}  // namespace

Rect Leg_Spa::toolReach(int tool, Vec2 p) const {
    switch (tool) {
    case Tool::Soap: return hitRect(p, 0, 50, 15, 15);
    case Tool::Shower:
        return treatment::rinseUnderHead(m_showerMarker->getBoundingBox(), m_showerParticles->getPosition().x);
    case Tool::Cutter: return hitRect(p, -150, 70, 10, 10);
    case Tool::PolishRemover: return hitRect(p, 0, 70, 5, 5);
    case Tool::Tweezer: return hitRect(p, 0, 180, 5, 5);
    case Tool::Towel: return hitRect(p, 0, 100, 50, 50);
    default: return Rect();
    }
}

// ---------------------------------------------------------------- touch began

void Leg_Spa::onTouchesBegan(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    // Icon boxes are in the panel's own space, so the touch goes through world space to be
    // compared with them. The unconverted p is still needed to place the held tool in the scene.
    const Vec2 panelPoint = m_panel->convertToNodeSpace(convertToWorldSpace(p));
    for (int slot = 1; slot <= kTools; ++slot) {
        eng::Sprite* icon = m_icons[size_t(slot)];
        // a hidden icon is never in reach, whatever its opacity
        if (icon->isVisible() && treatment::isPickable(icon) && icon->getBoundingBox().containsPoint(panelPoint)) {
            pickTool(slot, p);
            break;
        }
    }
    // A bath can be grabbed only with an empty hand, and a successful grab ends the handling here,
    // so the same touch does not reach the finish buttons.
    if (m_currentTool == 0 && grabBath(p)) return;
    // The pad is a second way to pick tool 4. It works from the moment all four nails are cut
    // until CheckTool_4_Complete changes its opacity to Locked.
    if (m_currentTool == 0 && m_cottonPad->isVisible() && m_nailCut[0] == 2 &&
        m_cottonPad->getOpacity() == treatment::opacity::Available &&
        m_cottonPad->getBoundingBox().containsPoint(panelPoint)) {
        pickTool(4, p);
    }
    handleFinishButtons(p);
}

void Leg_Spa::pickTool(int slot, Vec2 p) {
    eng::Sprite* icon = m_icons[size_t(slot)];
    m_settingPanel->HideSettingPanel();
    TapSound();
    icon->stopAllActions();
    m_currentTool = slot;
    showBoardWithTheLegs(slot);
    ShowToolPickHint(slot);
    if (slot == 4) m_cottonPad->setVisible(false);
    else icon->setPosition(kParkingPoint);
    eng::Sprite* use = m_use[size_t(slot)];
    use->setPosition(p + Vec2(0, 70 * POSY));
    if (slot == 3) use->setPosition(p + Vec2(-60 * POSX, 70 * POSY));  // where it is held, jaws on its hit area
    if (slot == 2) {
        HideAllHint();
        if (!m_showerSound) {
            m_showerSound = 1;
            m_showerSoundId = audio().playEffect("Shower.mp3", true);
        }
        m_showerParticles->setLocalZOrder(49);
        m_showerParticles->resetSystem();
        m_showerParticles->setPosition(use->getPosition() + Vec2(-40 * POSX, 230 * POSY));
        m_showerMarker->setPosition(m_showerParticles->getPosition() + Vec2(-200 * POSX, -200 * POSY));
    }
}

// ---------------------------------------------------------------- touch moved

void Leg_Spa::onTouchMovedStep(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    if (m_currentTool == 0) {
        dragBath(p);
        return;
    }
    m_settingPanel->HideSettingPanel();
    moveHeldTool(p);
    // Each test is gated by its step; only the step's own tool can be in the hand.
    testSoap(p);
    testBubbles();
    testLongNails(p);
    testPaintedNails(p);
    testSpecks(p);
    testDrops(p);
}

void Leg_Spa::moveHeldTool(Vec2 p) {
    eng::Sprite* use = m_use[size_t(m_currentTool)];
    use->setPosition(p + Vec2(0, 70 * POSY));
    if (m_currentTool == 2) {
        m_showerParticles->setPosition(use->getPosition() + Vec2(-40 * POSX, 230 * POSY));
        m_showerMarker->setPosition(m_showerParticles->getPosition() + Vec2(-50 * POSX, -50 * POSY));
    } else if (m_currentTool == 3) {
        use->setPosition(p + Vec2(-60 * POSX, 70 * POSY));
    }
}

// ---------------------------------------------------------------- touch ended

void Leg_Spa::onTouchesEnded(const eng::TouchSet& touches) {
    storeTouch(touches);
    if (m_currentTool != 0) ToolMove();
    else putBathBack();
}

// Common way back to an empty hand, called on a lift, at the end of a cut, after a plucked speck
// and when the rinse or the drying is complete. It silences and parks everything a tool may have
// brought out, whichever tool it was, and clears m_currentTool last because the steps before still
// need it.
void Leg_Spa::ToolMove() {
    for (HintAnimation* hand : m_hints) hand->hide_hint_fade();
    m_showerSound = 0;
    if (m_currentTool == 2) {
        audio().stopAllEffects();
        if (m_showerSoundId) audio().stopEffect(m_showerSoundId);
    }
    m_towelSound = 0;
    if (m_towelSoundId) audio().stopEffect(m_towelSoundId);
    // Cancels the pending call from testDrops, since the towel flag has just been cleared here.
    unschedule("reset_sound");
    HideAllHint();

    m_showerParticles->setLocalZOrder(-49);
    m_showerParticles->setPosition(kParkingPoint);
    m_showerMarker->setPosition(kParkingPoint);
    m_showerParticles->stopSystem();

    m_settingPanel->ShowSettingPanel();
    if (m_currentTool == 4) m_cottonPad->setVisible(true);

    // The range check keeps a call with an empty hand away from entry 0, whose icon is null.
    if (m_currentTool >= 1 && m_currentTool <= kTools) {
        m_icons[size_t(m_currentTool)]->setPosition(m_slot[size_t(m_currentTool)]);
        m_use[size_t(m_currentTool)]->setPosition(kParkingPoint);
    }
    m_cutterAction->setPosition(kParkingPoint);
    m_cutterAction->setRotation(0);
    m_currentTool = 0;
}

// ---------------------------------------------------------------- soap

bool Leg_Spa::testSoap(Vec2 p) {
    if (m_soapCount > 9) return false;
    const Rect r = toolReach(1, p);
    for (int k = 0; k < kSpots; ++k) {
        if (m_spotFlags[size_t(k)] || !reaches(r, m_soapSpots[size_t(k)]->getBoundingBox())) continue;
        audio().playEffect("soap rub.mp3", false);
        HideAllHint();
        m_hints[size_t(k)]->hide_hint_fade();
        m_settingPanel->ShowSettingPanel();
        TouchOff();
        m_spotFlags[size_t(k)] = 1;
        ++m_soapCount;

        const Vec2 at = m_soapSpots[size_t(k)]->getPosition();
        const Vec2 up = at - Vec2(0, 30 * POSY);
        m_use[1]->runAction(
            eng::Sequence::create({eng::MoveTo::create(0.2f, up), eng::MoveTo::create(0.2f, at),
                                   eng::MoveTo::create(0.2f, up), eng::MoveTo::create(0.2f, at),
                                   eng::Place::create(kParkingPoint), eng::CallFunc::create([this] { TouchOn(); })}));
        scheduleOnce([this](float) { Create_Soap_Bubble(); }, 0.4f, "Create_Soap_Bubble");
        m_icons[1]->runAction(eng::Sequence::create(eng::DelayTime::create(0.8f), eng::Place::create(m_slot[1])));
        m_particle->ResetParticle(false, at, 0.8f);
        m_currentTool = 0;
        scheduleOnce([this](float) { Enable_Nexttool(); }, 0.8f, "Enable_Nexttool");
        return true;
    }
    return false;
}

void Leg_Spa::Create_Soap_Bubble() {
    for (int k = 0; k < kSpots; ++k) {
        // Every soaped spot is gone through again, not just the newest. Setting the opacity of
        // foam that already shows to 255 changes nothing.
        if (m_spotFlags[size_t(k)] != 1) continue;
        for (int b = kSpotBubbles[k][0]; b <= kSpotBubbles[k][1]; ++b)
            m_bubbles[size_t(b)]->setOpacity(m_soapCount == 11 ? 0 : 255);
    }
}

void Leg_Spa::Enable_Nexttool() {
    // Called after each rub, but only the tenth gets past this line; 11 then shuts it for good.
    if (m_soapCount != 10) return;
    audio().playEffect("SHOWER PLEASE .mp3", false);
    // The rinse uses the same array for its bubbles. Flags left at 1 would make testBubbles skip
    // the first ten.
    for (int k = 0; k < kSpots; ++k) m_spotFlags[size_t(k)] = 0;
    m_soapCount = 11;
    enabletool(2);
    // Opening the shower stops every icon, the soap's way home a frame before it arrives.
    m_icons[1]->setPosition(m_slot[1]);
}

// ---------------------------------------------------------------- shower

bool Leg_Spa::testBubbles() {
    if (m_rinseCount > 25) return false;
    const Rect area = toolReach(2, Vec2());
    for (int i = 0; i < kBubbles; ++i) {
        eng::Sprite* b = m_bubbles[size_t(i)];
        if (m_spotFlags[size_t(i)] || !area.intersectsRect(b->getBoundingBox())) continue;
        // Each hit takes 5 off the opacity. From 255 it takes 22 hits to reach 145, the first
        // value not above 149, and the bubble then vanishes at once. Only the first bubble in
        // reach fades per move event, so foam goes away one bubble after another.
        if (b->getOpacity() != 0) b->setOpacity(uint8_t(b->getOpacity() - 5));
        // a bubble that was never shown counts at once rather than blocking the shower forever
        if (b->getOpacity() <= 149) {
            m_spotFlags[size_t(i)] = 1;
            ++m_rinseCount;
            b->setOpacity(0);
        }
        // ToolMove runs while the shower is still the current tool, so its sound stops and its
        // icon goes home before the cutter is enabled. Moving on to 26 closes this test and opens
        // testLongNails.
        if (m_rinseCount == 25) {
            m_particle->ResetParticle(false, P(199, 590), 0);
            m_particle->ResetParticle(false, P(562, 566), 0);
            ToolMove();
            audio().playEffect("CUT THE NAILS .mp3", false);
            m_rinseCount = 26;
            enabletool(3);
        }
        // Each hit starts at most one fade: the first hit on any bubble clears the left foot's
        // dirt and the second the right's.
        for (int side = 0; side < 2; ++side) {
            if (m_dirtFaded[size_t(side)]) continue;
            (side == 0 ? m_dirtLeft : m_dirtRight)->runAction(eng::FadeOut::create(0.4f));
            m_dirtFaded[size_t(side)] = 1;
            break;
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- nail cutter

bool Leg_Spa::testLongNails(Vec2 p) {
    if (m_rinseCount != 26) return false;
    const Rect r = toolReach(3, p);
    for (int k = 0; k < 4; ++k) {
        if (m_nailCut[size_t(k)] || !reaches(r, m_longNails[size_t(k)]->getBoundingBox())) continue;
        m_hints[size_t(k)]->hide_hint_fade();
        m_nailCut[size_t(k)] = 1;
        TouchOff();
        m_use[3]->setPosition(kParkingPoint);
        m_longNails[size_t(k)]->runAction(eng::FadeOut::create(0.2f));
        m_cutterAction->setPosition(P(kCutPoints[k][0], kCutPoints[k][1]));
        NailCutterAnimation();
        return true;
    }
    return false;
}

void Leg_Spa::NailCutterAnimation() {
    HideAllHint();
    eng::Animation* clip = eng::Animation::create();
    clip->addSpriteFrameWithFile("ph4_nailcutteruse1.png");
    clip->addSpriteFrameWithFile("ph4_nailcutteruse2.png");
    clip->setDelayPerUnit(0.2f);
    // The two frames of 0.2 s played twice give 0.8 s of cutting. The order afterwards matters:
    // ToolMove puts the cutter icon back in its slot before NExt_Panel_Come may send that icon
    // away.
    m_cutterAction->runAction(eng::Sequence::create(
        eng::Spawn::create(SoundAction::create("nail cutter.mp3", 0.31f), eng::RotateTo::create(0.2f, 2),
                           eng::RotateTo::create(0.5f, 5), eng::Repeat::create(eng::Animate::create(clip), 2)),
        eng::CallFunc::create([this] { ToolMove(); }), eng::CallFunc::create([this] { TouchOn(); }),
        eng::CallFunc::create([this] { NExt_Panel_Come(); })));
}

// Runs after every cut and goes on only when all four flags are exactly 1. Setting the first to 2
// opens the paint step and also makes a repeated call return early.
void Leg_Spa::NExt_Panel_Come() {
    for (int flag : m_nailCut)
        if (flag != 1) return;
    audio().playEffect("REMOVE THE NAIL PAINT .mp3", false);
    m_nailCut[0] = 2;
    enabletool(4);
    for (int slot = 1; slot <= 3; ++slot) {
        EntryEffects::EntryAction(m_icons[size_t(slot)], 0.2f, 0.1f, ExitToLeft);
        // onTouchesBegan skips hidden icons, so the first three tools can no longer be picked.
        m_icons[size_t(slot)]->setVisible(false);
    }
    for (int slot = 4; slot <= 5; ++slot) {
        m_icons[size_t(slot)]->setVisible(true);
        EntryEffects::EntryAction(m_icons[size_t(slot)], 0.2f, slot == 4 ? 0.2f : 0.3f, EnterFromBottom);
    }
    m_cottonPad->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::Show::create()));
}

// ---------------------------------------------------------------- nail-paint remover

bool Leg_Spa::testPaintedNails(Vec2 p) {
    if (m_nailCut[0] != 2) return false;
    const Rect r = toolReach(4, p);
    for (int k = 0; k < 3; ++k) {
        if (!m_rightPaint[size_t(k)] && reaches(r, m_rightNails[size_t(k)]->getBoundingBox())) {
            m_rightPaint[size_t(k)] = 1;
            wipeNail(m_rightNails[size_t(k)], k, true);
            return true;
        }
        if (!m_leftPaint[size_t(k)] && reaches(r, m_leftNails[size_t(k)]->getBoundingBox())) {
            m_leftPaint[size_t(k)] = 1;
            wipeNail(m_leftNails[size_t(k)], 3 + k, false);
            return true;
        }
    }
    return false;
}

// Rubs the pad over the nail for 0.8 s while the paint fades in 0.5 s, then turns touches on and
// checks for the end of the step. The hand is emptied at once, so a lift does not cut the rub
// short. Icon 4 never left its slot, so only the pad has to be shown again.
void Leg_Spa::wipeNail(eng::Sprite* nail, int hand, bool right) {
    m_hints[size_t(hand)]->hide_hint_fade();
    audio().playEffect("cotton rub.mp3", false);
    HideAllHint();
    TouchOff();
    if (right) m_settingPanel->ShowSettingPanel();
    const Vec2 at = nail->getPosition();
    const Vec2 up = at - Vec2(0, 20 * POSY);
    m_use[4]->runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.2f, up), eng::MoveTo::create(0.2f, at), eng::MoveTo::create(0.2f, up),
         eng::MoveTo::create(0.2f, at), eng::Place::create(kParkingPoint), eng::CallFunc::create([this] { TouchOn(); }),
         eng::CallFunc::create([this] { CheckTool_4_Complete(); })}));
    m_particle->ResetParticle(false, at, 0.8f);
    m_cottonPad->runAction(eng::Sequence::create(eng::DelayTime::create(0.8f), eng::Show::create()));
    nail->runAction(eng::FadeOut::create(0.5f));
    m_currentTool = 0;
}

void Leg_Spa::CheckTool_4_Complete() {
    // The left side is compared with 0 because its first entry may already be 2. The next check
    // then stops a second hand-over to the tweezer.
    for (int k = 0; k < 3; ++k)
        if (m_leftPaint[size_t(k)] == 0 || m_rightPaint[size_t(k)] != 1) return;
    if (m_leftPaint[0] == 2) return;
    m_cottonPad->setOpacity(treatment::opacity::Locked);
    audio().playEffect("USE THE TWEEZER .mp3", false);
    m_leftPaint[0] = 2;
    enabletool(5);
}

// ---------------------------------------------------------------- tweezer

bool Leg_Spa::testSpecks(Vec2 p) {
    if (m_leftPaint[0] != 2) return false;
    const Rect r = toolReach(5, p);
    for (int k = 0; k < 4; ++k) {
        if (m_speck[size_t(k)] || !reaches(r, m_specks[size_t(k)]->getBoundingBox())) continue;
        TouchOff();
        m_speck[size_t(k)] = 1;
        m_hints[size_t(k)]->hide_hint_fade();
        audio().playEffect("plucker Use.mp3", false);
        m_specks[size_t(k)]->runAction(
            eng::Sequence::create(eng::JumpBy::create(0.2f, Vec2(0, 0), 20 * POSY, 1), eng::FadeOut::create(0)));
        scheduleOnce([this](float) { ToolMove(); }, 0.3f, "ToolMove");
        touchOnAfter(0.5f);
        if (m_speck[0] == 1 && m_speck[1] == 1 && m_speck[2] == 1 && m_speck[3] == 1) finishTweezer();
        return true;
    }
    return false;
}

// Clears the panel of tools 1 to 5 and brings in the fish bath. The next step is a drag with an
// empty hand, so it starts from grabBath rather than from an icon.
void Leg_Spa::finishTweezer() {
    audio().playEffect("WOW I FEELING SO GOOD .mp3", false);
    HideAllHint();
    m_speck[0] = 2;
    for (int slot = 1; slot <= 5; ++slot) {
        EntryEffects::EntryAction(m_icons[size_t(slot)], 0.2f, 0.1f, ExitToLeft);
        m_icons[size_t(slot)]->setVisible(false);
    }
    m_cottonPad->setVisible(false);
    m_panelSprite->setVisible(false);
    m_fishIcon->setVisible(true);
    EntryEffects::EntryAction(m_fishIcon, 0.2f, 0.1f, EnterFromTop);
    m_hints[0]->OneWayHintAnimation(0.1f, 565, 884, 385, 550, -1, 1);
    announceToolAvailable(7);
}

// ---------------------------------------------------------------- towel

bool Leg_Spa::testDrops(Vec2 p) {
    const Rect r = toolReach(6, p);
    for (int m = 0; m < kDrops; ++m) {
        if (!m_drops[size_t(m)]->isVisible() || m_dropFlags[size_t(m)]) continue;
        // a drop's marker lies away from the drop as drawn: wiping either dries it
        if (!reaches(r, m_dropMarkers[size_t(m)]->getBoundingBox()) &&
            !reaches(r, m_drops[size_t(m)]->getBoundingBox()))
            continue;
        if (!m_towelSound) {
            m_towelSound = 1;
            m_towelSoundId = audio().playEffect("towel RUB.mp3", false);
            scheduleOnce([this](float) { reset_sound(); }, 0.7f, "reset_sound");
        }
        m_dropFlags[size_t(m)] = 1;
        ++m_towelCount;
        m_drops[size_t(m)]->setVisible(false);
        if (m_towelCount == kDrops) {
            m_icons[6]->setOpacity(treatment::opacity::Locked);
            ToolMove();
            m_particle->ResetParticle(false, P(199, 590), 0);
            if (ParticleSetup* second = ParticleSetup::create()) {
                addChild(second, 100);
                second->ResetParticle(false, P(562, 566), 0);
            }
            scheduleOnce([this](float) { view_complete(); }, 0.3f, "view_complete");
        }
        return true;
    }
    return false;
}
