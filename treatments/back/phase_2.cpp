// Back scene: building the scene, the panel, the props on the back, the eye and the hints.
#include "treatments/back/phase_2.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "app/ScreenFactory.h"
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

using eng::Vec2;
using treatment::avgScale;
using treatment::kParkingPoint;
using treatment::P;
using treatment::withNumber;

namespace {

// Each row of the tray stands evenly spaced across the screen, every icon wholly on it.
constexpr float kSlots[phase_2::kTools + 1][2] = {{0, 0},       {76.8f, 98}, {230.4f, 98}, {384, 96}, {537.6f, 93},
                                                  {691.2f, 94}, {128, 99},   {384, 84},    {640, 119}};
constexpr float kFoam[phase_2::kBubbles][2] = {{273, 556}, {357, 387}, {364, 533}, {410, 502}, {290, 495},
                                               {424, 445}, {288, 454}, {414, 539}, {343, 327}, {389, 362},
                                               {315, 417}, {370, 287}, {319, 255}, {298, 409}, {408, 461},
                                               {446, 311}, {295, 387}, {380, 518}, {378, 311}};
constexpr float kDropsAt[phase_2::kBubbles][2] = {{267, 548}, {267, 548}, {327, 591}, {443, 544}, {364, 506},
                                                  {499, 539}, {415, 453}, {288, 446}, {361, 400}, {290, 364},
                                                  {306, 508}, {424, 349}, {424, 349}, {478, 426}, {464, 308},
                                                  {331, 327}, {395, 317}, {363, 281}, {416, 254}};
constexpr float kWaxAt[phase_2::kWax][2] = {{371, 517}, {246, 528}, {361, 355}, {252, 355}};
constexpr float kHairAt[4][2] = {{474, 469}, {331, 464}, {347, 299}, {453, 291}};
constexpr float kPimpleAt[phase_2::kPimples][2] = {{264, 476}, {282, 403}, {479, 536},
                                                   {497, 441}, {436, 378}, {463, 345}};
constexpr float kSpineAt[phase_2::kStones][2] = {{371, 624}, {375, 545}, {378, 471},
                                                 {382, 395}, {384, 314}, {388, 241}};
constexpr float kPlateAt[phase_2::kStones][2] = {{577, 438}, {555, 436}, {610, 436},
                                                 {583, 449}, {537, 444}, {624, 441}};
// Where a pimple's hint hand points, relative to the pimple.
constexpr float kPimpleHint[phase_2::kPimples][2] = {{-70, 40}, {-50, 0}, {30, 60}, {40, 20}, {20, 10}, {35, 30}};

}  // namespace

phase_2::phase_2() : TreatmentFamilyB(treatment::kBackScene) {}

eng::Scene* phase_2::scene() { return sceneWithLayer<phase_2>("phase_2"); }

phase_2* phase_2::create() { return initAutoreleased(new (std::nothrow) phase_2()); }

bool phase_2::init() {
    if (!initTreatment()) return false;
    setKeypadEnabled(false);
    scheduleBackKey(3.0f, "start_keyback");
    sendScreenView();
    Which_level = 2;
    createHintHands(50);
    setTouchEnabled(false);
    scheduleOnce([this](float) { start_touch(); }, 0.0f, "start_touch");
    createSettingPanel(100000, true, true);
    createParticleLayer(100000);
    playIntroLine();

    createBackground(1);
    m_panel = createSprite(this, "phase_2_Panel.png", P(383, 108), 2);
    create_tool();
    sayAfter(2.5f, "USE THE SOAP .mp3", 1.39f);

    createHintBoard(2.8f * float(I5_Height), 25);
    m_character = createSprite(this, withNumber("ph2_character_%d.png", Selected_character), P(403, 480), 1);
    m_eye = createSprite(this, withNumber("ph2_eye_open%d.png", Selected_character), P(471, 809), 1);
    schedule(eng::Selector{[this](float) { eye_blink(); }, "eye_blink"}, 5.0f, eng::kRepeatForever, 2.0f);

    createDoneAndPaintButtons(66 * POSY + 44, 938 * POSY + m_info.paintButtonLift);
    runAction(eng::CallFunc::create([this] { enableTool(treatment::Integer::create(1)); }));

    // The squeeze: the layer keeps 0.8 of its height, the background is stretched to cover it.
    setScaleY(0.8f);
    startReprompt(m_icons);
    m_background->setScaleY(1.3f);
    setPositionY(getPositionY() - 105 * POSY);
    if (m_settingPanel) m_settingPanel->setPositionY(m_settingPanel->getPositionY() + 250 * POSY);
    m_hintBoard->setPositionY(m_hintBoard->getPositionY() + 135 * POSY);
    return true;
}

void phase_2::create_tool() {
    for (int k = 1; k <= kTools; ++k) {
        m_slot[size_t(k)] = P(kSlots[k][0], kSlots[k][1]);
        const Vec2 at = m_slot[size_t(k)] + Vec2(k >= 6 ? 1000 * POSX : 0, 0);
        eng::Sprite* icon = createSprite(this, withNumber("ph2_tool_panel_%d.png", k), at, 5);
        icon->setOpacity(treatment::opacity::Locked);
        m_icons[size_t(k)] = icon;
        eng::Sprite* use = createSprite(this, withNumber("ph2_use_tool_%d.png", k), m_slot[size_t(k)], 5);
        use->setVisible(false);
        m_use[size_t(k)] = use;
    }
    m_use[5]->setRotation(-40);
    // The presser's tip and the laser's light are drawn where they work (toolReach).
    m_use[5]->setAnchorPoint(eng::Vec2(0.5f, 0.4f));
    m_use[6]->setAnchorPoint(eng::Vec2(0.15f, 0.5f));
    createBackMarks();
    createFoamAndShower();
    createWaxAndProbes();
    createStones();
    createOilAndMassage();
}

// The red skin, the soap line, the dirt, the hairs and the pimples on the back.
void phase_2::createBackMarks() {
    m_redArea = createSprite(this, "ph2_Red_Part.png", P(378, 496), 2);
    m_whiteLine = createSprite(this, "ph2_char_white_shadow_line.png", P(381, 520), 2);
    m_dirt = createSprite(this, "ph2_soap_Dust.png", P(375, 513), 2);
    for (int k = 0; k < 4; ++k)
        m_hairs[size_t(k)] =
            createSprite(this, withNumber("ph2_hair_%d.png", k + 1), P(kHairAt[k][0], kHairAt[k][1]), 2);
    for (int k = 0; k < kPimples; ++k)
        m_pimples[size_t(k)] = createSprite(this, "ph2_Pimple.png", P(kPimpleAt[k][0], kPimpleAt[k][1]), 2);
}

// The foam bubbles and the drops they leave, the shower's water and its jet.
void phase_2::createFoamAndShower() {
    const float avg = avgScale();
    for (int k = 0; k < kBubbles; ++k) {
        const Vec2 at = P(kFoam[k][0], kFoam[k][1]);
        m_foam.add(at);
        eng::Sprite* b = createSprite(this, "ph2_Bubbles.png", at, 25);
        b->setScale(avg);
        b->setOpacity(0);
        if (k >= 13) b->setRotation(90);
        m_bubbles[size_t(k)] = b;

        const Vec2 dropAt = P(kDropsAt[k][0], kDropsAt[k][1]);
        m_dropTargets.add(dropAt);
        eng::Sprite* d = createSprite(this, "p1_Drop.png", dropAt, 10);
        d->setScale(POSX, POSY);
        d->setOpacity(0);
        m_drops[size_t(k)] = d;
    }
    m_waterArea = createSprite(this, "dummy_white.png", P(196, 149), 10);
    m_waterArea->setScale(2 * POSX, 2 * POSY);
    m_waterArea->setVisible(false);
    m_showerParticles = createparticle(this, isIphone5 ? "ShowerI5.plist" : "shower_view1_particle.plist", 10, 10, 10);
    m_showerParticles->stopSystem();
}

// The wax strips, the presser's and the laser's probes and the laser's spots.
void phase_2::createWaxAndProbes() {
    for (int k = 0; k < kWax; ++k) {
        m_waxPoints[size_t(k)] = P(kWaxAt[k][0], kWaxAt[k][1]);
        eng::Sprite* s = createSprite(this, "ph2_ani_hair_remove_1.png", m_waxPoints[size_t(k)], 49);
        s->setScale(POSX, POSY);
        s->setVisible(false);
        m_strips[size_t(k)] = s;
    }
    auto probe = [this](float s, int z) {
        eng::Sprite* p = createSprite(this, "dummy_white.png", P(398, 500), z);
        p->setScale(s * POSX, s * POSY);
        p->setVisible(false);
        return p;
    };
    m_pimpleProbe = probe(0.12f, 10);
    m_laserProbe = probe(1.5f, 10);
    const Vec2 spots[2] = {P(318, 497), P(464, 488)};
    for (int k = 0; k < 2; ++k) {
        m_laserSpots[size_t(k)] = createSprite(this, "dummy_white.png", spots[k], 20);
        m_laserSpots[size_t(k)]->setVisible(false);
    }
}

// The stone layer: the plate, the marks along the spine and the stones.
void phase_2::createStones() {
    m_stoneLayer = eng::Layer::create();
    addChild(m_stoneLayer, 50);
    m_plate = createSprite(m_stoneLayer, "ph2_Plate.png", P(1200, 399), 50);
    for (int k = 0; k < kStones; ++k) {
        m_spine[size_t(k)] = P(kSpineAt[k][0], kSpineAt[k][1]);
        m_platePoints[size_t(k)] = P(kPlateAt[k][0], kPlateAt[k][1]);
        eng::Sprite* mark = createSprite(this, "ph2_Stone_Round.png", m_spine[size_t(k)], 20);
        mark->setVisible(false);
        pulseForever(mark, 1.1f, 1.0f, 0.4f);
        m_marks[size_t(k)] = mark;
        eng::Sprite* s = createSprite(m_stoneLayer, withNumber("ph2_Stone_Use_%d.png", k + 1), m_spine[size_t(k)], 50);
        s->setVisible(false);
        s->setOpacity(treatment::opacity::HeldBackWax);
        m_stones[size_t(k)] = s;
    }
}

// The oil, the relaxed look, the massage probe and the two hint arrows.
void phase_2::createOilAndMassage() {
    m_oilDrop = createSprite(this, "ph2_Oil-Drop.png", P(346, 469), 20);
    m_oilDrop->setVisible(false);
    m_oilFilm = createSprite(this, "ph2_use_Oil.png", P(376, 419), 20);
    m_oilFilm->setScale(0);
    m_relaxed = createSprite(this, "Change_Image.png", P(376, 419), 20);
    m_relaxed->setOpacity(0);
    m_massageProbe = createSprite(this, "dummy_white.png", P(398, 500), 10);
    m_massageProbe->setVisible(false);
    m_plateArrow = createSprite(this, "Common_hint_Arrow.png", P(578, 534), 10);
    m_plateArrow->setVisible(false);
    m_massageArrow = createSprite(this, "Common_hint_Arrow.png", P(386, 484), 30);
    m_massageArrow->setVisible(false);
}

void phase_2::enableTool(treatment::Integer* tool) { enableToolFrom(m_icons, tool); }

// Even without a delay the call goes through an action instead of running directly. The tool
// number is captured by value because the lambda outlives this method.
void phase_2::enableAfter(float delay, int tool) {
    auto call = eng::CallFunc::create([this, tool] { enableTool(treatment::Integer::create(tool)); });
    if (delay <= 0) runAction(call);
    else runAction(eng::Sequence::create(eng::DelayTime::create(delay), call));
}

// Returns at once; the line is spoken by the action when the delay is over.
void phase_2::sayAfter(float delay, const char* line, float length) {
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), SoundAction::create(line, length)));
}

void phase_2::burstHere() {
    if (m_particle) m_particle->ResetParticle(false, P(372, 407), 0.5f);
}

// Begins and ends with the open eye, so a blink leaves the picture as it found it. The times add
// up to 0.6 seconds, far below the 5 seconds between blinks, so two do not overlap. The character
// number is read anew for each blink.
void phase_2::eye_blink() {
    const int n = Selected_character;
    m_eye->runAction(eng::Sequence::create(ImageChange::create(withNumber("ph2_eye_open%d.png", n), 0.0f),
                                           ImageChange::create(withNumber("ph2_eye_close%d.png", n), 0.3f),
                                           ImageChange::create(withNumber("ph2_eye_open%d.png", n), 0.3f)));
}

void phase_2::ShowToolPickHint(int tool) {
    auto hand = [this](int k) { return m_hints[size_t(k - 1)]; };
    switch (tool) {
    // the wax points' areas reach 50 x 50 up and right of each point
    case Tool::Sponge:
        for (int k = 1; k <= 4; ++k) hand(k)->hint_point(m_waxPoints[size_t(k - 1)] + P(25, 25));
        break;
    case Tool::Wax:
        for (int k = 1; k <= 4; ++k) {
            if (m_waxPoints[size_t(k - 1)] == kParkingPoint) continue;  // that strip is done
            hand(k)->setScale(1);
            hand(k)->setVisible(true);
            const eng::Rect hair = m_hairs[size_t(hairOfStrip(k - 1))]->getBoundingBox();  // what it pulls
            hand(k)->hint_point(eng::Vec2(hair.getMidX(), hair.getMidY()));
        }
        break;
    case Tool::Presser:
        for (int k = 1; k <= kPimples; ++k) {
            eng::Sprite* pimple = m_pimples[size_t(k - 1)];
            if (pimple->getOpacity() != 255) continue;
            hand(k)->setScale(0.7f);
            hand(k)->setVisible(true);
            hand(k)->hint_fade(pimple->getPosition() + P(kPimpleHint[k - 1][0], kPimpleHint[k - 1][1]), 0);
        }
        break;
    // Hand 1 may have been shrunk away by an earlier step: it is brought back for these.
    case Tool::Laser:
        hand(1)->setScale(avgScale());
        hand(1)->hint_fade(m_laserSpots[0]->getPosition(), 0);
        break;
    case Tool::Oil:
        hand(1)->setScale(avgScale());
        hand(1)->hint_point(P(242, 397) + P(35, 35));  // the middle of where the oil is taken
        break;
    default: break;
    }
}

void phase_2::reset_vex() {
    // Once the four strips are off the wax icon stays with the finished tools.
    if (m_stripsPulled < kWax) m_icons[4]->setOpacity(treatment::opacity::Available);
}

// Meant to be called repeatedly: it returns until exactly kWax strips are off, then closes the wax
// step, starts tool 5 and unschedules itself. Without that last step the burst and the spoken line
// would repeat with each call. The name given to unschedule must match the one it was scheduled
// under.
void phase_2::check_wex_cmplt() {
    if (m_stripsPulled != kWax) return;
    HideAllHint();
    m_held = false;
    burstHere();
    m_icons[4]->setOpacity(treatment::opacity::HeldBackWax);
    // Falls back to slot 4 when no tool is held, since create_tool sets no slot 0.
    m_use[4]->setPosition(m_slot[size_t(m_tool > 0 ? m_tool : 4)]);
    m_use[4]->setVisible(false);
    // Icon and tool in use trade places: one is shown as the other is hidden.
    m_icons[4]->setVisible(true);
    enableAfter(0, 5);
    sayAfter(1.0f, "REMOVE THE BOILS .mp3", 1.67f);
    unschedule("check_wex_cmplt");
}

// Counts one more stone on the back and makes the stone tool's icon available again.
void phase_2::change_value_dot() {
    ++m_backStone;
    m_icons[7]->setOpacity(treatment::opacity::Available);
}

// Moves on to the next stone for the plate. The counter is raised first, so call 1 frees
// m_stones[0]. Once it exceeds kStones only the counter changes, which keeps the index inside the
// array.
void phase_2::change_value_plate_dot() {
    m_plateMode = true;
    ++m_plateStone;
    if (m_plateStone <= kStones) m_stones[size_t(m_plateStone - 1)]->setOpacity(treatment::opacity::Available);
}

// Stops every action on the icon, whatever started it.
void phase_2::stop_last_tool() { m_icons[8]->stopAllActions(); }

// Closes the scene: the hints, settings panel and tool panel go, and the two buttons made in init
// appear. announceComplete comes last, when the final view is in place.
void phase_2::complete_view() {
    HideAllHint();
    if (m_particle) m_particle->ResetParticle(true, Vec2(384, 512), 0);
    eng::AudioEngine::getInstance().playEffect(m_info.closingLine, false);
    if (m_settingPanel) m_settingPanel->HideSettingPanel();
    m_doneButton->setVisible(true);
    m_paintButton->setVisible(true);
    // Only icons 5 and up are hidden here; 1 to 4 are left as they are.
    for (int k = 5; k <= kTools; ++k) m_icons[size_t(k)]->setVisible(false);
    m_panel->setVisible(false);
    announceComplete();
}
