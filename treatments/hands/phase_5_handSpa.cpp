// Manicure scene: building the scene, the two-row tool shelf, hints, completion and the photo.
#include "treatments/hands/phase_5_handSpa.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "app/ScreenFactory.h"
#include "app/TimelineActions.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "pieces/SettingPanel.h"
#include "studio/Design_Portrait.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/common/Units.h"

using eng::Vec2;
using treatment::avgScale;
using treatment::kParkingPoint;
using treatment::P;
using treatment::withNumber;

SettingPanel* p5_setting = nullptr;
ParticleSetup* phase_5_handSpa_Particle = nullptr;
HintAnimation* hint[20] = {};

namespace {

// Each row of the tray stands evenly spaced across the screen, every icon wholly on it.
constexpr float kSlots[phase_5_handSpa::kTools + 1][2] = {{0, 0},   {96, 92},  {288, 84}, {480, 67}, {672, 132},
                                                          {96, 42}, {288, 53}, {480, 42}, {672, 57}};
// Entries 0 to 6 lie on the hand at low x and entries 7 to 12 on the one at high x.
constexpr float kBubbleTable[phase_5_handSpa::kSpots][2] = {{178, 575}, {191, 560}, {180, 613}, {170, 722}, {147, 748},
                                                            {185, 686}, {165, 739}, {604, 607}, {615, 621}, {598, 566},
                                                            {600, 711}, {613, 665}, {628, 729}};
// The order here does not follow the hands as the foam table does: entries 0 to 4 are at low x, 5
// to 11 at high x, and entry 12 is back at x 183. Code that wants one hand's drops must look at
// the position, not at the index.
constexpr float kDropTable[phase_5_handSpa::kSpots][2] = {{161, 667}, {224, 611}, {163, 587}, {222, 527}, {174, 498},
                                                          {611, 712}, {555, 644}, {627, 611}, {539, 586}, {589, 546},
                                                          {632, 523}, {557, 515}, {183, 708}};

}  // namespace

phase_5_handSpa::phase_5_handSpa() : TreatmentFamilyB(treatment::kHandsScene) {}

// Each global is cleared only while it still holds this scene's own pointer. If another scene has
// already installed its objects there, the late end of this one leaves them alone.
phase_5_handSpa::~phase_5_handSpa() {
    // The globals point into this scene's tree: they must not outlive it.
    if (p5_setting == m_settingPanel) p5_setting = nullptr;
    if (phase_5_handSpa_Particle == m_particle) phase_5_handSpa_Particle = nullptr;
    for (int k = 1; k <= 10; ++k)
        if (hint[k] == m_hints[size_t(k - 1)]) hint[k] = nullptr;
}

eng::Scene* phase_5_handSpa::scene() { return sceneWithLayer<phase_5_handSpa>("phase_5_handSpa"); }

// The constructor is protected, so outside code gets its layer here or through scene().
phase_5_handSpa* phase_5_handSpa::create() { return initAutoreleased(new (std::nothrow) phase_5_handSpa()); }

bool phase_5_handSpa::init() {
    // 1. base layer, cache, silence, screen view
    if (!initTreatment()) return false;
    sendScreenView();

    // 2. input off for the first 3 s, the intro line at once
    setKeypadEnabled(false);
    scheduleBackKey(3.0f, "start_keyback");
    setTouchEnabled(false);
    scheduleOnce([this](float) { start_touch(); }, 3.0f, "start_touch");
    playIntroLine();

    // 3. hint hands, setting panel, completion bursts
    m_firstTubePending = true;
    m_secondTubePending = true;
    createHintHands(1000);
    for (int k = 0; k < 20; ++k) hint[k] = (k >= 1 && k <= 10) ? m_hints[size_t(k - 1)] : nullptr;
    createSettingPanel(100000, true, true);
    p5_setting = m_settingPanel;
    createParticleLayer(100000);
    phase_5_handSpa_Particle = m_particle;
    m_secondTubeAllowed = m_firstRubAllowed = m_secondRubAllowed = false;
    m_firstRubDone = m_secondRubDone = false;

    // 4. the scene
    createBackground(1);
    createHintBoard(127.6f, 70);
    buildPanel();
    buildHand();
    buildTargets();

    // 5. the first tool's line
    runAction(eng::Sequence::create(eng::DelayTime::create(2.5f), SoundAction::create("USE THE SOAP .mp3", 1.39f)));

    // 6. Done and Paint; the soap opens on the next frame
    createDoneAndPaintButtons(66 * POSY + 44, 938 * POSY + m_info.paintButtonLift, 5000000);
    runAction(eng::CallFunc::create([this] { enableTool(treatment::Integer::create(1)); }));

    // 7. squeeze
    squeezeWithPanel(m_icons, m_panel, -44);
    for (int t = 1; t <= kTools; ++t) m_icons[size_t(t)]->setPositionY((t == 1 || t == 4) ? -13.2f : -44.0f);
    return true;
}

void phase_5_handSpa::buildPanel() {
    eng::Size win = eng::Director::getInstance().getWinSize();
    const bool landscape = win.width > win.height;
    m_panel = createSprite(this, "p5_Panel.png", (landscape ? 512 : 384) * POSX, 85 * POSY, 2);
    for (int t = 1; t <= kTools; ++t) m_slot[size_t(t)] = P(kSlots[t][0], kSlots[t][1]);
    for (int t = 1; t <= kTools; ++t) {
        Vec2 at = m_slot[size_t(t)] + (t >= 5 ? Vec2(1000, 0) : Vec2(0, 0));
        eng::Sprite* icon = createSprite(this, withNumber("p5_panel_tool_%d.png", t), at, 5);
        icon->setOpacity(treatment::opacity::Locked);
        m_icons[size_t(t)] = icon;
        eng::Sprite* use = createSprite(this, withNumber("p5_use_tool_%d.png", t), m_slot[size_t(t)], 5);
        use->setVisible(false);
        if (t == 6) use->setRotation(40);
        if (t == 7) use->setRotation(55);
        m_use[size_t(t)] = use;
    }
    // The cotton, the tweezer's tips and the brush's bristles are drawn on the spot each one
    // works on (toolReach), away from the point the tool is held by.
    m_use[5]->setAnchorPoint(Vec2(1.75f, 0.21f));
    m_use[6]->setAnchorPoint(Vec2(0.78f, -0.10f));
    m_use[7]->setAnchorPoint(Vec2(2.51f, 0.39f));
    m_showerParticles = createparticle(this, isIphone5 ? "ShowerI5.plist" : "shower_view1_particle.plist", 10, 10, 10);
    m_showerParticles->stopSystem();
    m_showerMarker = createSprite(this, "dummy_white.png", P(196, 149), 10);
    m_showerMarker->setScale(2 * POSX, 2 * POSY);
    m_showerMarker->setVisible(false);
}

// The layer goes in at 50, above the panel at 2 and the icons at 5. Inside it the z numbers start
// afresh: a target at 5 is still drawn over every shelf icon.
void phase_5_handSpa::buildHand() {
    m_handLayer = eng::Layer::create();
    addChild(m_handLayer, 50);
    m_hand = createSprite(m_handLayer, "p5_Hand.png", P(380, 629), 2);
    // This picture is a child of the hand sprite, so its position is in the hand's own space and
    // is not passed through P.
    createSprite(m_hand, "p5_i5.png", Vec2(391, 898.2f), 2);
}

void phase_5_handSpa::buildTargets() {
    const float avg = avgScale();
    eng::Layer* L = m_handLayer;
    const Vec2 dustAt[3] = {P(595, 623), P(176, 695), P(183, 558)};
    for (int k = 0; k < 3; ++k) {
        m_dust[size_t(k)] = createSprite(L, withNumber("p5_Dust_%d.png", k + 1), dustAt[k], 5);
        m_dust[size_t(k)]->setScale(k == 2 ? avg * 1.2f : avg);
    }
    const Vec2 skinAt[4] = {P(97, 378), P(427, 478), P(285, 323), P(509, 317)};
    for (int k = 0; k < 4; ++k)
        m_deadSkin[size_t(k)] = createSprite(L, withNumber("p5_extra_nail_%d.png", k + 1), skinAt[k], 7);
    const Vec2 nailAt[4] = {P(213, 262), P(371, 468), P(562, 262), P(614, 292)};
    for (int k = 0; k < 4; ++k)
        m_longNails[size_t(k)] = createSprite(L, withNumber("p5_nail_big_%d.png", k + 1), nailAt[k], 7);

    for (int i = 0; i < kSpots; ++i) {
        m_bubblePoints[size_t(i)] = P(kBubbleTable[i][0], kBubbleTable[i][1]);
        eng::Sprite* b = createSprite(L, "p5_Bubbles.png", m_bubblePoints[size_t(i)], 5);
        b->setScale(avg);
        b->setOpacity(0);
        b->setRotation(i < 4 ? 10.0f : (i < 10 ? -10.0f : 0.0f));
        m_bubbles[size_t(i)] = b;
    }
    for (int i = 0; i < kSpots; ++i) {
        m_dropPoints[size_t(i)] = P(kDropTable[i][0], kDropTable[i][1]);
        eng::Sprite* d = createSprite(L, "p5_Drop.png", m_dropPoints[size_t(i)], 5);
        d->setOpacity(0);
        m_drops[size_t(i)] = d;
    }
    buildNailTargets();
    buildCreamTargets();
}

// The milk bath, the cut nails, the paint on both sides, the old polish and the cotton.
void phase_5_handSpa::buildNailTargets() {
    const float avg = avgScale();
    eng::Layer* L = m_handLayer;
    // the milk bath
    m_milkMarker = createSprite(L, "dummy_white.png", P(780, 371), 52);
    m_milkMarker->setScale(2 * avg);
    m_milkMarker->setVisible(false);
    m_panelBowl = createSprite(L, "p5_Milk_Bowl_Panel.png", P(1500, 371), 51);
    m_heldBowl = createSprite(L, "p5_milk_bowl_use.png", P(780, 371), 51);
    m_heldBowl->setVisible(false);
    m_milkSurface = createSprite(L, "p5_milk_bowl_use_inside.png", P(386, 538), 53);
    m_milkSurface->setVisible(false);

    const Vec2 cutAt[4] = {P(210, 172), P(375, 385), P(558, 179), P(608, 201)};
    for (int k = 0; k < 4; ++k) {
        m_cutPictures[size_t(k)] = createSprite(L, "p5_use_tool_4_ani_1.png", cutAt[k], 10);
        m_cutPictures[size_t(k)]->setVisible(false);
    }
    const Vec2 leftAt[5] = {P(78, 370), P(164, 293), P(213, 267), P(271, 296), P(368, 476)};
    const Vec2 rightAt[5] = {P(697, 374), P(614, 296), P(564, 271), P(505, 299), P(410, 479)};
    for (int k = 0; k < 5; ++k) {
        eng::Sprite* l = createSprite(L, withNumber("ph5_Left_Side_Nail_USe_(%d).png", k + 1), leftAt[k], 10);
        l->setScale(avg);
        l->setOpacity(0);
        m_leftPaint[size_t(k)] = l;
        eng::Sprite* r = createSprite(L, withNumber("ph5_Right_Side_Nail (%d).png", k + 1), rightAt[k], 10);
        r->setScale(avg);
        r->setOpacity(0);
        m_rightPaint[size_t(k)] = r;
    }
    const Vec2 polishAt[4] = {P(163, 297), P(272, 304), P(411, 485), P(564, 275)};
    for (int k = 0; k < 4; ++k) {
        m_oldPolish[size_t(k)] = createSprite(L, withNumber("p5_nail_polish_old_%d.png", k + 1), polishAt[k], 10);
        m_oldPolish[size_t(k)]->setScale(avg);
    }
    m_cottonMarker = createSprite(L, "dummy_white.png", P(196, 149), 10);
    m_cottonMarker->setScale(2);
    m_cottonMarker->setVisible(false);
}

// The cream's drops, its spread, rub markers and arrows, and the pointer that shows where
// the bowl goes.
void phase_5_handSpa::buildCreamTargets() {
    eng::Layer* L = m_handLayer;
    // cream
    const Vec2 dropAt[2] = {P(206, 577), P(564, 575)};
    const Vec2 spreadAt[2] = {P(194, 550), P(571, 550)};
    const Vec2 arrowAt[2] = {P(148, 600), P(535, 600)};
    for (int k = 0; k < 2; ++k) {
        m_tubeDrop[size_t(k)] = createSprite(L, "p5_tube_drop.png", dropAt[k], 20);
        m_tubeDrop[size_t(k)]->setVisible(false);
        m_creamSpread[size_t(k)] = createSprite(L, "p5_tube_drop_rub.png", spreadAt[k], 20);
        m_creamSpread[size_t(k)]->setScale(0);
        m_rubMarker[size_t(k)] = createSprite(L, "dummy_white.png", kParkingPoint, 10);
        m_rubMarker[size_t(k)]->setVisible(false);
        m_arrow[size_t(k)] = createSprite(L, "Common_hint_Arrow.png", arrowAt[k], 10);
        m_arrow[size_t(k)]->setVisible(false);
    }

    // the pointer that shows where the bowl goes
    m_pointer = createSprite(L, "Hand_indication.png", P(667, 459), 500);
    m_pointer->setRotation(90);
    m_pointer->setVisible(false);
    m_pointer->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::Place::create(P(667, 459)), eng::MoveTo::create(1.3f, P(358, 449)))));
}

// ---------------------------------------------------------------- small helpers

void phase_5_handSpa::sayAfter(float delay, const char* line, float length) {
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), SoundAction::create(line, length)));
}

void phase_5_handSpa::enableAfter(float delay, int tool) {
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this, tool] {
                                        enableTool(treatment::Integer::create(tool));
                                    })));
}

// Touches stop at once and come back through start_touch, under the same timer name that init
// uses.
void phase_5_handSpa::touchOffFor(float seconds) {
    setTouchEnabled(false);
    scheduleOnce([this](float) { start_touch(); }, seconds, "start_touch");
}

// Made for calls that come in quick succession while a finger moves: the first starts the sound
// and the rest are dropped until setIsSFX clears the flag. With seconds at 1, the sound is cut
// after one second even if the file is longer.
void phase_5_handSpa::rubBurst(const char* file, float seconds) {
    if (m_sfxPlaying) return;
    m_sfxPlaying = true;
    m_sfxId = eng::AudioEngine::getInstance().playEffect(file, false);
    scheduleOnce([this](float) { setIsSFX(); }, seconds, "setIsSFX");
}

// The id keeps its old value afterwards, so m_sfxPlaying alone tells whether a burst is running.
// An id of 0 means there is nothing to stop.
void phase_5_handSpa::setIsSFX() {
    if (m_sfxId) eng::AudioEngine::getInstance().stopEffect(m_sfxId);
    m_sfxPlaying = false;
}

void phase_5_handSpa::enableTool(treatment::Integer* tool) { enableToolFrom(m_icons, tool); }

// Pausing leaves the icon's actions attached; complete_view is what finally removes them.
void phase_5_handSpa::stop_last_tool() {
    m_icons[8]->pause();
    m_icons[8]->setOpacity(150);
}

// ---------------------------------------------------------------- hints

void phase_5_handSpa::pointAtDirt() {
    // Each dirt patch: the arrow on the foam spot still to do nearest to it (each spot takes
    // the sponge 50 x 50 up and right of its point); with none left by the patch, it goes.
    constexpr float kNear = 90;
    for (int k = 0; k < 3; ++k) {
        HintAnimation* arrow = hint[k + 1];
        if (!arrow) continue;
        const Vec2 dirt = m_dust[size_t(k)]->getPosition();
        const Vec2* best = nullptr;
        for (const Vec2& at : m_bubblePoints)
            if (at != kParkingPoint && (!best || (at - dirt).length() < (*best - dirt).length())) best = &at;
        if (best && (*best + P(25, 25) - dirt).length() <= kNear * avgScale()) arrow->hint_point(*best + P(25, 25));
        else arrow->hide_hint_fade();
    }
}

void phase_5_handSpa::ShowToolPickHint(int tool) {
    const float avg = avgScale();
    auto show = [](int k, Vec2 at) {
        if (hint[k]) hint[k]->hint_fade(at, 0);
    };
    switch (tool) {
    case Tool::Sponge: pointAtDirt(); break;
    case Tool::Cutter:
        for (int k = 0; k < 4; ++k) {
            if (hint[k + 1]) hint[k + 1]->setScale(avg);
            show(k + 1, m_longNails[size_t(k)]->getPosition() + Vec2(0, 40 * POSY));
        }
        break;
    case Tool::PolishRemover:
        for (int k = 0; k < 4; ++k) {
            if (hint[k + 1]) hint[k + 1]->setScale(avg);
            show(k + 1, m_oldPolish[size_t(k)]->getPosition() + Vec2(0, 40 * POSY));
        }
        break;
    case Tool::Tweezer:
        for (int k = 0; k < 4; ++k)
            if (!m_skinFlag[size_t(k)]) show(k + 1, m_deadSkin[size_t(k)]->getPosition() + Vec2(0, 45 * POSY));
        break;
    case Tool::Polish:
        for (int k = 0; k < 5; ++k) {
            if (!m_leftFlag[size_t(k)]) show(k + 1, m_leftPaint[size_t(k)]->getPosition() + Vec2(0, 50 * POSY));
            if (!m_rightFlag[size_t(k)]) show(k + 6, m_rightPaint[size_t(k)]->getPosition() + Vec2(0, 50 * POSY));
        }
        break;
    case Tool::Cream:
        // at the middle of where each tube's cream goes (50 x 50 up and right of these)
        if (!m_firstRubDone && hint[1]) hint[1]->hint_point(P(290, 451) + P(25, 25));
        if (!m_secondRubDone && m_secondTubeAllowed && hint[2]) hint[2]->hint_point(P(581, 451) + P(25, 25));
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- the nail cutter's check, the panel switch

void phase_5_handSpa::check_nail_cmplt() {
    // Hands over from the first shelf to the second, once. Only a count of exactly 4 gets through,
    // and moving it on to 5 turns away any further call.
    if (m_cut != 4) return;
    m_cut = 5;
    HideAllHint();
    if (m_particle) m_particle->ResetParticle(false, P(389, 508), 0.5f);
    m_icons[4]->setOpacity(150);
    m_icons[4]->stopAllActions();
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
    m_toolHeld = false;
    // The held tool is put back in its slot even if the finger is still down. The range check
    // matters because m_currentTool starts at 0, where the icon and the picture in use are both
    // null.
    if (m_currentTool >= 1 && m_currentTool <= kTools) {
        const int t = m_currentTool;
        m_use[size_t(t)]->setPosition(m_slot[size_t(t)]);
        m_use[size_t(t)]->setVisible(false);
        // The icon comes back only after 1.8 s, when its row has long been sent off to x 1000, so
        // it does not pop up on the shelf during the change.
        m_icons[size_t(t)]->runAction(eng::Sequence::create(eng::DelayTime::create(1.8f), eng::Show::create()));
    }
    // the first row slides out to the right, the second row slides in
    for (int t = 1; t <= 4; ++t) MoveToPositionEffect(m_icons[size_t(t)], Vec2(1000, m_slot[size_t(t)].y), 0.5f);
    for (int t = 1; t <= kTools; ++t) m_icons[size_t(t)]->setPositionY(-44);
    // The slots are stored without the 44 by which init lowers the panel, so it is taken off here.
    for (int t = 5; t <= kTools; ++t) MoveToPositionEffect(m_icons[size_t(t)], m_slot[size_t(t)] - Vec2(0, 44), 1.0f);
    // The times build on each other: the spoken line starts at 0.5 s, touches return at 2 s and
    // tool 5 is enabled at 2.5 s.
    touchOffFor(2.0f);
    enableAfter(2.5f, 5);
    sayAfter(0.5f, "REMOVE THE NAIL PAINT .mp3", 1.77f);
    unschedule("check_nail_cmplt");
}

// Leaves its count at 4, unlike check_nail_cmplt and checktool7, so a second call would start the
// handover again. It is meant to be called once per counted wipe.
void phase_5_handSpa::checktool5() {
    if (m_wiped != 4) return;
    enableAfter(0.5f, 6);
    // At scale 0 the marker covers no area, which ends its part once the polish is gone.
    m_cottonMarker->setScale(0);
    sayAfter(0.5f, "REMOVE THE DEAD SKIN .mp3", 1.77f);
}

// Needs both hands complete: 5 left and 4 right does nothing. Setting the left count to 6
// afterwards makes the test fail from then on, so tool 8 is enabled and announced once.
void phase_5_handSpa::checktool7() {
    if (m_leftCount != 5 || m_rightCount != 5) return;
    m_leftCount = 6;
    enableAfter(0.5f, 8);
    sayAfter(0.5f, "APPLY THE CREAM .mp3", 1.73f);
}

// These three only open gates, which lets a delayed callback decide when the next cream step may
// begin.
void phase_5_handSpa::cream_reset_two() { m_secondTubeAllowed = true; }
void phase_5_handSpa::get_touch_first_cream() { m_firstRubAllowed = true; }
void phase_5_handSpa::get_touch_second_cream() { m_secondRubAllowed = true; }

// ---------------------------------------------------------------- the end

void phase_5_handSpa::complete_view() {
    // Takes back what get_touch_first_cream and get_touch_second_cream allowed, so no rubbing is
    // permitted once the scene is complete.
    m_firstRubAllowed = false;
    m_secondRubAllowed = false;
    // The actions go first, so that none of them can change the opacity set on the next line.
    m_icons[8]->stopAllActions();
    m_icons[8]->setOpacity(150);
    // The base hides the setting panel, shows Done and Paint and plays the full-screen burst;
    // the manicure has no closing line. Icons 1-4 wait off stage; they are hidden too so that
    // no tool is left showing.
    std::vector<eng::Node*> panelNodes(m_icons.begin() + 1, m_icons.end());
    // The copy above starts at begin() + 1 to leave out the null filler at index 0.
    panelNodes.push_back(m_panel);
    completeScene(nullptr, panelNodes);
}

// Shows the studio photo if one loads, otherwise the fallback picture. Either becomes m_background
// and goes in above the hand layer at 50, so it covers the manicure. Only a real photo is reported
// through notePhotoShown.
void phase_5_handSpa::Photo_Save() {
    eng::Size win = eng::Director::getInstance().getWinSize();
    eng::Sprite* picture = loadStudioPhoto();
    if (picture) {
        m_background = picture;
        addChild(picture, 52);
        notePhotoShown(m_info.layerName, m_info.photoFile);
    } else {
        picture = eng::Sprite::create(m_info.fallbackImage);
        picture->setPosition(win.width / 2, win.height / 2);
        picture->setScale(POSX, POSY);
        // Has to follow setScale, which would otherwise put POSY back as the vertical scale.
        if (isIphone5) picture->setScaleY(1.3f);
        m_background = picture;
        addChild(picture, 51);
    }
    if (m_paintButton) m_paintButton->setVisible(true);
    if (m_doneButton) m_doneButton->setVisible(true);
}
