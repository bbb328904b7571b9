// Legs scene: building the scene and the timed steps between the tools.
#include "treatments/legs/Phase_1_legView.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "app/ScreenFactory.h"
#include "app/TimelineActions.h"
#include "app/Toolkit.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "pieces/SettingPanel.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/common/Units.h"

using eng::Vec2;
using treatment::avgScale;
using treatment::kParkingPoint;
using treatment::P;
using treatment::withNumber;
namespace op = treatment::opacity;

namespace {

// Each row of the tray stands evenly spaced across the screen, every icon wholly on it.
constexpr float kSlots[Phase_1_legView::kTools + 1][2] = {{0, 0},   {96, 133}, {288, 107}, {480, 160}, {672, 107},
                                                          {96, 89}, {288, 88}, {480, 94},  {672, 93}};
constexpr float kFoamTable[Phase_1_legView::kFoam][2] = {{395, 615}, {440, 567}, {319, 407}, {405, 504}, {368, 539},
                                                         {349, 505}, {345, 413}, {297, 353}, {473, 468}, {451, 483},
                                                         {510, 353}, {549, 308}, {527, 300}, {388, 467}, {274, 301},
                                                         {514, 508}, {535, 406}, {381, 609}, {528, 469}};
constexpr float kDropTable[Phase_1_legView::kDrops][2] = {{349, 535}, {447, 570}, {507, 498}, {365, 419}, {397, 481},
                                                          {293, 333}, {529, 393}, {480, 453}, {318, 283}, {343, 369},
                                                          {266, 275}, {330, 474}, {380, 595}, {486, 573}, {462, 512},
                                                          {550, 415}, {534, 274}, {506, 333}, {566, 337}};
constexpr float kWaxTable[4][2] = {{497, 345}, {449, 549}, {315, 474}, {257, 324}};
constexpr float kSoapWounds[4][2] = {{541, 398}, {479, 608}, {290, 300}, {367, 541}};
constexpr float kIngrown[5][2] = {{571, 266}, {491, 383}, {526, 521}, {385, 512}, {303, 398}};
constexpr float kHairs[12][2] = {{543, 285}, {503, 370}, {536, 415}, {478, 475}, {523, 518}, {458, 554},
                                 {352, 373}, {294, 291}, {317, 396}, {399, 453}, {353, 493}, {371, 568}};
constexpr float kGrazes[3][2] = {{509, 577}, {528, 314}, {344, 447}};
constexpr float kCuts[7][2] = {{303, 273}, {362, 400}, {361, 570}, {461, 604}, {456, 503}, {551, 456}, {559, 266}};
constexpr float kSpots[4][2] = {{528, 345}, {481, 515}, {355, 467}, {298, 320}};
// Check points of the mask, on a 50-unit grid over the painted part of the leg.
constexpr float kCheckTable[Phase_1_legView::kChecks][2] = {
    {288, 204}, {338, 204}, {388, 204}, {438, 204}, {488, 204}, {538, 204}, {238, 254}, {288, 254}, {338, 254},
    {388, 254}, {438, 254}, {488, 254}, {538, 254}, {288, 304}, {338, 304}, {388, 304}, {438, 304}, {488, 304},
    {538, 304}, {588, 304}, {288, 354}, {338, 354}, {388, 354}, {438, 354}, {488, 354}, {538, 354}, {588, 354},
    {338, 404}, {388, 404}, {438, 404}, {488, 404}, {538, 404}, {588, 404}, {638, 404}, {338, 454}, {388, 454},
    {438, 454}, {488, 454}, {538, 454}, {588, 454}, {638, 454}, {688, 454}, {388, 504}, {438, 504}, {488, 504},
    {538, 504}, {588, 504}, {638, 504}, {688, 504}, {388, 554}, {438, 554}, {488, 554}, {538, 554}, {588, 554},
    {638, 554}, {688, 554}, {388, 604}, {438, 604}, {488, 604}, {538, 604}, {588, 604}, {638, 604}, {688, 604},
    {388, 654}, {438, 654}, {488, 654}, {538, 654}, {588, 654}, {638, 654}, {688, 654}, {438, 704}, {488, 704},
    {538, 704}};

}  // namespace

Phase_1_legView::Phase_1_legView() : TreatmentFamilyB(treatment::kLegsScene) {}

eng::Scene* Phase_1_legView::scene() { return sceneWithLayer<Phase_1_legView>("Phase_1_legView"); }

Phase_1_legView* Phase_1_legView::create() { return initAutoreleased(new (std::nothrow) Phase_1_legView()); }

// pickTool runs a one-second action on the background that moves nothing; while it runs, no other
// icon can be picked. A missing background counts as not busy.
bool Phase_1_legView::busy() const { return m_background && m_background->getNumberOfRunningActions() > 0; }

bool Phase_1_legView::init() {
    if (!initTreatment()) return false;
    sendScreenView();

    // Back key now and again after 3 s; touches after 3 s.
    setKeypadEnabled(true);
    scheduleBackKey(3.0f, "start_keyback");
    setTouchEnabled(false);
    scheduleOnce([this](float) { start_touch(); }, 3.0f, "start_touch");

    createSettingPanel(100000, false, true);
    createParticleLayer(100000);
    createHintHands(20);
    playIntroLine();

    createScene();

    // Soap first: announced after 2 s, pulsing.
    m_icons[1]->setOpacity(op::Available);
    m_icons[1]->runAction(
        eng::Sequence::create(eng::DelayTime::create(2.0f), SoundAction::create("APPLY SOAP .mp3", 1.39f)));
    pulseForever(m_icons[1], 1.1f, 1.0f);
    announceToolAvailable(1);

    createDoneAndPaintButtons(66 * POSY + 44, 938 * POSY + m_info.paintButtonLift);

    squeezeWithPanel(m_icons, m_panel, -44);
    m_soapStand->setPositionY(-44);
    for (int k = 1; k <= kTools; ++k) m_icons[size_t(k)]->setPositionY(k == 3 ? -14 : -44);
    return true;
}

void Phase_1_legView::createScene() {
    createBackground(0);
    createHintBoard(123.2f, 1);

    m_content = eng::Layer::create();
    addChild(m_content, 2);
    eng::Layer* L = m_content;

    auto xy = [](eng::Sprite* s) {
        s->setScale(POSX, POSY);
        return s;
    };
    m_leg = xy(createSprite(L, withNumber("ph1_Leg_0%d.png", Selected_character), P(423, 445), 10));
    m_legMask = xy(createSprite(L, "p1_Leg_Mask.png", P(460, 458), 10));
    // The canvas holds a drawing of the bare leg over the mask; the brush wipes it away.
    m_legCanvas = treatment::PaintReveal::createCanvas(L, m_leg, 11);

    m_panel = xy(createSprite(L, "p1_Panel.png", P(384, 97), 25));
    m_soapStand = xy(createSprite(L, "Soap_Stand_Panel.png", P(96, 108), 25));  // under slot 1

    for (int k = 1; k <= kTools; ++k) {
        m_slots[size_t(k)] = P(kSlots[k][0], kSlots[k][1]);
        eng::Sprite* icon = createSprite(L, withNumber("p1_panel_tool_%d.png", k), m_slots[size_t(k)], 25);
        icon->setOpacity(m_info.lockedOpacity);
        if (k >= 5) icon->setScale(0);
        m_icons[size_t(k)] = icon;
        m_use[size_t(k)] = createSprite(this, withNumber("p1_use_tool_%d.png", k), kParkingPoint, 25);
    }
    m_maskBowl = createSprite(m_icons[7], "ph1_Mask__Panel_3.png", m_icons[7]->getContentSize().width / 2,
                              m_icons[7]->getContentSize().height / 2);
    m_maskBowl->setScale(1);

    m_shower = createSprite(L, "p1_shower.png", P(1000, 24), 50);
    m_shower->setOpacity(op::HeldBackStone);
    m_waterArea = createSprite(L, "dummy_white.png", P(196, 149), 10);
    m_waterArea->setScale(3.5f * POSX, 3.5f * POSY);
    m_waterArea->setVisible(false);
    m_showerParticles = createparticle(L, isIphone5 ? "ShowerI5.plist" : "shower_view1_particle.plist", 10, 10, 25);
    m_showerParticles->stopSystem();

    m_eraser = treatment::PaintReveal::createEraserBrush(L, "dummy_white.png", -11111);
    m_eraser->setScale(1.1f * POSX, 1.1f * POSY);

    m_pluckerPrompt = createSprite(this, "p1-Plucker_Device.png", P(384, 343), 10000);
    m_pluckerPrompt->setScale(1);
    m_pluckerPrompt->setVisible(false);
    m_pluckerPrompt->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveTo::create(0.5f, P(384, 343)), eng::MoveTo::create(0.5f, P(384, 522)))));

    m_sprayParticles = createparticle(m_use[8], "spray.plist", 35, 135, 0);
    m_sprayParticles->setScaleX(-1);
    m_sprayParticles->setDuration(eng::ParticleSystem::DURATION_INFINITY);
    createLegTargets();
}

// What the tools work on: wounds, hairs, wax strips, grazes and bandages, cuts, foam, drops,
// the spray's spots and the mask's coverage checks.
void Phase_1_legView::createLegTargets() {
    const float avg = avgScale();
    eng::Layer* L = m_content;
    for (int i = 0; i < 4; ++i)
        m_soapWounds[size_t(i)] =
            createSprite(L, withNumber("p1_soap_injury_%d.png", i + 1), P(kSoapWounds[i][0], kSoapWounds[i][1]), 25);
    for (int i = 0; i < 5; ++i)
        m_ingrown[size_t(i)] = createSprite(L, "p1_hair_injury.png", P(kIngrown[i][0], kIngrown[i][1]), 25);
    for (int i = 0; i < 12; ++i) {
        m_hairs[size_t(i)] = createSprite(L, "p1_Hair_1.png", P(kHairs[i][0], kHairs[i][1]), 25);
        if (i == 0) m_hairs[0]->setRotation(-20);
        if (i >= 6) m_hairs[size_t(i)]->setRotation(20);
    }
    for (int i = 0; i < 4; ++i) {
        m_waxPoints[size_t(i)] = P(kWaxTable[i][0], kWaxTable[i][1]);
        m_strips[size_t(i)] = createSprite(L, "p1_ani_hair_remove_1.png", m_waxPoints[size_t(i)], 60);
        m_strips[size_t(i)]->setVisible(false);
        if (i == 3) m_strips[3]->setRotation(20);
    }
    for (int i = 0; i < 3; ++i) {
        Vec2 at = P(kGrazes[i][0], kGrazes[i][1]);
        m_grazes[size_t(i)] = createSprite(L, withNumber("p1_bandaje_injury_%d.png", i + 1), at, 25);
        m_bandages[size_t(i)] = createSprite(L, "p1_use_tool_6.png", at, 30);
        m_bandages[size_t(i)]->setVisible(false);
    }
    for (int i = 0; i < 7; ++i) {
        Vec2 at = P(kCuts[i][0], kCuts[i][1]);
        m_cuts[size_t(i)] = createSprite(L, "p1_tube_injury.png", at, 25);
        m_blobs[size_t(i)] = createSprite(L, "p1_Tube_Pest.png", at, 25);
        m_blobs[size_t(i)]->setOpacity(0);
    }
    for (int i = 0; i < kFoam; ++i) {
        Vec2 at = P(kFoamTable[i][0], kFoamTable[i][1]);
        m_foam.add(at);
        eng::Sprite* b = createSprite(L, "p1_Bubbles.png", at, 25);
        b->setScale((i == 14 ? 0.6f : 0.8f) * avg);
        if (i >= 4) b->setRotation(90);
        b->setOpacity(0);
        m_bubbles[size_t(i)] = b;
    }
    for (int i = 0; i < kDrops; ++i) {
        Vec2 at = P(kDropTable[i][0], kDropTable[i][1]);
        m_dropPoints.add(at);
        m_drops[size_t(i)] = createSprite(L, "p1_Drop.png", at, 25);
        m_drops[size_t(i)]->setScale(POSX, POSY);
        m_drops[size_t(i)]->setOpacity(0);
    }
    for (int i = 0; i < 4; ++i) {
        m_spraySpots[size_t(i)] = createSprite(L, "dummy_white.png", P(kSpots[i][0], kSpots[i][1]), 12);
        m_spraySpots[size_t(i)]->setScale(2.5f * POSX, 2.5f * POSY);
        m_spraySpots[size_t(i)]->setVisible(false);
    }
    for (int i = 0; i < kChecks; ++i) {
        m_checks[size_t(i)] = createSprite(L, "dummy_white.png", P(kCheckTable[i][0], kCheckTable[i][1]), 12);
        m_checks[size_t(i)]->setScale(0.5f * POSX, 0.5f * POSY);
        m_checks[size_t(i)]->setVisible(false);
    }
}

void Phase_1_legView::ShowToolPickHint(int tool) {
    auto hand = [this](int i) { return m_hints[size_t(i)]; };
    auto show = [&](int i, Vec2 at, float scale) {
        HintAnimation* h = hand(i);
        if (!h) return;
        if (scale > 0) h->setScale(scale);
        h->setVisible(true);
        h->hint_fade(at, 0);
    };
    const float avg = avgScale();
    switch (tool) {
    case Tool::Soap:
        for (int i = 0; i < 4; ++i)
            if (m_soapWounds[size_t(i)]->getPosition() != kParkingPoint)
                show(i, m_soapWounds[size_t(i)]->getPosition() + P(0, 50), avg);
        break;
    case Tool::Plucker:
        for (int i = 0; i < 5; ++i)
            if (m_ingrown[size_t(i)]->getPosition() != kParkingPoint)
                show(i, m_ingrown[size_t(i)]->getPosition() + P(0, 50), avg);
        break;
    case Tool::Wax: {
        // Only at the strips still to come: at the middle of where each is laid.
        for (int i = 0; i < 4; ++i) {
            if (m_waxPoints[size_t(i)] == kParkingPoint || !hand(i)) continue;
            show(i, Vec2(), 1);
            hand(i)->hint_point(m_waxPoints[size_t(i)] + P(25, 25));
        }
        break;
    }
    case Tool::Ointment: {
        const float off[7][2] = {{-15, -10}, {-5, 15}, {-5, 53}, {15, 70}, {20, 40}, {40, 30}, {40, -10}};
        for (int i = 0; i < 7; ++i)
            if (m_cuts[size_t(i)]->getPosition() != kParkingPoint)
                show(i, m_cuts[size_t(i)]->getPosition() + P(off[i][0], off[i][1]), 0.8f * avg);
        break;
    }
    case Tool::Bandage:
        for (int i = 0; i < 3; ++i)
            if (!m_bandages[size_t(i)]->isVisible()) show(i, m_grazes[size_t(i)]->getPosition() + P(0, 50), avg);
        break;
    case Tool::Spray:
        for (int i = 0; i < 4; ++i)
            if (m_spraySpots[size_t(i)]->getPosition() != kParkingPoint)
                show(i, m_spraySpots[size_t(i)]->getPosition(), 1);
        break;
    default: break;
    }
}

// Scale 0 hides the hand at once, whatever the fade does; ShowToolPickHint restores the scale.
void Phase_1_legView::hideHand(int i) {
    if (HintAnimation* h = m_hints[size_t(i)]) {
        h->hide_hint_fade();
        h->setScale(0);
    }
}

// ---------------------------------------------------------------- shower rounds

void Phase_1_legView::shower_tool() {
    // Starts the rinse after the soap and again after the mask. The counters must return to 0: the
    // first round leaves m_showerDone at kFoam + 1, and moveShower ends a round at exactly kFoam.
    m_showerDone = 0;
    m_showerHits = 0;
    if (m_secondShower) {
        // The first rinse parked the bubbles. They return to their home points as unseen targets,
        // so the same hit test can measure how much of the mask is rinsed off.
        m_foam.reset();
        for (int i = 0; i < kFoam; ++i) {
            m_bubbles[size_t(i)]->stopAllActions();
            m_bubbles[size_t(i)]->setPosition(m_foam.home(size_t(i)));
            m_bubbles[size_t(i)]->setVisible(false);
        }
    }
    eng::AudioEngine::getInstance().playEffect("WASH IT .mp3", false);
    m_shower->setOpacity(op::Available);
    m_shower->stopAllActions();
    m_shower->resume();  // the end of the first round left it paused
    m_shower->runAction(eng::MoveTo::create(0.5f, P(500, -50)));
    pulseForever(m_shower, 0.95f, 1.0f);
    announceToolAvailable(0);
}

void Phase_1_legView::finishShowerRound() {
    HideAllHint();
    m_rubSound.clear();
    m_showerSoundOn = false;
    eng::AudioEngine::getInstance().stopAllEffects();
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
    if (m_particle) m_particle->ResetParticle(false, Vec2(416, 486), 0.5f);
    m_shower->stopAllActions();
    m_shower->pause();
    m_showerHeld = false;
    m_showerParticles->setVisible(false);
    m_shower->setOpacity(op::HeldBackStone);
    m_shower->setPosition(P(1100, -50));
    m_showerParticles->stopSystem();
    m_showerParticles->setPosition(kParkingPoint);
    m_waterArea->setPosition(P(1100, -50));
    if (!m_secondShower) {
        for (eng::Sprite* w : m_soapWounds) {
            w->stopAllActions();
            w->setPosition(kParkingPoint);
        }
        eng::AudioEngine::getInstance().playEffect("WIPE IT WELL .mp3", false);
        m_icons[2]->stopAllActions();
        m_icons[2]->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                                    eng::FadeTo::create(0.0f, op::Available),
                                                    eng::CallFunc::create([this] { announceToolAvailable(2); })));
        pulseForever(m_icons[2], 1.1f, 1.0f);
    } else {
        pulseForever(m_icons[8], 1.1f, 1.0f);
        m_icons[8]->setOpacity(op::Available);
        announceToolAvailable(8);
    }
}

// ---------------------------------------------------------------- checks and one-shots

void Phase_1_legView::check_plucker_cmplt() {
    // onAcceleration schedules this as a repeating check. Below five plucks it waits for the next
    // call; at five it stops itself, so the waxing is opened once.
    if (m_plucks < 5) return;
    unschedule("check_plucker_cmplt");
    toolComplete(m_icons[3], m_icons[4], 4, m_use[3], m_slots[3], "REMOVE THE UNWANTED HAIR .mp3");
}

void Phase_1_legView::check_wex_cmplt() {
    if (m_stripsPulled < 4) return;
    unschedule("check_wex_cmplt");
    unschedule("reset_vex");  // the wax icon is done now; it must not reopen
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
    HideAllHint();
    m_toolHeld = false;
    if (m_particle) m_particle->ResetParticle(false, Vec2(416, 486), 0.5f);
    m_icons[4]->setOpacity(op::Done);
    returnUseSprite(4);
    m_icons[4]->setVisible(true);
    for (int k = 1; k <= 4; ++k) {
        eng::Sprite* icon = m_icons[size_t(k)];
        icon->resume();
        icon->stopAllActions();
        icon->setVisible(false);
        icon->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 0), eng::Place::create(kParkingPoint)));
    }
    m_soapStand->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 0), eng::Place::create(kParkingPoint)));
    for (int k = 5; k <= 8; ++k)
        m_icons[size_t(k)]->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.4f), eng::ScaleTo::create(0.3f, avgScale())));
    m_icons[5]->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeTo::create(0.0f, op::Available),
                                                eng::CallFunc::create([this] {
                                                    pulseForever(m_icons[5], 1.1f, 1.0f);
                                                    announceToolAvailable(5);
                                                })));
    eng::AudioEngine::getInstance().playEffect("APPLY AN OINTMENT .mp3", false);
    setTouchEnabled(false);
    unschedule("start_touch");
    scheduleOnce([this](float) { start_touch(); }, 2.5f, "start_touch");
}

// Runs 1.5 s after the third bandage is peeled, when its fade (1.0 + 0.3 s) is over. Closes the
// bandage tool and opens the mask.
void Phase_1_legView::tool_bandage_particle() {
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
    HideAllHint();
    if (m_particle) m_particle->ResetParticle(false, Vec2(416, 486), 0.5f);
    m_icons[7]->setOpacity(op::Available);
    m_toolHeld = false;
    returnUseSprite(6);
    m_icons[6]->setVisible(true);
    eng::AudioEngine::getInstance().playEffect("APPLY THE MASK .mp3", false);
    m_icons[6]->stopAllActions();
    m_icons[6]->pause();
    pulseForever(m_icons[7], 1.1f, 1.0f);
    announceToolAvailable(7);
}

// Icons 1 to 4 are left out because check_wex_cmplt has already parked them.
void Phase_1_legView::complete_view() {
    std::vector<eng::Node*> panel{m_panel};
    for (int k = 5; k <= 8; ++k) panel.push_back(m_icons[size_t(k)]);
    completeScene(m_leg, panel);
}

// Dragging hid this icon, and touches went off before a release could show it again, so
// onAcceleration schedules this 1 s after the tilt.
void Phase_1_legView::plucker_visible() { m_icons[3]->setVisible(true); }

// Ends the 1.7 s for which pullStrip holds the wax icon back while a strip comes off.
void Phase_1_legView::reset_vex() { m_icons[4]->setOpacity(op::Available); }

// Puts a use sprite away when its tool ends before the finger lifts; onTouchesEnded then finds
// nothing held and skips its own clean-up.
void Phase_1_legView::returnUseSprite(int k) {
    eng::Sprite* use = m_use[size_t(k)];
    use->setPosition(m_slots[size_t(k)]);
    use->setVisible(false);
}
