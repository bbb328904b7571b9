// Face scene: touch handling, the face wash, the shower, the towel and the three removers.
#include <algorithm>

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
#include "treatments/face/Face_Spa.h"

using eng::Rect;
using eng::Vec2;
using treatment::audio;
using treatment::box;
using treatment::kParkingPoint;
using treatment::P;

namespace {

bool oneIn11() { return eng::random::lrand48() % 11 == 0; }

struct FoamGroup {
    int dustSpot;  // 0-based dust spot
    int anchor;    // 0-based bubble whose box decides the hit
    // Both ends are included and the count starts at 0, so {3, 6, 6, 14, 3} foams bubbles 6 to 14,
    // nine in all.
    int first, last;
    int hand;
};
// Row 0 is a filler, because groups are numbered 1 to 4 like m_dustWashed. The rows together cover
// bubbles 0 to 18 without gap or overlap, and rinseBubble relies on that total of 19.
constexpr FoamGroup kGroups[5] = {{}, {1, 0, 0, 3, 1}, {0, 4, 4, 5, 0}, {3, 6, 6, 14, 3}, {2, 15, 15, 18, 2}};

}  // namespace

// ---------------------------------------------------------------- touch began

void Face_Spa::onTouchesBegan(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    // Stage 5 is the pause between the last mark and Pimple_Remove_Automatic, which moves it to 6.
    if (ispaintpopupopen || m_markStage == 5) return;
    // A dab on the skin must be rubbed in before another tool can be picked; spreadDab clears the
    // flag.
    if (m_dabWaiting) return;

    // 1. the nose strip is pulled off with a tap
    if (m_noseStage == 3) {
        // While the strip is on, a tap elsewhere does nothing. A tap on it moves m_noseStage to 4,
        // so the same touch goes on to the tool checks below.
        if (!pullNoseStrip(p)) return;
    }
    // 2. picking a tool
    if (m_noseStage != 3) {
        for (int t = 1; t <= kTools; ++t) {
            eng::Sprite* icon = m_icons[size_t(t)];
            if (iconReach(t).containsPoint(p) && treatment::isPickable(icon)) {
                pickTool(t, p);
                break;
            }
        }
        // 3. the shower, by its handle or by its head as drawn
        const bool onShower = m_showerHandle->getBoundingBox().containsPoint(p) || showerHeadArea().containsPoint(p);
        if (onShower && m_showerOnScreen && !m_showerHeld) takeShower();
        // 4. Done and Paint
        handleFinishButtons(p);
    }
}

Rect Face_Spa::iconReach(int tool) const {
    // An icon is hit where the point 82.28 units above the finger meets its box; the panel sits
    // 126.28 below the scene, so that area lies 44 units above the icon as drawn. The drawn icon
    // reacts too: the area runs from the drawn icon's foot to the top of the higher box.
    const Rect box = m_icons[size_t(tool)]->getBoundingBox();
    const float bottom = box.getMinY() - kPanelDrop, top = box.getMaxY() - 82.28f;
    // With a box from y 100 to 200 and a drop of 126.28 the area starts at -26.28 and ends at
    // 117.72, 144 units high.
    return Rect(box.getMinX(), bottom, box.size.width, std::max(top, box.getMaxY() - kPanelDrop) - bottom);
}

Rect Face_Spa::showerHeadArea() const {
    // "ph3_Shower_Use.png" draws its head about (214, 1450) of the picture (y up); the handle
    // area of the scene lies at the hose's far end.
    static const Rect kHeadInPicture(214 - 70, 1450 - 60, 140, 120);
    // Going through the sprite's own transform keeps the area on the head both when parked with
    // its tilt and when held straight.
    return m_showerHead->getNodeToParentTransform().applyToRect(kHeadInPicture);
}

Rect Face_Spa::toolReach(int tool, Vec2 p) const {
    switch (tool) {
    case Tool::Shower:
    case Tool::FaceWash: return m_sprayBox->getBoundingBox();  // the shower's water, the face wash's spray
    case Tool::Towel: return box(p + Vec2(0, 100 * POSY), 5, 5);
    case Tool::PimpleRemover: return box(p + Vec2(0, 150 * POSY), 2, 2);
    case Tool::MarkRemover: return box(p + Vec2(0, 130 * POSY), 5, 5);
    case Tool::DarkCircleRemover: return box(p + Vec2(0, 150 * POSY), 5, 5);
    case Tool::NoseStrip: return box(p + Vec2(0, 50 * POSY + 44), 10, 10);
    case Tool::GreenMask:
    case Tool::YellowMask: return box(p + Vec2(-120 * POSX, 110 * POSY), 30, 30);
    case Tool::Cream: return box(p + Vec2(-120 * POSX, 70 * POSY), 5, 5);
    case Tool::Perfume: return box(p + Vec2(0, 50 * POSY), 10, 10);
    default: return Rect();
    }
}

bool Face_Spa::pullNoseStrip(Vec2 p) {
    if (!m_noseStripUse->getBoundingBox().containsPoint(p)) return false;
    m_hints[0]->hide_hint_fade();
    m_noseStage = 4;
    m_blackheads->setVisible(false);
    audio().playEffect("Nase Tape.mp3", false);
    EntryEffects::EntryAction(m_noseStripUse, 0.5f, 0.0f, ExitToRight);
    m_particle->ResetParticle(false, P(381, 417), 0);
    sayAfter(0.2f, "APPLY SOME MASK .mp3", 1.62f);
    enabletool(7);
    return true;
}

void Face_Spa::pickTool(int tool, Vec2 p) {
    eng::Sprite* icon = m_icons[size_t(tool)];
    m_settingPanel->HideSettingPanel();
    TapSound();
    icon->stopAllActions();
    m_selectedTool = tool;
    ShowToolHint(tool);
    ShowToolPickHint(tool);
    switch (tool) {
    case Tool::GreenMask:
        Stop_Eyeblink();
        treatment::PaintReveal::showWhatIsLeft(m_faceCanvas);
        m_greenBrush->setPosition(p + Vec2(-60 * POSX, 50 * POSY));
        break;
    case Tool::YellowMask:
        Stop_Eyeblink();
        if (m_yellowPrepared == 0) {
            m_yellowPrepared = 1;
            Visit_Rendertexture();
        }
        treatment::PaintReveal::showWhatIsLeft(m_faceCanvas);
        m_yellowBrush->setPosition(p + Vec2(-60 * POSX, 50 * POSY));
        break;
    case Tool::Cream:
        icon->setPosition(kParkingPoint);
        m_creamTube->setPosition(p + Vec2(-60 * POSX, 30 * POSY));
        break;
    case Tool::Perfume:
        m_perfumeParticles->resetSystem();
        if (m_perfumeLoop == 0) {
            m_perfumeLoop = 1;
            audio().playEffect("spray.mp3", true);
        }
        break;
    default: break;
    }
    icon->setLocalZOrder(50);
}

void Face_Spa::takeShower() {
    m_settingPanel->HideSettingPanel();
    m_showerHead->setRotation(0);  // in the hand it hangs straight again
    Stop_Eyeblink();
    // Stops the slide in, which could still be moving the head when it is taken.
    m_showerHead->stopAllActions();
    m_showerParticles->resetSystem();
    TapSound();
    m_showerHeld = 1;
    if (oneIn11()) audio().playEffect("WASH IT .mp3", false);
    // Picks the hint by what is left to wash. m_rinseCount stands at 22 once the towel step is
    // over, and green has gone on to 35 before yellow can reach 34.
    if (m_rinseCount < 22) ShowToolHint(11);
    else if (m_greenCoverage == 34) ShowToolHint(12);
    else if (m_yellowCoverage == 34) ShowToolHint(13);
}

// ---------------------------------------------------------------- touch moved

void Face_Spa::onTouchMovedStep(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    if (ispaintpopupopen || m_markStage == 5) return;
    DoEyeRotation();
    if (m_selectedTool != 0) {
        m_settingPanel->HideSettingPanel();
        moveHeldTool(p);
        // Only the held tool's targets are live, so at most its own test succeeds.
        if (m_selectedTool == 1) testFoam();
        if (m_selectedTool != 0) testDrops(p);
        if (m_selectedTool != 0) testPimplesAndMarks(p);
        if (m_selectedTool != 0) testDarkCircles(p);
        if (m_selectedTool != 0) testNoseStrip(p);
        if (m_selectedTool != 0) paintMask(firstTouch(touches), p);
        if (m_selectedTool != 0) testPerfume(p);
        if (m_selectedTool != 0) testCreamDabs(p);
    } else if (m_dabWaiting) {
        spreadDab(p);
    } else if (m_showerHeld) {
        showerMove(p);
    }
}

void Face_Spa::moveHeldTool(Vec2 p) {
    eng::Sprite* icon = m_icons[size_t(m_selectedTool)];
    switch (m_selectedTool) {
    case Tool::FaceWash:
        // the bottle is drawn over the spot its spray foams (the spray box)
        icon->setFlippedX(true);
        icon->setPosition(iconPositionFor(p + Vec2(40 * POSX, 180 * POSY)));
        m_sprayBox->setPosition(p + Vec2(50 * POSX, 200 * POSY));
        break;
    case Tool::Towel:
        icon->setPosition(kParkingPoint);
        m_towelUse->setPosition(p + Vec2(0, 70 * POSY));
        break;
    case Tool::NoseStrip: m_noseStripUse->setPosition(p + Vec2(0, 70 * POSY + 44)); break;
    case Tool::GreenMask: m_greenBrush->setPosition(p + Vec2(-60 * POSX, 50 * POSY)); break;
    case Tool::YellowMask: m_yellowBrush->setPosition(p + Vec2(-60 * POSX, 50 * POSY)); break;
    case Tool::Cream: m_creamTube->setPosition(p + Vec2(-60 * POSX, 30 * POSY)); break;
    // the pimple and dark-circle removers work 150 above the finger: their tips are drawn there
    case Tool::PimpleRemover:
    case Tool::DarkCircleRemover: icon->setPosition(iconPositionFor(p + Vec2(0, 100 * POSY))); break;
    default: icon->setPosition(iconPositionFor(p + Vec2(0, 70 * POSY))); break;
    }
}

// ---------------------------------------------------------------- touch ended

void Face_Spa::onTouchesEnded(const eng::TouchSet& touches) {
    storeTouch(touches);
    if (ispaintpopupopen || m_markStage == 5) return;
    StopEyeRotation();
    // If the shower finished its job during the move, m_showerHeld is already 0 and it is left to
    // slide out.
    if (m_selectedTool == 0 && m_showerHeld) {
        HideAllHint();
        m_showerPlaying = 0;
        unschedule("reset_sound");
        if (m_showerSoundId) audio().stopEffect(m_showerSoundId);
        m_sprayBox->setPosition(kParkingPoint);
        m_settingPanel->ShowSettingPanel();
        enabletool(0);
        m_showerParticles->stopSystem();
        m_showerHead->setPosition(P(650, 46));
        m_showerHead->setRotation(kParkedShowerTilt);
        m_showerHeld = 0;
    }
    // A test that cleared m_selectedTool has dealt with its icon itself, so this part is for a
    // tool that is still held when the finger lifts.
    if (m_selectedTool != 0) {
        const int tool = m_selectedTool;
        eng::Sprite* icon = m_icons[size_t(tool)];
        m_settingPanel->ShowSettingPanel();
        HideAllHint();
        for (HintAnimation* hand : m_hints) hand->hide_hint_fade();
        if (tool == 1) icon->setFlippedX(false);
        m_maskPlaying = 0;
        m_towelPlaying = 0;
        unschedule("reset_sound");
        for (uint32_t id : {m_maskSoundId, m_darkSpotSoundId, m_towelSoundId})
            if (id) audio().stopEffect(id);
        parkUseSprites();
        // Perfume let go before use: silence the loop and clear m_perfumeLoop so that the next
        // pick starts it again.
        if (m_perfumeStage == 6) {
            m_perfumeLoop = 0;
            audio().stopAllEffects();
            m_perfumeParticles->stopSystem();
        }
        enabletool(tool);
        icon->setPosition(m_iconHome[size_t(tool)]);
        icon->setLocalZOrder(3);
        m_selectedTool = 0;
    }
}

void Face_Spa::parkUseSprites() {
    m_sprayBox->setPosition(kParkingPoint);
    for (eng::Sprite* s : {m_towelUse, m_greenBrush, m_noseStripUse, m_yellowBrush, m_creamTube})
        s->setPosition(kParkingPoint);
}

void Face_Spa::ToolMoveAtoriginalPlace(float delay) {
    HideAllHint();
    m_settingPanel->ShowSettingPanel();
    if (m_selectedTool >= 1 && m_selectedTool <= kTools) {
        eng::Sprite* icon = m_icons[size_t(m_selectedTool)];
        icon->runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                              eng::Place::create(m_iconHome[size_t(m_selectedTool)])));
        icon->setLocalZOrder(3);
    }
    m_selectedTool = 0;
    TouchOff();
    touchOnAfter(delay + 0.15f);
}

// ---------------------------------------------------------------- step 1: face wash

void Face_Spa::testFoam() {
    for (int g = 1; g <= 4; ++g) {
        const FoamGroup& group = kGroups[g];
        if (m_dustWashed[size_t(g)]) continue;
        if (!reaches(toolReach(1, Vec2()), m_bubbles[size_t(group.anchor)]->getBoundingBox())) continue;
        Stop_Eyeblink();
        m_hints[size_t(group.hand)]->hide_hint_fade();
        TouchOff();
        m_foamStage = g;
        m_dustWashed[size_t(g)] = 1;

        eng::Sprite* spot = m_dust[size_t(group.dustSpot)];
        const Vec2 at = iconPositionFor(spot->getPosition());
        const Vec2 up = at - Vec2(0, 30 * POSY);
        m_icons[1]->runAction(eng::Sequence::create({eng::MoveTo::create(0.2f, up), eng::MoveTo::create(0.2f, at),
                                                     eng::MoveTo::create(0.2f, up), eng::MoveTo::create(0.2f, at),
                                                     eng::MoveTo::create(0.2f, m_iconHome[1])}));
        // Touches return when the icon is home. The layer keeps that timer, not the icon: the
        // shower's arrival stops every icon's actions at the same moment.
        touchOnAfter(1.0f);
        for (int b = group.first; b <= group.last; ++b) {
            m_bubbles[size_t(b)]->runAction(eng::FadeIn::create(0.3f));
            m_bubbles[size_t(b)]->runAction(eng::FadeIn::create(1.0f));
        }
        spot->runAction(eng::Sequence::create(eng::DelayTime::create(0.6f), eng::Hide::create()));
        m_particle->ResetParticle(false, spot->getPosition(), 0.6f);
        Bubble_COmplete();
        // One spot a spray: the bottle's dip over it is its own, and a second one run at the
        // same time would carry the bottle away from its slot.
        return;
    }
}

void Face_Spa::Bubble_COmplete() {
    HideAllHint();
    m_settingPanel->ShowSettingPanel();
    runAction(SoundAction::create("Fash Wash spray.mp3", 0.6f));
    m_selectedTool = 0;
    // Runs after each group, but only the fourth one passes here. The 21 below is the stage that
    // rinseBubble asks for, so foam cannot be rinsed before all groups are done.
    if (m_dustWashed[1] && m_dustWashed[2] && m_dustWashed[3] && m_dustWashed[4]) {
        for (eng::Sprite* b : m_bubbles) b->setVisible(true);
        m_foamStage = 21;
        m_icons[1]->setOpacity(treatment::opacity::Locked);
        scheduleOnce([this](float) { ShowerEntry(); }, 1.0f, "ShowerEntry");
        m_sprayBox->setPosition(kParkingPoint);
    }
}

// ---------------------------------------------------------------- the shower

void Face_Spa::ShowerEntry() {
    m_showerOnScreen = 1;
    enabletool(0);
    // Opening the shower stops every icon, the face wash's way home a frame before it arrives.
    m_icons[1]->setPosition(m_iconHome[1]);
    m_showerHead->setPosition(P(650, 46));
    m_showerHead->setRotation(kParkedShowerTilt);
    EntryEffects::EntryAction(m_showerHead, 0.3f, 0.0f, EnterFromRight);
}

void Face_Spa::ShowerExit() {
    m_showerPlaying = 0;
    unschedule("reset_sound");
    if (m_showerSoundId) audio().stopEffect(m_showerSoundId);
    HideAllHint();
    m_settingPanel->ShowSettingPanel();
    // onTouchesBegan takes the shower only while this is set, so it cannot be caught while sliding
    // out.
    m_showerOnScreen = 0;
    EntryEffects::EntryAction(m_showerHead, 0.3f, ExitToRight);
}

void Face_Spa::showerMove(Vec2 p) {
    m_settingPanel->HideSettingPanel();
    m_showerHead->setPosition(p);
    m_sprayBox->setPosition(m_showerHead->getPosition() + Vec2(-200 * POSX, 150 * POSY));
    if (!m_showerPlaying) {
        m_showerPlaying = 1;
        m_showerSoundId = audio().playEffect("Shower.mp3", false);
        scheduleOnce([this](float) { reset_sound(); }, 2.55f, "reset_sound");
    }
    for (int i = 0; i < kBubbles; ++i) {
        // True means a bubble has just gone, and the event ends there. Bubbles that only fade
        // return false, so one move can thin several at once.
        if (rinseBubble(i)) return;
        rinseMarkers();
    }
}

bool Face_Spa::rinseBubble(int i) {
    eng::Sprite* b = m_bubbles[size_t(i)];
    if (!toolReach(0, Vec2()).intersectsRect(b->getBoundingBox())) return false;
    if (!b->isVisible() || m_foamStage != 21 || m_rinseCount >= 22 || b->getOpacity() == 0) return false;
    b->setOpacity(uint8_t(b->getOpacity() - 5));
    // Steps of 5 bring a full bubble from 255 to 15 in 48 moves, and the 49th leaves 10 and
    // removes it.
    if (b->getOpacity() >= 15) return false;
    ++m_rinseCount;
    b->setVisible(false);
    b->setOpacity(0);
    // 19 is the number of bubbles in kGroups. The 21 set below marks a face that is rinsed but
    // still wet, until testDrops sets 22.
    if (m_rinseCount < 19) return true;
    // the last bubble: the face is rinsed and drops run down it
    for (eng::Sprite* d : m_drops) d->setVisible(true);
    m_sprayBox->setPosition(kParkingPoint);
    m_particle->ResetParticle(false, P(385, 448), 0);
    m_showerHeld = 0;
    m_rinseCount = 21;
    m_showerParticles->stopSystem();
    ShowerExit();
    sayAfter(0.2f, "WIPE IT .mp3", 1.09f);
    enabletool(2);
    return true;
}

// ---------------------------------------------------------------- step 2: towel

void Face_Spa::testDrops(Vec2 p) {
    const Rect tip = toolReach(2, p);
    for (int i = 0; i < kDrops; ++i) {
        eng::Sprite* d = m_drops[size_t(i)];
        if (!reaches(tip, d->getBoundingBox()) || !d->isVisible() || m_dropWiped[size_t(i)] || m_wipeCount >= 16)
            continue;
        if (!m_towelPlaying) {
            m_towelPlaying = 1;
            m_towelSoundId = audio().playEffect("towel RUB.mp3", false);
            scheduleOnce([this](float) { reset_sound(); }, 0.7f, "reset_sound");
        }
        m_dropWiped[size_t(i)] = 1;
        ++m_wipeCount;
        d->setVisible(false);
        if (m_wipeCount == 16) {
            m_dropWiped.fill(0);
            m_towelPlaying = 0;
            unschedule("reset_sound");
            if (m_towelSoundId) audio().stopEffect(m_towelSoundId);
            m_towelUse->setPosition(kParkingPoint);
            m_rinseCount = 22;
            m_wipeCount = 17;
            m_particle->ResetParticle(false, P(380, 590), 0.2f);
            enabletool(3);
            sayAfter(0.2f, "REMOVE THE PIMPLES .mp3", 1.67f);
            ToolMoveAtoriginalPlace(0.2f);
        }
        return;  // one drop per event
    }
}

// ---------------------------------------------------------------- steps 3 and 4: pimples, marks

void Face_Spa::testPimplesAndMarks(Vec2 p) {
    const Rect pimpleTip = toolReach(3, p);
    const Rect markTip = toolReach(4, p);
    for (int k = 0; k < 4; ++k) {
        eng::Sprite* pimple = m_pimples[size_t(k)];
        if (reaches(pimpleTip, pimple->getBoundingBox()) && pimple->isVisible() && m_wipeCount == 17) {
            m_hints[size_t(k)]->hide_hint_fade();
            audio().playEffect("pimple remove.mp3", false);
            ++m_pimplesRemoved;
            eng::ParticleSystem* burst =
                createparticle(this, "pimpleRemoverPartical.plist", pimple->getPositionX(), pimple->getPositionY(), 99);
            burst->setScale(POSX, POSY);
            pimple->setVisible(false);
            m_marks[size_t(k)]->setPosition(pimple->getPosition());
            m_particle->ResetParticle(false, pimple->getPosition(), 0.2f);
            if (m_pimplesRemoved == 4) {
                m_pimplesRemoved = 5;
                enabletool(4);
                ToolMoveAtoriginalPlace(0.1f);
                sayAfter(0.1f, "REMOVE THE MARKS .mp3", 1.49f);
            }
            return;
        }
        eng::Sprite* mark = m_marks[size_t(k)];
        if (reaches(markTip, mark->getBoundingBox()) && mark->isVisible() && m_pimplesRemoved == 5 && m_markStage < 4) {
            HideAllHint();
            audio().playEffect("dark circle Remove.mp3", false);
            TouchOff();
            m_settingPanel->ShowSettingPanel();
            m_hints[size_t(k)]->hide_hint_fade();
            ++m_markStage;
            eng::Sprite* icon = m_icons[4];
            icon->stopAllActions();
            const Vec2 at = iconPositionFor(mark->getPosition());
            const Vec2 a = at - Vec2(20 * POSX, 65 * POSY), b = at - Vec2(0, 65 * POSY);
            icon->runAction(eng::Sequence::create(
                {eng::Repeat::create(eng::Sequence::create(eng::MoveTo::create(0.2f, a), eng::MoveTo::create(0.2f, b)),
                                     3),
                 eng::Place::create(m_iconHome[4])}));
            touchOnAfter(1.2f);
            mark->runAction(eng::Sequence::create(eng::DelayTime::create(0.6f), eng::Hide::create()));
            mark->runAction(eng::FadeOut::create(0.6f));
            m_particle->ResetParticle(false, mark->getPosition(), 0.6f);
            m_selectedTool = 0;
            if (m_markStage == 4) {
                TouchOff();
                HideAllHint();
                m_markStage = 5;  // every touch waits until the dark-circle remover opens
                scheduleOnce([this](float) { Pimple_Remove_Automatic(); }, 1.5f, "Pimple_Remove_Automatic");
                sayAfter(0.6f, "REMOVE THE DARK CIRCLES.mp3", 2.19f);
            }
            return;
        }
    }
}

void Face_Spa::Pimple_Remove_Automatic() {
    TouchOff();
    touchOnAfter(2.0f);
    m_markStage = 6;
    enabletool(5);
}

// ---------------------------------------------------------------- step 5: dark circles

void Face_Spa::testDarkCircles(Vec2 p) {
    if (m_markStage != 6) return;
    const Rect tip = toolReach(5, p);
    if (m_darkLeft->isVisible() && m_noseStage == 0 && reaches(tip, m_darkLeft->getBoundingBox())) {
        removeDarkCircle(true);
    } else if (m_darkRight->isVisible() && m_rightDarkCircle == 0 && reaches(tip, m_darkRight->getBoundingBox())) {
        removeDarkCircle(false);
    }
}

void Face_Spa::removeDarkCircle(bool left) {
    eng::Sprite* circle = left ? m_darkLeft : m_darkRight;
    HideAllHint();
    if (left) m_noseStage = 1;
    else m_rightDarkCircle = 1;
    TouchOff();
    m_hints[left ? 0 : 1]->hide_hint_fade();
    m_darkSpotSoundId = audio().playEffect("Dark Spot Remove.mp3", false);
    const Vec2 a = iconPositionFor(left ? P(338, 333) : P(430, 323)) + Vec2(0, 70);
    const Vec2 b = iconPositionFor(left ? P(231, 346) : P(536, 352)) + Vec2(0, 70);
    m_icons[5]->runAction(eng::Sequence::create(
        {eng::Repeat::create(eng::Sequence::create(eng::MoveTo::create(0.2f, a), eng::MoveTo::create(0.2f, b)), 3),
         eng::Place::create(m_iconHome[5])}));
    touchOnAfter(1.2f);
    circle->runAction(eng::Sequence::create(eng::DelayTime::create(0.6f), eng::Hide::create()));
    circle->runAction(eng::FadeOut::create(0.6f));
    m_particle->ResetParticle(false, circle->getPosition(), 0.6f);
    // Runs for whichever circle comes second, as the first leaves the other flag at 0.
    if (m_noseStage == 1 && m_rightDarkCircle == 1)
        scheduleOnce([this](float) { NextPanelItemCome(); }, 0.8f, "NextPanelItemCome");
}
