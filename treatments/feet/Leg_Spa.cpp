// Pedicure scene: building the scene and its panel, the hints, the foot baths and the clock.
#include "treatments/feet/Leg_Spa.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/EntryEffects.h"
#include "app/Globals.h"
#include "app/ScreenFactory.h"
#include "app/SkeletonCache.h"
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
using treatment::audio;
using treatment::avgScale;
using treatment::kParkingPoint;
using treatment::P;
using treatment::withNumber;

namespace {

eng::Sprite* sprite(eng::Node* parent, const std::string& file, Vec2 at, int z, float scale) {
    eng::Sprite* s = createSprite(parent, file, at, z);
    s->setScale(scale);
    return s;
}
eng::Sprite* spriteXY(eng::Node* parent, const std::string& file, Vec2 at, int z) {
    eng::Sprite* s = createSprite(parent, file, at, z);
    s->setScale(POSX, POSY);
    return s;
}

// Every icon of the tray wholly on screen.
constexpr float kSlotTable[Leg_Spa::kTools + 1][2] = {{0, 0},     {103, 74}, {341, 74}, {630, 74},
                                                      {236, 101}, {519, 78}, {412, 76}};

// Soap spots and the foam bubbles each one shows (first, last, 0-based).
struct SpotRow {
    float x, y;
    // Both ends are included: the spot with 17 and 21 has five bubbles. The ten rows together
    // cover bubbles 0 to 24 once each.
    int first, last;
};
constexpr SpotRow kSpotTable[Leg_Spa::kSpots] = {
    {203.4f, 476.1f, 0, 2},   {100.6f, 476.1f, 3, 3},   {303.2f, 529.1f, 4, 5},   {116.5f, 656.8f, 6, 8},
    {261.3f, 772.6f, 9, 11},  {565.7f, 476.1f, 12, 13}, {663.5f, 475.0f, 14, 14}, {456.9f, 515.9f, 15, 16},
    {504.9f, 766.6f, 17, 21}, {646.6f, 672.8f, 22, 24}};

constexpr float kBubbleTable[Leg_Spa::kBubbles][2] = {
    {185.4f, 470.1f}, {202.4f, 435.1f}, {173.4f, 493.0f}, {105.6f, 505.1f}, {292.2f, 552.8f},
    {302.3f, 534.9f}, {127.5f, 702.6f}, {102.6f, 669.8f}, {112.6f, 718.6f}, {253.3f, 815.4f},
    {217.4f, 807.4f}, {251.4f, 761.6f}, {525.8f, 468.1f}, {521.8f, 446.1f}, {642.5f, 525.0f},
    {463.9f, 544.9f}, {482.9f, 601.9f}, {520.9f, 772.6f}, {504.9f, 842.5f}, {520.9f, 817.4f},
    {526.8f, 780.6f}, {508.9f, 857.4f}, {635.6f, 727.7f}, {606.7f, 694.6f}, {643.6f, 639.7f}};

// init numbers bubbles from 0 and passes i + 1. Bubbles 1 to 3, 13, 14 and 18 fall through to no
// rotation.
float bubbleRotation(int n) {  // n is 1-based
    if ((n >= 4 && n <= 12) || (n >= 15 && n <= 17)) return 90;
    if (n >= 19) return 120;
    return 0;
}

// The first pair of a row is where the drop is drawn, the second where its marker lies. The two
// can be far apart, as in the third row: (516, 409) and (179.4, 655.7).
constexpr float kDropTable[Leg_Spa::kDrops][4] = {
    {271, 386, 272.2f, 390.1f}, {197, 582, 112.5f, 496.0f}, {516, 409, 179.4f, 655.7f}, {561, 553, 523.8f, 420.1f},
    {577, 756, 644.6f, 458.2f}, {635, 447, 526.8f, 626.8f}, {527, 641, 631.6f, 638.9f}, {624, 630, 569.7f, 756.7f}};

// Used as plain units, while kGrabAt below is in design units and must go through P.
const Vec2 kBathIconAt{191.4f, 303.4f};
const Vec2 kGrabAt{554.8f, 881.4f};
// Pivots of the bath icons' half scale (fractions of the screen): with the bowls' places in
// their icons, each bowl is drawn centred at (554.8, 822), on the grab sprite.
const Vec2 kFishBathPivot{172.0f / 768, 155.8f / 1024};
// On a 768 by 1024 screen the flower bowl at (398, 444) lands at x 191.4 + 328.8 + 0.5 * (398 -
// 328.8) = 554.8 and y 303.4 + 593.2 + 0.5 * (444 - 593.2) = 822. Moving a bowl or kBathIconAt
// means working out the pivot again.
const Vec2 kFlowerBathPivot{328.8f / 768, 593.2f / 1024};

}  // namespace

Leg_Spa::Leg_Spa() : TreatmentFamilyA(treatment::kFeetScene) {}

eng::Scene* Leg_Spa::scene() { return sceneWithLayer<Leg_Spa>("Leg_Spa"); }

Leg_Spa* Leg_Spa::create() { return initAutoreleased(new (std::nothrow) Leg_Spa()); }

eng::Rect Leg_Spa::dropTarget() { return eng::Rect(Vec2(385 * POSX, 550 * POSY), eng::Size(30 * POSX, 30 * POSY)); }

bool Leg_Spa::init() {
    // 1. base layer, input off, cache, host promotion, shared layers; 2. the level
    if (!beginSetUp(30, true)) return false;
    Which_level = 4;

    // 3. intro, then touches
    runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), SoundAction::create(m_info.introLine, 2.1f),
                                    eng::CallFunc::create([this] { TouchOn(); }),
                                    SoundAction::create("USE THE SOAP .mp3", 1.41f)));

    // 4. the scene objects, back to front
    createFeetAndBaths();
    createFootMarks();
    createGrabsClockAndDrops();

    createDoneAndPaintButtons(66 * POSY + 44, 938 * POSY + m_info.paintButtonLift);

    // 5. panel, 6. squeeze
    CreateBottomPanel();
    squeezeWithPanel(m_icons, m_panel, -kPanelDrop);

    // 7. the bath icons
    bowl1_move();
    bowl2_move();

    // 8. analytics, Back key
    endSetUp(3.0f);
    return true;
}

// The background, the baths' backs, the hint board, the legs and their dirt, the baths'
// fish, flowers, water and waves.
void Leg_Spa::createFeetAndBaths() {
    const float avg = avgScale();
    createBackground(0);
    m_fishBack = sprite(this, "ph4_bowl2use.png", P(411, 532), 0, avg);
    m_fishBack->setVisible(false);
    m_flowerBack = sprite(this, "ph4_bowl1use.png", P(398, 444), 0, avg);
    m_flowerBack->setVisible(false);
    createHintBoard(110, 25);

    m_legLeft = spriteXY(this, withNumber("ph4_legleft%d.png", Selected_character), P(184, 726), 0);
    m_legRight = spriteXY(this, withNumber("ph4_legright%d.png", Selected_character), P(582, 726), 0);
    m_dirtLeft = spriteXY(this, "ph4leg-dust_left.png", P(213, 646), 0);
    m_dirtRight = spriteXY(this, "ph4leg-dust_right.png", P(550, 643), 0);

    // fish and flowers of the baths, the water and its waves; every one of them, and every fish
    // all along its swim, stays within its bowl as drawn
    const Vec2 fishAt[kFish] = {P(260, 613), P(600, 666), P(516, 473), P(300, 530), P(510, 565)};
    for (int i = 0; i < kFish; ++i) {
        m_sceneFish[size_t(i)] = createFish(this, fishAt[i], i >= 3, 5);
        if (m_sceneFish[size_t(i)]) {
            m_sceneFish[size_t(i)]->setVisible(false);
            swim(m_sceneFish[size_t(i)], fishAt[i], i >= 3, false);
        }
    }
    const Vec2 flowerAt[kFlowers] = {P(300, 425), P(144, 603), P(200, 500), P(440, 430),
                                     P(359, 476), P(569, 630), P(594, 479)};
    for (int i = 0; i < kFlowers; ++i) {
        const int picture = i < 4 ? i + 1 : i - 2;
        eng::Sprite* f = sprite(this, withNumber("ph4_flower_%d.png", picture), flowerAt[i], 5, avg);
        f->setVisible(false);
        pulseForever(f, 0.8f, 1.0f, i < 4 ? 1.0f : 1.5f);
        m_sceneFlowers[size_t(i)] = f;
    }
    m_bathWater = sprite(this, "ph4_bowl2water.png", P(388, 526), 6, avg);
    m_bathWater->setVisible(false);
    m_waves = createparticle(this, "WaterWaves.plist", 388 * POSX, 526 * POSY, 6);
    m_waves->setScale(POSX, 2 * POSY);
    m_waves->stopSystem();
}

// What the tools work on: foam, painted and long nails, dirt specks, soap spots, the clipper.
void Leg_Spa::createFootMarks() {
    const float avg = avgScale();
    // foam bubbles, clear until the soap shows them
    for (int i = 0; i < kBubbles; ++i) {
        eng::Sprite* b = sprite(this, "Img_SprayBubbles.png", P(kBubbleTable[i][0], kBubbleTable[i][1]), 0, avg);
        b->setOpacity(0);
        b->setRotation(bubbleRotation(i + 1));
        m_bubbles[size_t(i)] = b;
    }
    // painted nails
    const Vec2 rightAt[3] = {P(448, 256), P(521, 268), P(655, 361)};
    const Vec2 leftAt[3] = {P(318, 259), P(201, 293), P(114, 364)};
    for (int k = 0; k < 3; ++k) {
        m_rightNails[size_t(k)] =
            sprite(this, withNumber("ph4_rightnailrmve%d.png", k + 1), rightAt[k], 0, k == 1 ? avg * 0.7f : avg);
        m_leftNails[size_t(k)] = sprite(this, withNumber("ph4_leftnailrmve%d.png", k + 1), leftAt[k], 0, avg);
    }
    // long nails
    const char* longNailFiles[4] = {"ph4_leftlegextra-nail_1.png", "ph4_leftlegextra--nail_2.png",
                                    "ph4_rightlegnail1.png", "ph4_rightlegnail2.png"};
    const Vec2 longAt[4] = {P(238.3f, 246.4f), P(149.5f, 300.4f), P(524.8f, 246.4f), P(615.6f, 301.3f)};
    for (int k = 0; k < 4; ++k) m_longNails[size_t(k)] = spriteXY(this, longNailFiles[k], longAt[k], 0);
    // dirt specks
    const Vec2 speckAt[4] = {P(134, 349), P(275, 274), P(549, 316), P(498.8f, 274.5f)};
    for (int k = 0; k < 4; ++k) m_specks[size_t(k)] = sprite(this, "ph4_dust.png", speckAt[k], 0, avg);
    // soap spots: only their boxes count
    for (int k = 0; k < kSpots; ++k)
        m_soapSpots[size_t(k)] = sprite(this, "Setting_1_1.png", P(kSpotTable[k].x, kSpotTable[k].y), -10, avg * 0.5f);
    // the clipper that plays the cut
    m_cutterAction = sprite(this, "ph4_nailcutteruse1.png", kParkingPoint, 5, avg);
}

// The bath icons' grab areas, the soak clock, the water drops and their markers.
void Leg_Spa::createGrabsClockAndDrops() {
    const float avg = avgScale();
    // grab areas of the bath icons and the clock
    m_fishGrab = sprite(this, "ph4_waterbowl2.png", P(kGrabAt.x, kGrabAt.y), 28, avg);
    m_fishGrab->setVisible(false);
    pulseForever(m_fishGrab, 0.85f, 1.0f, 0.3f);
    m_flowerGrab = sprite(this, "ph4_waterbowl1.png", P(kGrabAt.x, kGrabAt.y), 28, avg);
    m_flowerGrab->setVisible(false);
    pulseForever(m_flowerGrab, 0.85f, 1.0f, 0.3f);
    m_clock = sprite(this, "ph4_clock1.png", P(128, 774), 15, avg);
    m_clock->setVisible(false);
    const eng::Size face = m_clock->getContentSize();
    m_clockHand = createSprite(m_clock, "ph4_clockkato.png", Vec2(4 + face.width / 2, face.height / 2 - 3), 0);
    m_clockHand->setScale(1);
    m_clockHand->setAnchorPoint(Vec2(0.6f, 0.2f));
    m_clockHand->setRotation(0);

    // water drops and the markers that dry them
    for (int m = 0; m < kDrops; ++m) {
        m_drops[size_t(m)] =
            sprite(this, withNumber("ph4_waterdrop%d.png", m + 1), P(kDropTable[m][0], kDropTable[m][1]), 10, avg);
        m_drops[size_t(m)]->setVisible(false);
        m_dropMarkers[size_t(m)] =
            sprite(this, "Setting_1_1.png", P(kDropTable[m][2], kDropTable[m][3]), -10, avg * 0.5f);
    }
}

void Leg_Spa::CreateBottomPanel() {
    m_currentTool = 0;
    m_panel = eng::Layer::create();
    addChild(m_panel, 3);
    m_panelSprite = createPanelPicture(m_panel, "ph4_mainpannle.png");
    const float avg = avgScale();
    for (int slot = 1; slot <= kTools; ++slot) {
        m_slot[size_t(slot)] = P(kSlotTable[slot][0], kSlotTable[slot][1]);
        m_icons[size_t(slot)] = createPanelIcon(m_panel, "ph4_panelitem%d.png", slot, m_slot[size_t(slot)], slot <= 3);

        eng::Sprite* use = createSprite(this, withNumber("ph4_panelitemuse%d.png", slot), kParkingPoint, 50);
        use->setScale(avg);
        m_use[size_t(slot)] = use;
    }
    m_use[2]->setAnchorPoint(Vec2(0.5f, 0.85f));
    // The cutter, the tweezer and the towel are hung from the finger so that the part that works
    // (jaws, tips, cloth) is drawn where the scene tests it (toolReach).
    m_use[3]->setAnchorPoint(Vec2(0.75f, 0.5f));
    m_use[5]->setAnchorPoint(Vec2(0.59f, 0.5f));
    m_use[5]->setRotation(85);
    m_use[6]->setAnchorPoint(Vec2(0.31f, 0.16f));
    m_showerParticles = createparticle(this, "shower_view1_particle1.plist", kParkingPoint.x, kParkingPoint.y, 49);
    m_showerParticles->setScale(1);
    m_showerParticles->stopSystem();
    m_showerMarker = createSprite(this, "Setting_1_1.png", kParkingPoint, -10);
    m_showerMarker->setScale(0.5f * POSX, 2 * POSY);
    m_showerMarker->setRotation(45);
    m_cottonPad = createSprite(m_panel, "ph3_panelitem4_child.png", P(288, 49), 4);
    m_cottonPad->setScale(avg);
    m_cottonPad->setVisible(false);
    enabletool(1);
    PanelEntryEffect();
}

// The range 1 to 3 matches the icons that are visible at the start.
void Leg_Spa::PanelEntryEffect() { panelEntry(m_panelSprite, m_icons, 1, 3); }

void Leg_Spa::enabletool(int n) {
    openTool(m_icons, n, 0.8f, 1.0f);
    // Tool 2 is announced as 0, and a number outside 1 to kTools is not announced at all.
    if (n >= 1 && n <= kTools) announceToolAvailable(n == 2 ? 0 : n);
}

// ---------------------------------------------------------------- hints

void Leg_Spa::ShowToolPickHint(int tool) {
    switch (tool) {
    case Tool::Soap:
        for (int k = 0; k < kSpots; ++k)
            if (!m_spotFlags[size_t(k)])
                m_hints[size_t(k)]->hint_fade(m_soapSpots[size_t(k)]->getPosition() + Vec2(0, 50 * POSY), 0);
        break;
    case Tool::Cutter: {
        const Vec2 at[4] = {P(238.3f, 276.4f), P(149.5f, 350.4f), P(524.8f, 296.4f), P(615.6f, 351.3f)};
        for (int k = 0; k < 4; ++k)
            if (!m_nailCut[size_t(k)]) m_hints[size_t(k)]->hint_fade(at[k], 0);
        break;
    }
    case Tool::PolishRemover: {
        const Vec2 right[3] = {P(448, 286), P(521, 318), P(655, 411)};
        const Vec2 left[3] = {P(318, 309), P(201, 343), P(114, 414)};
        for (int k = 0; k < 3; ++k) {
            if (!m_rightPaint[size_t(k)]) m_hints[size_t(k)]->hint_fade(right[k], 0);
            if (!m_leftPaint[size_t(k)]) m_hints[size_t(k) + 3]->hint_fade(left[k], 0);
        }
        break;
    }
    case Tool::Tweezer: {
        const Vec2 at[4] = {P(134, 399), P(275, 324), P(549, 354.5f), P(498.8f, 324.5f)};
        for (int k = 0; k < 4; ++k)
            if (!m_speck[size_t(k)]) m_hints[size_t(k)]->hint_fade(at[k], 0);
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- foot baths

eng::SkeletonAnimation* Leg_Spa::createFish(eng::Node* parent, Vec2 at, bool mirrored, int z) {
    eng::SkeletonAnimation* fish = createSkeletonWithCache("Fish.json", "Fish.atlas", 1.0f);
    if (!fish) return nullptr;
    fish->setPosition(at);
    // A negative x scale mirrors the picture; swim must be given the same mirrored flag to turn it
    // the right way.
    fish->setScale(mirrored ? -POSX : POSX, POSY);
    fish->setAnimation(0, "Animation_1_Idle", true);
    parent->addChild(fish, z);
    return fish;
}

void Leg_Spa::swim(eng::SkeletonAnimation* fish, Vec2 start, bool mirrored, bool inIcon) {
    // mirrored fish swim left first, the others right first
    const char* first = mirrored ? "Animation_2" : "Animation_2_EB";
    const char* second = mirrored ? "Animation_2_EB" : "Animation_2";
    Vec2 out, back;
    if (!mirrored) {
        out = start + Vec2(inIcon ? 100 : 60, 0);
        back = inIcon ? start : start - Vec2(100, 0);
    } else {
        out = start - Vec2(inIcon ? 150 : 100, 0);
        back = inIcon ? start : start + Vec2(120, 0);
    }
    const float outScale = mirrored ? POSX : -POSX;
    const float backScale = -outScale;
    auto turn = [](float sx) { return eng::CallFuncN::create([sx](eng::Node* n) { n->setScale(sx, POSY); }); };
    fish->runAction(eng::RepeatForever::create(eng::Sequence::create(
        AddAnimation::create(fish, first, false, 1), eng::MoveTo::create(2, out), turn(outScale),
        AddAnimation::create(fish, second, false, 1), eng::MoveTo::create(2, back), turn(backScale))));
}

eng::Layer* Leg_Spa::buildBathIcon(bool fish) {
    const float avg = avgScale();
    eng::Layer* icon = eng::Layer::create();
    icon->setPosition(kBathIconAt);
    // Half size about a pivot chosen so that the offered bowl is drawn over its grab area,
    // below the setting panel's buttons.
    icon->setAnchorPoint(fish ? kFishBathPivot : kFlowerBathPivot);
    icon->setScale(0.5f);
    icon->setVisible(false);
    addChild(icon, 28);
    auto part = [&](const std::string& file, Vec2 at, int z) {
        eng::Sprite* s = createSprite(icon, file, at, z);
        s->setScale(avg);
        return s;
    };
    if (fish) {
        m_fishBowlPicture = part("ph4_bowl2use.png", P(554.8f, 881.4f), 28);
        eng::Sprite* water = part("ph4_bowl__water.png", P(560.7f, 722.7f), 28);
        water->setScale(1.1f * POSX, POSY);
        const Vec2 at[kFish] = {P(216, 983), P(636, 1036), P(516, 843), P(382, 738), P(733, 589)};
        for (int i = 0; i < kFish; ++i)
            if (eng::SkeletonAnimation* f = createFish(icon, at[i], i >= 3, 28)) swim(f, at[i], i >= 3, true);
        eng::ParticleSystem* waves = createparticle(icon, "WaterWaves.plist", 554.8f * POSX, 881.4f * POSY, 30);
        waves->setScale(POSX, 2 * POSY);
    } else {
        m_flowerBowlPicture = part("ph4_bowl1use.png", P(398, 444), 28);
        eng::Sprite* water = part("ph4_bowl__water.png", P(394.0f, 383.2f), 28);
        water->setScale(1.1f * POSX, POSY);
        const Vec2 at[kFlowers] = {P(235, 457), P(144, 703), P(137, 570), P(400, 336),
                                   P(359, 576), P(569, 730), P(594, 579)};
        for (int i = 0; i < kFlowers; ++i) {
            eng::Sprite* f = part(withNumber("ph4_flower_%d.png", i < 4 ? i + 1 : i - 2), at[i], 28);
            pulseForever(f, 0.8f, 1.0f, i < 4 ? 1.0f : 1.5f);
        }
        part("ph4_flower_4.png", P(339, 727), 0);
        eng::ParticleSystem* waves = createparticle(icon, "WaterWaves.plist", 429.0f * POSX, 537.9f * POSY, 30);
        waves->setScale(POSX, 2 * POSY);
    }
    return icon;
}

void Leg_Spa::bowl1_move() { m_fishIcon = buildBathIcon(true); }
void Leg_Spa::bowl2_move() { m_flowerIcon = buildBathIcon(false); }

bool Leg_Spa::onBath(const eng::Sprite* grab, const eng::Sprite* bowl, Vec2 p) const {
    if (grab->getBoundingBox().containsPoint(p)) return true;
    if (!bowl || !bowl->getParent()) return false;
    const Vec2 inIcon = bowl->getParent()->convertToNodeSpace(convertToWorldSpace(p));
    return bowl->getBoundingBox().containsPoint(inIcon);
}

bool Leg_Spa::grabBath(Vec2 p) {
    if (onBath(m_fishGrab, m_fishBowlPicture, p) && m_fishIcon->isVisible() && m_speck[0] == 2 &&
        m_fishBowlState == 0) {
        m_fishIcon->setPosition(p - Vec2(450, 450));
        m_settingPanel->HideSettingPanel();
        TapSound();
        m_fishBowlState = 1;
        showBoardWithTheLegs(7);
        return true;
    }
    if (onBath(m_flowerGrab, m_flowerBowlPicture, p) && m_flowerIcon->isVisible() && m_fishBowlState == 2 &&
        m_flowerBowlState == 0) {
        m_flowerIcon->setPosition(p - Vec2(380, 300));
        m_settingPanel->HideSettingPanel();
        TapSound();
        m_flowerBowlState = 1;
        showBoardWithTheLegs(8);
        return true;
    }
    return false;
}

void Leg_Spa::dragBath(Vec2 p) {
    bool fish;
    if (m_fishBowlState == 1) {
        fish = true;
        // The grab area follows the finger, so a bath let go early must have it put back;
        // putBathBack does that.
        m_fishGrab->setPosition(p + Vec2(0, 70));
        m_fishIcon->setPosition(p - Vec2(450, 450));
    } else if (m_flowerBowlState == 1) {
        fish = false;
        m_flowerGrab->setPosition(p + Vec2(0, 70));
        m_flowerIcon->setPosition(p - Vec2(380, 300));
    } else {
        return;
    }
    // The test box starts 50 units above the finger. A hit drops the bath at once, without waiting
    // for the finger to lift.
    const eng::Rect touchRect(Vec2(p.x, p.y + 50 * POSY), eng::Size(35 * POSX, 35 * POSY));
    if (touchRect.intersectsRect(dropTarget())) dropBath(fish);
}

void Leg_Spa::dropBath(bool fish) {
    eng::Layer* icon = fish ? m_fishIcon : m_flowerIcon;
    icon->setVisible(false);
    icon->setPosition(kParkingPoint);
    m_settingPanel->ShowSettingPanel();
    HideAllHint();
    m_hints[0]->HideHint();
    TouchOff();
    if (fish) {
        m_fishBowlState = 2;
    } else {
        m_fishBowlState = 3;
        m_flowerBowlState = 2;
    }
    m_legLeft->setLocalZOrder(2);
    m_legRight->setLocalZOrder(2);
    legLift(true);
    if (fish) {
        m_fishGrab->setPosition(kParkingPoint);
        m_fishBack->setVisible(true);
        for (eng::SkeletonAnimation* f : m_sceneFish)
            if (f) f->setVisible(true);
        m_bathWater->setVisible(true);
        m_clock->setVisible(true);
    } else {
        m_flowerGrab->setPosition(kParkingPoint);
        m_flowerBack->setVisible(true);
        m_bathWater->setPosition(P(388, 526));
        m_bathWater->setVisible(true);
        for (eng::Sprite* f : m_sceneFlowers) f->setVisible(true);
        m_clock->setPosition(P(128, 774));
    }
    EntryEffects::EntryAction(m_clock, 0.2f, 0.0f, EnterFromLeft);
    if (eng::random::lrand48() % 3 == 0) audio().playEffect("WAIT FOR SOMETIME .mp3", false);
    schedule(eng::Selector{[this](float dt) { RunClock(dt); }, "RunClock"}, 0, eng::kRepeatForever, 0.6f);
}

void Leg_Spa::putBathBack() {
    // State 1 means a bath is still being carried. One already dropped is at 2 or more and is left
    // alone.
    if (m_fishBowlState == 1) {
        m_fishIcon->setPosition(kBathIconAt);
        m_fishIcon->setVisible(true);
        HideAllHint();
        m_fishGrab->setPosition(P(kGrabAt.x, kGrabAt.y));
        m_fishBowlState = 0;
    } else if (m_flowerBowlState == 1) {
        m_flowerIcon->setPosition(kBathIconAt);
        m_flowerIcon->setVisible(true);
        HideAllHint();
        m_flowerGrab->setPosition(P(kGrabAt.x, kGrabAt.y));
        m_flowerBowlState = 0;
    }
}

namespace {

// The legs lift out of sight at once and, after a moment, come down again.
eng::FiniteTimeAction* comeDownWithTheLegs(Vec2 home) {
    return eng::Sequence::create(eng::Place::create(home + Vec2(0, 1500 * POSY)), eng::DelayTime::create(0.3f),
                                 eng::MoveTo::create(0.3f, home));
}

}  // namespace

void Leg_Spa::legLift(bool startWaves) {
    m_legsAway = true;
    for (eng::Sprite* leg : {m_legLeft, m_legRight}) {
        const Vec2 home = leg == m_legLeft ? P(184, 726) : P(582, 726);
        std::vector<eng::FiniteTimeAction*> steps{comeDownWithTheLegs(home)};
        if (startWaves && leg == m_legLeft) steps.push_back(eng::CallFunc::create([this] { Start_PAr(); }));
        if (leg == m_legLeft) steps.push_back(eng::CallFunc::create([this] { legsBack(); }));
        leg->runAction(eng::Sequence::create(steps));
    }
}

void Leg_Spa::legsBack() {
    m_legsAway = false;
    // still in hand: a tool, or a bath (boards 7 and 8)
    const bool held = m_boardWaiting == 7   ? m_fishBowlState == 1
                      : m_boardWaiting == 8 ? m_flowerBowlState == 1
                                            : m_currentTool == m_boardWaiting;
    if (m_boardWaiting != 0 && held) ShowToolHint(m_boardWaiting);
    m_boardWaiting = 0;
}

// A board waits for the legs while they are still lifted out of a bath.
void Leg_Spa::showBoardWithTheLegs(int k) {
    if (m_legsAway) m_boardWaiting = k;
    else ShowToolHint(k);
}

void Leg_Spa::Start_PAr() { m_waves->resetSystem(); }

void Leg_Spa::RunClock(float dt) {
    if (!m_timerSound) {
        m_timerSound = 1;
        m_timerSoundId = audio().playEffect("Timer.mp3", false);
        scheduleOnce([this](float) { reset_sound(); }, 1.64f, "reset_sound");
    }
    // One degree a sixtieth of a second of play, from a first tick of one degree: a full turn
    // lasts 6 s at any frame rate, not 360 frames.
    const float turned = m_clockHand->getRotation() == 0 ? 1.0f : 60.0f * dt;
    m_clockHand->setRotation(std::min(360.0f, m_clockHand->getRotation() + turned));
    if (m_clockHand->getRotation() < 360) return;

    m_timerSound = 0;
    if (m_timerSoundId) audio().stopEffect(m_timerSoundId);
    unschedule("reset_sound");
    m_waves->stopSystem();
    const Vec2 away(-50000 * POSX, 0);
    if (m_fishBowlState == 2) {
        m_clockHand->setRotation(0);
        for (eng::SkeletonAnimation* f : m_sceneFish)
            if (f) f->setVisible(false);
        m_fishBack->runAction(eng::MoveBy::create(0.3f, away));
        EntryEffects::EntryAction(m_bathWater, 0.3f, 0.0f, ExitToLeft);
        EntryEffects::EntryAction(m_clock, 0.2f, 0.0f, ExitToLeft);
        m_flowerIcon->setVisible(true);
        m_hints[0]->OneWayHintAnimation(0.1f, 565, 884, 385, 550, -1, 1);
        legLift(false);
        announceToolAvailable(8);
    } else {
        m_flowerBack->runAction(eng::MoveBy::create(0.3f, away));
        EntryEffects::EntryAction(m_bathWater, 0.3f, 0.0f, ExitToLeft);
        for (eng::Sprite* f : m_sceneFlowers) f->setVisible(false);
        EntryEffects::EntryAction(m_clock, 0.2f, 0.0f, ExitToLeft);
        for (eng::Sprite* d : m_drops) {  // the drops lie on the legs and come down with them
            d->setVisible(true);
            d->runAction(comeDownWithTheLegs(d->getPosition()));
        }
        enabletool(6);
        m_icons[6]->setVisible(true);
        EntryEffects::EntryAction(m_icons[6], 0.2f, 0.1f, EnterFromBottom);
        m_panelSprite->setVisible(true);
        legLift(false);
        audio().playEffect("USE THE TOWEL .mp3", false);
    }
    TouchOn();
    unschedule("RunClock");
}

void Leg_Spa::reset_sound() {
    // One timer name serves three sounds, and a single call clears only the first flag it finds
    // set, in the order shower, towel, timer.
    if (m_showerSound) m_showerSound = 0;
    else if (m_towelSound) m_towelSound = 0;
    else if (m_timerSound) m_timerSound = 0;
}

// ---------------------------------------------------------------- completion

void Leg_Spa::view_complete() {
    if (m_completed) return;
    m_particle->ResetParticle(true, P(384, 700), 0.1f);
    // Comes before the closing line, or that would be stopped too. A scene without a closing line
    // leaves the pointer null and stays silent.
    audio().stopAllEffects();
    if (m_info.closingLine) audio().playEffect(m_info.closingLine, false);
    m_settingPanel->HideSettingPanel();
    m_doneButton->setVisible(true);
    m_paintButton->setVisible(true);
    m_panel->setVisible(false);
    announceComplete();
}
