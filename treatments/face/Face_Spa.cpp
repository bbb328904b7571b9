// Face scene: building the scene, the character, the panel, the eyes and the hints.
#include "treatments/face/Face_Spa.h"

#include <cstdio>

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

// Tool home points in the bottom panel layer (index 0 unused).
// Each row of the tray stands evenly spaced across the screen, every icon wholly on it.
constexpr float kHome[Face_Spa::kTools + 1][2] = {{0, 0},       {76.8f, 136},  {230.4f, 78}, {384, 124},
                                                  {537.6f, 99}, {691.2f, 115}, {76.8f, 77},  {230.4f, 78},
                                                  {384, 78},    {537.6f, 114}, {691.2f, 92}};

// Design units before CreateCharacter scales them and then takes 125 off y. At POSY 1 the first
// row, y 715, ends up at 590.
constexpr float kMarkerTable[Face_Spa::kMarkers][2] = {
    {271, 715}, {294, 748}, {313, 720}, {342, 751}, {385, 748}, {441, 749}, {487, 747}, {350, 700}, {417, 718},
    {390, 690}, {470, 714}, {379, 646}, {400, 611}, {374, 586}, {337, 587}, {267, 595}, {303, 563}, {286, 530},
    {336, 533}, {321, 488}, {356, 466}, {388, 442}, {413, 468}, {445, 470}, {455, 505}, {427, 556}, {449, 586},
    {489, 587}, {519, 604}, {473, 555}, {484, 521}, {502, 553}, {509, 711}, {268, 558}};

constexpr float kDropTable[Face_Spa::kDrops][2] = {
    {345, 708}, {406, 738}, {395, 658}, {459, 711}, {495, 739}, {268, 590}, {319, 563}, {441, 572},
    {500, 580}, {488, 521}, {445, 480}, {394, 456}, {324, 482}, {285, 524}, {374, 588}, {426, 535}};

// One foam bubble: its place in design units, its rotation in degrees, the two scales it pulses
// between (multiplied by the average scale later), and the timing. Each half of the pulse lasts
// base plus a random part of span, so base 0.5 and span 0.3 give 0.5 to 0.8 seconds.
struct BubbleRow {
    float x, y, rotation, s1, s2, base, span;
};
// The row number is the bubble's index in m_bubbles and m_bubblePoints too, so moving a row
// changes which bubble every index means. Unlike markers and drops, these points get no extra
// shift in y.
constexpr BubbleRow kBubbleTable[Face_Spa::kBubbles] = {
    {278, 428, 0, 0.5f, 0.95f, 0.5f, 0.3f},   {289, 390, 0, 0.5f, 0.95f, 0.5f, 0.3f},
    {352, 444, 0, 0.5f, 0.95f, 0.5f, 0.3f},   {358, 402, 0, 0.5f, 0.95f, 0.5f, 0.3f},
    {464, 428, 0, 0.5f, 0.95f, 0.5f, 0.3f},   {454, 392, 0, 0.5f, 0.95f, 0.5f, 0.3f},
    {324, 621, 0, 0.5f, 0.95f, 0.5f, 0.3f},   {351, 582, 0, 0.5f, 0.95f, 0.5f, 0.3f},
    {372, 619, 0, 0.5f, 0.95f, 0.5f, 0.3f},   {425, 594, 0, 0.5f, 0.95f, 0.5f, 0.3f},
    {372, 529, 0, 0.55f, 0.5f, 0.7f, 0.2f},   {374, 502, 0, 0.55f, 0.5f, 0.7f, 0.2f},
    {531, 558, 0, 0.55f, 0.5f, 0.7f, 0.2f},   {206, 521, 90, 0.55f, 0.5f, 0.7f, 0.2f},
    {551, 523, 90, 0.55f, 0.5f, 0.7f, 0.2f},  {439, 318, 150, 0.85f, 0.8f, 0.7f, 0.2f},
    {238, 433, 270, 0.65f, 0.8f, 0.7f, 0.2f}, {299, 328, 270, 0.65f, 0.8f, 0.7f, 0.2f},
    {291, 321, 45, 0.65f, 0.8f, 0.6f, 0.2f}};

}  // namespace

Face_Spa::Face_Spa() : TreatmentFamilyA(treatment::kFaceScene) {}

eng::Scene* Face_Spa::scene() { return sceneWithLayer<Face_Spa>("Face_Spa"); }

// The nothrow new yields null instead of an exception when memory runs out, and that null is what
// initAutoreleased then receives.
Face_Spa* Face_Spa::create() { return initAutoreleased(new (std::nothrow) Face_Spa()); }

bool Face_Spa::init() {
    // 1. base layer, input off, cache, host promotion, shared layers; 2. the level
    if (!beginSetUp(3, true)) return false;
    Which_level = 3;

    // 3. intro line, then touches (3.8 s after the scene opens)
    runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), SoundAction::create(m_info.introLine, 2.3f),
                                    eng::CallFunc::create([this] { TouchOn(); })));

    // 4. background, 5. hint board
    createBackground(0);
    createHintBoard(110, 2);

    const float avg = avgScale();
    // 6. shower head, 7. its handle area (only its box is used), 8. its jet
    m_showerHead = createSprite(this, "ph3_Shower_Use.png", kParkingPoint, 50);
    m_showerHead->setAnchorPoint(Vec2(0.95f, 0.8f));
    m_showerHead->setScale(avg);
    m_showerHandle = createSprite(this, "Setting_1_1.png", P(649.56f, 130.57f), -50);
    m_showerHandle->setScale(0.5f * POSX, 4 * POSY);
    m_showerHandle->setRotation(-17);
    m_showerParticles = createparticle(m_showerHead, "shower_view1_particle1.plist", 214, 1450, -1);
    m_showerParticles->setScale(1);
    m_showerParticles->stopSystem();

    // 9. use sprites
    auto useSprite = [&](const char* file) {
        eng::Sprite* s = createSprite(this, file, kParkingPoint, 50);
        s->setScale(avg);
        return s;
    };
    m_towelUse = useSprite("ph3_Towel_USe.png");
    m_noseStripUse = useSprite("ph3_Nose_MaskUse.png");
    m_greenBrush = useSprite("ph3_Green_Maskbrush.png");
    m_yellowBrush = useSprite("ph3_Yeallow_Maskbrush.png");
    m_yellowBrush->setFlippedX(true);
    m_yellowBrush->setRotation(30);

    // 10. panel, 11. perfume jet on icon 10
    CreateBottomPanel();
    m_perfumeParticles = createparticle(m_icons[10], "spray.plist", 65, 166, 0);
    m_perfumeParticles->setScale(-0.98f, 1);
    m_perfumeParticles->setDuration(eng::ParticleSystem::DURATION_INFINITY);
    m_perfumeParticles->stopSystem();

    // 12. cream tube
    m_creamTube = useSprite("ph3_Pink_TubeUse.png");
    // The strip, the brushes' tips and the tube's nozzle are drawn on the spot each one works on.
    m_noseStripUse->setAnchorPoint(Vec2(0.5f, 0.71f));
    m_greenBrush->setAnchorPoint(Vec2(0.56f, 0.38f));
    m_yellowBrush->setAnchorPoint(Vec2(0.55f, 0.4f));
    m_creamTube->setAnchorPoint(Vec2(0.63f, 0.5f));

    // 13. Done and Paint
    createDoneAndPaintButtons(66 * POSY + 44, 938 * POSY + m_info.paintButtonLift);

    // 14. the princess
    CreateCharacter();

    // 15. squeeze
    squeezeWithPanel(m_icons, m_bottomPanel, -kPanelDrop);

    // 16. analytics, Back key
    endSetUp(1.5f);
    return true;
}

void Face_Spa::CreateCharacter() {
    const int n = Selected_character;
    m_characterLayer = eng::Layer::create();
    addChild(m_characterLayer, 2);
    eng::Layer* L = m_characterLayer;

    auto part = [&](const std::string& file, Vec2 at, int z) { return characterPart(L, file, at, z); };
    m_body = part(withNumber("ph3_Character%d.png", n), P(389, 248), 2);
    m_headTowel = part(withNumber("ph3_charTowel%d.png", n), P(381.03f, 714.73f), 25);
    m_eyeWhiteLeft = part(withNumber("ph3_charEye_Whote_Part - Left%d.png", n), P(293, 508), 0);
    m_eyeWhiteRight = part(withNumber("ph3_charEye_Whote_Part - Right%d.png", n), P(478, 508), 0);
    m_lensLeft = part(withNumber("ph3_charEye_Lance - Left%d.png", n), P(288, 510), 0);
    m_lensHomeLeft = m_lensLeft->getPosition();
    m_lensRight = part(withNumber("ph3_charEye_Lance - Right%d.png", n), P(477, 508), 0);
    m_lensHomeRight = m_lensRight->getPosition();
    m_eyeLash = part(withNumber("ph3_charEye_Lash%d.png", n), P(385.03f, 516.97f), 25);
    m_eyeLiner = part(withNumber("ph3_charEye_Liner%d.png", n), P(384.05f, 508.97f), 25);
    m_eyesClosed = part("ph3_charEye_Close.png", P(384.05f, 512), 25);
    m_eyesClosed->setVisible(false);
    m_lips = part(withNumber("ph3_charLips%d.png", n), P(389, 347), 20);
    m_brows = part(withNumber("ph3_charEye_Bro%d.png", n), P(381, 568), 20);
    createFaceMarks();
    createWaterAndFoam();
}

// What the tools take off the face (pimples, marks, dust, blackheads, dark circles), the
// mask, and the canvas the face is painted into.
void Face_Spa::createFaceMarks() {
    const float avg = avgScale();
    eng::Layer* L = m_characterLayer;
    auto part = [&](const std::string& file, Vec2 at, int z) { return characterPart(L, file, at, z); };
    auto partXY = [&](const std::string& file, Vec2 at, int z) {
        eng::Sprite* s = createSprite(L, file, at, z);
        s->setScale(POSX, POSY);
        return s;
    };
    const Vec2 pimpleAt[4] = {P(317, 313), P(435, 291), P(290, 592), P(500, 384)};
    for (int k = 0; k < 4; ++k)
        m_pimples[size_t(k)] = part(withNumber("ph3_charPimple (%d).png", k + 1), pimpleAt[k], 30);
    for (int k = 0; k < 4; ++k) m_marks[size_t(k)] = part("ph3_charPimple-(5).png", kParkingPoint, 30);
    const Vec2 dustAt[4] = {P(476, 390), P(279, 417), P(382, 288), P(385, 591)};
    for (int k = 0; k < 4; ++k) m_dust[size_t(k)] = part(withNumber("ph3_charDust_(%d).png", k + 1), dustAt[k], 30);
    for (int k = 0; k < 5; ++k) {
        Vec2 at = k < 4 ? dustAt[k] : P(386, 456.02f);
        m_dabs[size_t(k)] = part("ph3_Pink_Mask_2use.png", at, 30);
        m_dabs[size_t(k)]->setOpacity(0);
    }
    m_dabs[4]->setScale(avg / 2);
    m_blackheads = partXY("ph3_charNose_Injury.png", P(379, 422), 30);
    m_darkLeft = partXY("ph3_charEye_dark_Part - Left.png", P(287, 488), 30);
    m_darkLeft->setFlippedX(true);
    m_darkRight = partXY("ph3_charEye_dark_Part - Right.png", P(476, 488), 30);
    m_darkRight->setFlippedX(true);
    m_mask = partXY("ph3_Green_Mask_Use.png", P(383.08f, 478.07f), 10);
    m_faceCopy = createSprite(L, "ph3_charFace_3.png", P(384.05f, 531.96f), 0);
    m_faceCopy->setScale(POSX * 1.01f, POSY);
    eng::Size win = eng::Director::getInstance().getWinSize();
    m_faceCanvas = eng::RenderTexture::create(int(win.width), int(win.height));
    if (m_faceCanvas) {
        m_faceCanvas->setPosition(win.width / 2, win.height / 2);
        L->addChild(m_faceCanvas, 11);
    }
}

// The point tables, the running drops, the coverage markers, the foam, the spray's box and
// the eraser; the face drawn into its canvas once, and the blinking started.
void Face_Spa::createWaterAndFoam() {
    const float avg = avgScale();
    eng::Layer* L = m_characterLayer;
    // point tables
    for (int i = 0; i < kMarkers; ++i)
        m_markerPoints[size_t(i)] = P(kMarkerTable[i][0], kMarkerTable[i][1]) - Vec2(0, 125);
    for (int i = 0; i < kDrops; ++i) m_dropPoints[size_t(i)] = P(kDropTable[i][0], kDropTable[i][1]) - Vec2(0, 130);
    for (int i = 0; i < kBubbles; ++i) m_bubblePoints[size_t(i)] = P(kBubbleTable[i].x, kBubbleTable[i].y);

    // water drops: each runs down its own path now and then, forever (hidden until the rinse)
    for (int i = 0; i < kDrops; ++i) {
        eng::Sprite* d = createSprite(L, "ph3_charDrop.png", kParkingPoint, 50);
        d->setScale(0.8f * POSX, 0.8f * POSY);
        d->setVisible(false);
        const Vec2 start = m_dropPoints[size_t(i)];
        const float wait = 1.5f + 3 * draw01();
        d->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::DelayTime::create(wait), eng::Place::create(start),
                                  eng::CallFuncN::create([](eng::Node* drop) { drop->setOpacity(255); }),
                                  eng::MoveTo::create(1.5f, start - Vec2(0, 10 * POSX)),
                                  eng::CallFuncN::create([](eng::Node* drop) { drop->setOpacity(0); }))));
        m_drops[size_t(i)] = d;
    }
    // coverage markers, never seen
    for (int i = 0; i < kMarkers; ++i) {
        eng::Sprite* m = createSprite(L, "close.png", m_markerPoints[size_t(i)], -1080);
        m->setScale(avg * 0.2f);
        m_markers[size_t(i)] = m;
    }
    // foam bubbles, pulsing from the start while still transparent
    for (int i = 0; i < kBubbles; ++i) {
        const BubbleRow& row = kBubbleTable[i];
        eng::Sprite* b = createSprite(L, "Img_SprayBubbles.png", m_bubblePoints[size_t(i)], 24);
        b->setScale(0);
        b->setOpacity(0);
        b->setRotation(row.rotation);
        const float t1 = row.base + row.span * draw01();
        const float t2 = row.base + row.span * draw01();
        b->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(t1, row.s1 * avg), eng::ScaleTo::create(t2, row.s2 * avg))));
        m_bubbles[size_t(i)] = b;
    }
    // the spray's hit box: behind the background, only its box counts
    m_sprayBox = createSprite(this, "fire.png", P(384.05f, 532.96f), -12);
    m_sprayBox->setScale(avg * 3);
    // the eraser brush, drawn only into the face canvas
    m_eraser = treatment::PaintReveal::createEraserBrush(this, "Pencil_Brush.png", -11111);

    if (m_faceCanvas) {
        m_faceCanvas->begin();
        m_faceCopy->visit();
        m_faceCanvas->end();
    }
    EyeBlink();
}

void Face_Spa::CreateBottomPanel() {
    m_selectedTool = 0;
    m_bottomPanel = eng::Layer::create();
    addChild(m_bottomPanel, 3);
    m_panelSprite = createPanelPicture(m_bottomPanel, "ph3_Panel.png");
    for (int t = 1; t <= kTools; ++t) {
        m_iconHome[size_t(t)] = P(kHome[t][0], kHome[t][1]);
        m_icons[size_t(t)] = createPanelIcon(m_bottomPanel, "ph3_toolitem%d.png", t, m_iconHome[size_t(t)], t <= 5);
    }
    enabletool(1);
    PanelEntryEffect();
}

void Face_Spa::PanelEntryEffect() { panelEntry(m_panelSprite, m_icons, 1, 5); }

void Face_Spa::enabletool(int tool) { openPanelTool(m_icons, tool, kTools, m_showerOnScreen, m_showerHead); }

// Turns the panel to its second page. The nose and dark circle stages are set to 2 and the held
// tool is sent home before tool 6 opens and the icons change places.
void Face_Spa::NextPanelItemCome() {
    eng::AudioEngine::getInstance().playEffect("REMOVE THE BLACK HEADS .mp3", false);
    m_noseStage = 2;
    m_rightDarkCircle = 2;
    ToolMoveAtoriginalPlace(0.1f);
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
    enabletool(6);
    for (int k = 1; k <= 5; ++k) {
        m_icons[size_t(k)]->setVisible(false);
        // Slot k gives way to slot k + 5, so 3 is replaced by 8. The value passed to the entry
        // effect grows from 0.1 for icon 6 to 0.5 for icon 10, which staggers them.
        m_icons[size_t(k) + 5]->setVisible(true);
        EntryEffects::EntryAction(m_icons[size_t(k)], 0.2f, 0.1f, ExitToLeft);
        EntryEffects::EntryAction(m_icons[size_t(k) + 5], 0.2f, float(k) * 0.1f, EnterFromBottom);
    }
}

// ---------------------------------------------------------------- eyes

void Face_Spa::EyeBlink() {
    const float d1 = 1 + 2 * draw01();
    const float d2 = 1 + 3 * draw01();
    m_eyesClosed->stopAllActions();
    m_eyeLiner->stopAllActions();
    m_eyeLash->stopAllActions();
    m_eyesClosed->setVisible(false);
    m_eyeLiner->setVisible(true);
    m_eyeLash->setVisible(true);
    m_eyesClosed->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::DelayTime::create(d1), eng::Show::create(), eng::DelayTime::create(0.5f),
                              eng::Hide::create(), eng::DelayTime::create(d2))));
    for (eng::Sprite* s : {m_eyeLiner, m_eyeLash}) {
        s->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::DelayTime::create(d1), eng::Hide::create(),
                                                                      eng::DelayTime::create(0.5f), eng::Show::create(),
                                                                      eng::DelayTime::create(d2))));
    }
}

// Leaves the eyes shut, wherever the blink happened to be. EyeBlink opens them and starts the loop
// again.
void Face_Spa::Stop_Eyeblink() {
    m_eyesClosed->stopAllActions();
    m_eyeLiner->stopAllActions();
    m_eyeLash->stopAllActions();
    m_eyesClosed->setVisible(true);
    m_eyeLiner->setVisible(false);
    m_eyeLash->setVisible(false);
}

// Each lens moves 0.4 percent of the way from its home to the finger, so a finger 250 units away
// shifts it by 1. Measuring from home and not from the current position keeps repeated calls from
// adding up.
void Face_Spa::DoEyeRotation() {
    m_lensLeft->setPosition(m_lensHomeLeft + (m_touchPoint - m_lensHomeLeft) * 0.004f);
    m_lensRight->setPosition(m_lensHomeRight + (m_touchPoint - m_lensHomeRight) * 0.004f);
}

void Face_Spa::StopEyeRotation() {
    m_lensLeft->setPosition(m_lensHomeLeft);
    m_lensRight->setPosition(m_lensHomeRight);
}

// ---------------------------------------------------------------- hints

void Face_Spa::ShowToolPickHint(int tool) {
    switch (tool) {
    case Tool::FaceWash:
        // foam group g washes dust spot s; spot s has hand s - 1
        for (int s = 0; s < 4; ++s) {
            static constexpr int groupOfSpot[4] = {2, 1, 4, 3};
            if (m_dustWashed[size_t(groupOfSpot[s])]) continue;
            Vec2 at = m_dust[size_t(s)]->getPosition();
            m_hints[size_t(s)]->hint_fade(Vec2(at.x + 60 * POSX, at.y), 90);
        }
        break;
    case Tool::PimpleRemover:
        for (int k = 0; k < 4; ++k)
            if (m_pimples[size_t(k)]->isVisible())
                m_hints[size_t(k)]->hint_fade(m_pimples[size_t(k)]->getPosition() + Vec2(0, 40 * POSY), 0);
        break;
    case Tool::MarkRemover:
        for (int k = 0; k < 4; ++k)
            if (m_marks[size_t(k)]->isVisible())
                m_hints[size_t(k)]->hint_fade(m_marks[size_t(k)]->getPosition() + Vec2(0, 40 * POSY), 0);
        break;
    case Tool::DarkCircleRemover:
        if (m_darkLeft->isVisible()) m_hints[0]->hint_fade(m_darkLeft->getPosition() - Vec2(0, 50 * POSY), 180);
        if (m_darkRight->isVisible()) m_hints[1]->hint_fade(m_darkRight->getPosition() - Vec2(0, 50 * POSY), 180);
        break;
    case Tool::NoseStrip: m_hints[0]->hint_fade(P(381, 480), 0); break;
    case Tool::Cream:
        for (int k = 0; k < 5; ++k)
            if (!m_dabPut[size_t(k)])
                m_hints[size_t(k)]->hint_fade(m_dabs[size_t(k)]->getPosition() + Vec2(0, 40 * POSY), 0);
        break;
    case Tool::Perfume: m_hints[0]->hint_fade(P(478, 375), 0); break;
    default: break;
    }
}

void Face_Spa::show_hint() { m_hints[0]->hint_fade(P(381, 480), 0); }

// Each call runs its own sequence on the scene, so it returns at once and does not cancel a line
// queued earlier.
void Face_Spa::sayAfter(float delay, const char* line, float length) {
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), SoundAction::create(line, length)));
}

// Clears only flags that are exactly 1 and leaves other values alone. It neither stops a sound nor
// touches the stored sound ids.
void Face_Spa::reset_sound() {
    if (m_showerPlaying == 1) m_showerPlaying = 0;
    if (m_maskPlaying == 1) m_maskPlaying = 0;
    if (m_towelPlaying == 1) m_towelPlaying = 0;
}
