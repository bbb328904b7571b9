// Underarm scene: building the scene, the princess, the panel, the hints, the eyes and the shower.
#include "treatments/underarm/UnderArm.h"

#include <cstdio>
#include <string>

#include "app/EntryEffects.h"
#include "app/Globals.h"
#include "app/ScreenFactory.h"
#include "app/TimelineActions.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/render/Texture.h"
#include "pieces/SettingPanel.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/common/Units.h"

using eng::Vec2;
using treatment::avgScale;
using treatment::draw01;
using treatment::kParkingPoint;
using treatment::P;
using treatment::withNumber;

namespace {

// Each row of the tray stands evenly spaced across the screen, every icon wholly on it.
constexpr float kHome[UnderArm::kTools + 1][2] = {{0, 0},     {96, 100}, {288, 88},  {480, 80},
                                                  {672, 116}, {128, 96}, {384, 106}, {640, 108}};

// The first index is the side, 0 for left and 1 for right. Each side's points run from top to
// bottom, the left one from y 445.22 down to 413.23, and the razor hint relies on that order.
constexpr float kRazorTable[2][UnderArm::kRazorPoints][2] = {
    {{203.37f, 445.22f}, {205.32f, 435.06f}, {206.40f, 425.12f}, {207.37f, 413.23f}},
    {{554.79f, 449.11f}, {558.79f, 438.09f}, {561.71f, 427.06f}, {564.73f, 416.26f}}};

struct BubbleRow {
    float x, y, rotation;
};
constexpr BubbleRow kBubbleTable[UnderArm::kBubbles] = {
    {541.72f, 431.17f, 0},  {537.83f, 439.17f, 0},  {513.84f, 421.23f, 60}, {208.34f, 437.22f, 310},
    {251.25f, 385.13f, 80}, {247.25f, 369.14f, 80}, {252.33f, 417.12f, 80}};

constexpr float kDropTable[UnderArm::kDrops][2] = {
    {324.19f, 400.26f}, {385.03f, 396.16f}, {439.92f, 399.18f}, {253.30f, 433.11f},
    {252.33f, 466.18f}, {537.83f, 419.07f}, {233.31f, 402.21f}, {555.77f, 481.09f},
    {544.74f, 389.24f}, {509.84f, 446.08f}, {509.84f, 416.26f}, {516.86f, 390.11f},
    {245.30f, 383.19f}, {272.21f, 403.29f}, {527.78f, 470.07f}, {229.31f, 432.03f}};

// 34 on the left arm, then 27 on the right arm.
constexpr float kMarkerTable[UnderArm::kMarkers][2] = {
    {227.34f, 951.17f}, {245.30f, 943.17f}, {211.37f, 928.26f}, {239.36f, 921.34f}, {201.43f, 910.32f},
    {230.39f, 900.38f}, {189.43f, 889.35f}, {221.31f, 879.41f}, {183.38f, 867.31f}, {213.42f, 854.34f},
    {172.47f, 846.35f}, {204.35f, 832.51f}, {163.50f, 826.46f}, {194.40f, 811.55f}, {151.50f, 797.50f},
    {187.38f, 787.56f}, {147.51f, 775.46f}, {171.50f, 765.51f}, {124.49f, 689.65f}, {147.51f, 697.65f},
    {129.57f, 671.72f}, {155.50f, 678.63f}, {135.51f, 648.81f}, {160.47f, 660.69f}, {144.48f, 628.71f},
    {169.44f, 638.87f}, {154.42f, 605.80f}, {178.41f, 619.85f}, {164.47f, 583.97f}, {188.46f, 596.94f},
    {173.44f, 559.98f}, {199.38f, 572.95f}, {188.35f, 535.99f}, {209.32f, 547.01f}, {510.86f, 812.41f},
    {507.89f, 792.53f}, {544.74f, 798.58f}, {533.83f, 772.65f}, {564.73f, 782.59f}, {551.77f, 758.60f},
    {584.73f, 767.46f}, {570.79f, 741.52f}, {602.66f, 753.63f}, {590.67f, 729.64f}, {623.63f, 735.69f},
    {607.64f, 713.64f}, {607.64f, 686.63f}, {637.57f, 674.74f}, {597.69f, 657.67f}, {631.63f, 647.73f},
    {636.60f, 708.67f}, {587.64f, 635.84f}, {623.63f, 624.82f}, {577.70f, 612.93f}, {613.69f, 601.91f},
    {566.68f, 587.86f}, {602.66f, 577.92f}, {556.74f, 565.82f}, {590.67f, 552.85f}, {551.77f, 543.99f},
    {579.76f, 536.85f}};

// The odour wisps: three frames, 0.3 s each, forever.
void animateOdour(eng::Sprite* wisps, const char* side) {
    eng::Animation* frames = eng::Animation::create();
    for (int k = 1; k <= 3; ++k)
        frames->addSpriteFrameWithFile(withNumber((std::string("ph6_vasihairG_") + side + "%d.png").c_str(), k));
    frames->setDelayPerUnit(0.3f);
    wisps->runAction(eng::RepeatForever::create(eng::Animate::create(frames)));
}

}  // namespace

UnderArm::UnderArm() : TreatmentFamilyA(treatment::kUnderArmScene) {}

eng::Scene* UnderArm::scene() { return sceneWithLayer<UnderArm>("UnderArm"); }

UnderArm* UnderArm::create() { return initAutoreleased(new (std::nothrow) UnderArm()); }

bool UnderArm::init() {
    // 1. base layer, input off, cache, host promotion, 2. shared layers
    if (!beginSetUp(30, false)) return false;

    // 3. intro line, touches 4.5 s after the scene opens, then the first tool's line
    runAction(eng::Sequence::create({eng::DelayTime::create(1.5f), SoundAction::create(m_info.introLine, 3.0f),
                                     eng::CallFunc::create([this] { TouchOn(); }),
                                     SoundAction::create("USE THE SOAP .mp3", 1.41f)}));

    // 4. background, hint board, shower, water box, shower jet, razor lines
    createBackground(0);
    createHintBoard(0, 40);
    const float avg = avgScale();
    m_showerHead = createSprite(this, "ph4_panelitemuse2.png", kParkingPoint, 50);
    m_showerHead->setScale(POSX, POSY);
    m_showerHead->setAnchorPoint(Vec2(0.5f, 0.85f));
    m_waterBox = createSprite(this, "Setting_1_1.png", kParkingPoint, -10);
    m_waterBox->setScale(0.5f * POSX, POSY);
    m_waterBox->setRotation(45);
    m_waterBox->setVisible(false);
    m_showerParticles = createparticle(this, "shower_view1_particle1.plist", kParkingPoint.x, kParkingPoint.y, 49);
    m_showerParticles->setScale(1);
    // The water sprays down and to the left, so it falls through the water box (100 left of and
    // 100 below the head), where it rinses.
    m_showerParticles->setAngle(225);
    m_showerParticles->stopSystem();
    for (int side = 0; side < 2; ++side) {
        auto& line = side == 0 ? m_razorLeft : m_razorRight;
        for (int i = 0; i < kRazorPoints; ++i) {
            eng::Sprite* s =
                createSprite(this, "Setting_1_1.png", P(kRazorTable[side][i][0], kRazorTable[side][i][1]), -25);
            s->setScale(avg * 0.1f);
            s->setVisible(false);
            line[size_t(i)] = s;
        }
    }

    // 5. panel, 6. the deodorant's mist on icon 7
    CreateBottomPanel();
    m_sprayParticles = createparticle(m_icons[7], "spray.plist", 33.61f, 157.56f, -1);
    m_sprayParticles->setScale(1);
    m_sprayParticles->stopSystem();

    // 7. Done and Paint
    createDoneAndPaintButtons(66 * POSY + 44, 938 * POSY + m_info.paintButtonLift);

    // 8. the princess
    CreateCharacter();

    // 9. squeeze
    squeezeWithPanel(m_icons, m_bottomPanel, -kPanelDrop);

    // 10. analytics, Back key
    endSetUp(3.0f);
    return true;
}

void UnderArm::CreateCharacter() {
    const float avg = avgScale();
    const int n = Selected_character;
    m_characterLayer = eng::Layer::create();
    addChild(m_characterLayer, 2);
    eng::Layer* L = m_characterLayer;

    auto part = [&](const std::string& file, Vec2 at, int z) { return characterPart(L, file, at, z); };
    m_body = part(withNumber("ph6_charBody%d.png", n), P(387, 512), 0);
    eng::Sprite* hand = createSprite(m_body, "ph5_hand-cut.png", Vec2(152, 1197), 0);
    hand->setScale(avg);
    m_face = part(withNumber("ph6_charface%d.png", n), P(371, 688), 2);
    part(withNumber("ph6_charEye_White_Part%d.png", n), P(373.03f, 674.74f), 0);
    m_lens = part(withNumber("ph6_charEye_Lance%d.png", n), P(372.06f, 674.74f), 0);
    m_lensHome = m_lens->getPosition();
    part(withNumber("ph6_charEyeLiner%d.png", n), P(372.06f, 674.74f), 5);
    part(withNumber("ph6_charEye_Lash%d.png", n), P(373.03f, 678.63f), 5);
    part(withNumber("ph6_charLips%d.png", n), P(377.03f, 577.92f), 5);
    part("ph6_charTowel.png", P(370.11f, 803.55f), 12);
    part(withNumber("ph6_charEye_BRO%d.png", n), P(372.06f, 709.75f), 5);

    const Vec2 dustAt[3] = {P(614, 660), P(163, 645), P(166, 645)};
    for (int k = 0; k < 3; ++k) m_dust[size_t(k)] = part(withNumber("ph6_dust%d.png", k + 1), dustAt[k], 20);
    const Vec2 pimpleAt[3] = {P(611, 595), P(220, 490), P(143, 639)};
    for (int k = 0; k < 3; ++k) m_pimples[size_t(k)] = part(withNumber("ph6_pimple%d.png", k + 1), pimpleAt[k], 20);
    m_hairLeft = part("ph6_vasihair_L.png", P(201, 422), 20);
    m_hairRight = part("ph6_vasihair_R.png", P(562, 422), 20);
    m_odourLeft = part("ph6_vasihairG_L.png", P(197, 468), 19);
    animateOdour(m_odourLeft, "L");
    m_odourRight = part("ph6_vasihairG_R.png", P(567, 477), 19);
    animateOdour(m_odourRight, "R");

    // the bare skin first, so the masks lie above it; the canvas holds a copy of it
    m_skinCopy = createSprite(L, "ph6_Bodyspa skin.png", P(387.08f, 510.92f), 4);
    m_skinCopy->setScale(POSX, POSY);
    m_maskLeft = part("ph6_Mask_Use_02L.png", P(186.46f, 722.72f), 4);
    m_maskRight = part("ph6_Mask_Use_02R.png", P(575.76f, 643.76f), 4);
    m_armCanvas = treatment::PaintReveal::createCanvas(L, m_skinCopy, 11);

    for (int i = 0; i < kBubbles; ++i) {
        const BubbleRow& row = kBubbleTable[i];
        eng::Sprite* b = part("ph6_Bubles.png", P(row.x, row.y), 25);
        b->setOpacity(0);
        b->setRotation(row.rotation);
        m_bubbles[size_t(i)] = b;
    }
    // water drops: each runs down its own path now and then, forever (hidden until the rinse)
    for (int i = 0; i < kDrops; ++i) {
        eng::Sprite* d = createSprite(L, "ph3_charDrop.png", kParkingPoint, 50);
        d->setScale(0.8f * POSX, 0.8f * POSY);
        d->setVisible(false);
        const Vec2 start = P(kDropTable[i][0], kDropTable[i][1]);
        d->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::DelayTime::create(1.5f + 3 * draw01()), eng::Place::create(start),
                                   eng::CallFuncN::create([](eng::Node* node) { node->setOpacity(255); }),
                                   eng::MoveTo::create(1.5f, start - Vec2(0, 10 * POSX)),
                                   eng::CallFuncN::create([](eng::Node* node) { node->setOpacity(0); })})));
        m_drops[size_t(i)] = d;
    }
    // coverage markers of the arm mask, never seen
    for (int i = 0; i < kMarkers; ++i) {
        eng::Sprite* m = createSprite(L, "close.png", P(kMarkerTable[i][0], kMarkerTable[i][1]), -1080);
        m->setScale(avg * 0.2f);
        m_markers[size_t(i)] = m;
    }
    // the eraser brush, drawn only into the arm canvas
    m_eraser = treatment::PaintReveal::createEraserBrush(this, "Pencil_Brush.png", -11111);
}

void UnderArm::CreateBottomPanel() {
    m_selectedTool = 0;
    m_bottomPanel = eng::Layer::create();
    addChild(m_bottomPanel, 3);
    m_panelSprite = createPanelPicture(m_bottomPanel, "ph6_Panel.png");
    for (int t = 1; t <= kTools; ++t) {
        m_iconHome[size_t(t)] = P(kHome[t][0], kHome[t][1]);
        m_icons[size_t(t)] = createPanelIcon(m_bottomPanel, "ph6_panelitem%d.png", t, m_iconHome[size_t(t)], t <= 4);
    }
    const float avg = avgScale();
    for (int t = 1; t <= 6; ++t) {
        eng::Sprite* use = createSprite(this, withNumber("ph6_panelitemuse%d.png", t), kParkingPoint, 50);
        use->setScale(avg);
        m_useSprites[size_t(t)] = use;
    }
    // The towel's cloth, the razor's blade, the remover's tip and the brush's tip are drawn on
    // the spot each one works on (toolReach).
    m_useSprites[2]->setAnchorPoint(Vec2(0.31f, -0.09f));
    m_useSprites[3]->setAnchorPoint(Vec2(0.6f, 0.24f));
    m_useSprites[4]->setAnchorPoint(Vec2(0.36f, 0.3f));
    m_useSprites[6]->setAnchorPoint(Vec2(0.27f, 0.3f));
    enabletool(1);
    PanelEntryEffect();
}

void UnderArm::PanelEntryEffect() { panelEntry(m_panelSprite, m_icons, 1, 4); }

void UnderArm::enabletool(int tool) { openPanelTool(m_icons, tool, kTools, m_showerOnScreen, m_showerHead); }

// Swaps the first group of icons for the second and opens tool 5, the first of the new group.
void UnderArm::NextPanelCome() {
    eng::AudioEngine::getInstance().playEffect("USE THE SCRUBBER .mp3", false);
    m_pimplesRemoved = 4;
    enabletool(5);
    for (int k = 1; k <= 4; ++k) {
        m_icons[size_t(k)]->setVisible(false);
        EntryEffects::EntryAction(m_icons[size_t(k)], 0.2f, 0.1f, ExitToLeft);
    }
    for (int k = 5; k <= 7; ++k) {
        m_icons[size_t(k)]->setVisible(true);
        // The last delay-like value grows by 0.1 per icon, 0.2, 0.3 and 0.4 for icons 5, 6 and 7,
        // so they arrive one after another.
        EntryEffects::EntryAction(m_icons[size_t(k)], 0.2f, 0.2f + 0.1f * float(k - 5), EnterFromBottom);
    }
}

// ---------------------------------------------------------------- hints and eyes

void UnderArm::ShowToolPickHint(int tool) {
    const float avg = avgScale();
    switch (tool) {
    case Tool::Soap:
        if (m_soapStage <= 14) {
            m_hints[0]->hint_fade(P(239, 433), 60);
            m_hints[1]->hint_fade(P(602, 443), 60);
        }
        break;
    case Tool::Towel:
        if (m_wipeCount <= 15) {
            m_hints[0]->hint_point(P(252.33f, 466.18f));  // at the drop on the left arm
            m_hints[1]->hint_fade(P(534, 500), 0);
            m_hints[2]->hint_fade(P(378.11f, 447.16f), 0);
        }
        break;
    case Tool::Razor: {
        const float down = 30 * POSY;
        if (m_razorLeftProgress < 4) {
            Vec2 a = m_razorLeft[0]->getPosition(), b = m_razorLeft[3]->getPosition();
            m_hints[0]->OneWayHintAnimation(0.2f, a.x, a.y - down, b.x, b.y - down, -1, 1);
        }
        if (m_razorRightProgress <= 3) {
            Vec2 a = m_razorRight[0]->getPosition(), b = m_razorRight[3]->getPosition();
            m_hints[1]->OneWayHintAnimation(0.2f, a.x, a.y - down, b.x, b.y - down, -1, 1);
        }
        break;
    }
    case Tool::PimpleRemover:
        for (int k = 0; k < 3; ++k) {
            eng::Sprite* pimple = m_pimples[size_t(k)];
            if (pimple->getScaleX() == avg)
                m_hints[size_t(k)]->hint_fade(pimple->getPosition() + Vec2(0, 50 * POSY), 0);
        }
        break;
    case Tool::Scrubber:
        if (!m_spongeLeft) m_hints[0]->hint_fade(m_dust[0]->getPosition() + Vec2(0, 50 * POSY), 0);
        if (!m_spongeRight) m_hints[1]->hint_fade(m_dust[1]->getPosition() + Vec2(0, 50 * POSY), 0);
        break;
    case Tool::Spray:
        if (!m_sprayLeft) {
            m_hints[0]->hint_fade(P(199, 483), 0);
            m_hints[0]->setLocalZOrder(2);
        }
        if (!m_sprayRight) {
            m_hints[1]->hint_fade(P(522.81f, 480.09f), 0);
            m_hints[1]->setLocalZOrder(2);
        }
        break;
    default: break;
    }
}

// The lens shifts by 0.4 percent of the distance to the touch: 250 units away moves it 1 unit.
// Starting from the resting place each time stops the shifts from adding up. There is no clamp, so
// the small factor alone keeps the lens in the eye.
void UnderArm::DoEyeRotation() { m_lens->setPosition(m_lensHome + (m_touchPoint - m_lensHome) * 0.004f); }

void UnderArm::StopEyeRotation() { m_lens->setPosition(m_lensHome); }

// ---------------------------------------------------------------- the shower

void UnderArm::Shower_Entry() {
    // Must be set before enabletool, which reads it to choose the branch that includes the shower
    // head.
    m_showerOnScreen = 1;
    enabletool(0);
    m_showerHead->setPosition(P(631.63f, 132.70f));
    EntryEffects::EntryAction(m_showerHead, 0.3f, EnterFromRight);
}

// Ends the spraying but leaves the head on screen and the held flag alone; Shower_Exit clears
// those.
void UnderArm::Stop_Shower_Par() {
    m_showerPlaying = 0;
    auto& audio = eng::AudioEngine::getInstance();
    // This silences every effect now playing, spoken lines included, not just the water.
    audio.stopAllEffects();
    if (m_showerSoundId) audio.stopEffect(m_showerSoundId);
    m_settingPanel->ShowSettingPanel();
    m_showerParticles->setLocalZOrder(-49);
    m_showerParticles->setPosition(kParkingPoint);
    m_showerParticles->stopSystem();
    // The box is parked along with the jet, so no rinse area is left behind over the princess.
    m_waterBox->setPosition(kParkingPoint);
}

// Clearing m_showerOnScreen returns enabletool to its ordinary branch. No tool is opened here;
// that is left to the caller.
void UnderArm::Shower_Exit() {
    Stop_Shower_Par();
    m_showerHeld = 0;
    HideAllHint();
    m_settingPanel->ShowSettingPanel();
    m_showerOnScreen = 0;
    EntryEffects::EntryAction(m_showerHead, 0.3f, ExitToRight);
}

// ---------------------------------------------------------------- bursts, sounds, completion

void UnderArm::tool_complete_particle() {
    m_particle->ResetParticle(false, P(192, 572), 0);
    burstAt(P(574, 567));
}

// The position must already be in screen units. If creation fails the burst is skipped and not
// counted, so m_extraParticleLayers matches the layers really added.
void UnderArm::burstAt(Vec2 at) {
    ParticleSetup* more = ParticleSetup::create();
    if (!more) return;
    addChild(more, 100);
    ++m_extraParticleLayers;
    more->ResetParticle(false, at, 0);
}

// One timer serves all four rubbing sounds, so every flag is cleared whichever tool set it. The
// sounds themselves are not stopped.
void UnderArm::Reset_Sound() {
    if (m_soapPlaying == 1) m_soapPlaying = 0;
    if (m_towelPlaying == 1) m_towelPlaying = 0;
    if (m_spongePlaying == 1) m_spongePlaying = 0;
    if (m_maskPlaying == 1) m_maskPlaying = 0;
}

// Keeps a sound from piling up on itself while a rub goes on: calls are ignored until the flag
// drops after the given seconds. The flag passed in must be one of the four that Reset_Sound
// clears, or the sound would play only once.
void UnderArm::rubSound(int& playing, uint32_t& id, const char* file, float seconds) {
    if (playing) return;
    playing = 1;
    id = eng::AudioEngine::getInstance().playEffect(file, false);
    scheduleOnce([this](float) { Reset_Sound(); }, seconds, "Reset_Sound");
}

void UnderArm::view_complete() {
    if (m_completed) return;
    m_particle->ResetParticle(true, P(384, 700), 0.1f);
    // Stopping the effects has to come before the closing line, which would otherwise be cut off
    // with them. The line is optional and a null one is skipped.
    eng::AudioEngine::getInstance().stopAllEffects();
    if (m_info.closingLine) eng::AudioEngine::getInstance().playEffect(m_info.closingLine, false);
    m_settingPanel->HideSettingPanel();
    m_doneButton->setVisible(true);
    m_paintButton->setVisible(true);
    m_bottomPanel->setVisible(false);
    // The hidden panel keeps its boxes: no tool may be picked from it any more.
    for (int t = 1; t <= kTools; ++t) m_icons[size_t(t)]->setOpacity(treatment::opacity::Locked);
    announceComplete();
}
