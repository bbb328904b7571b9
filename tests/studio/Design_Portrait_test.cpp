// The painting studio over a finished treatment: strokes of every pen, the eraser, stickers,
// the size slider, the panels' buttons, and the photo capture handed back to the treatment.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/Globals.h"
#include "app/demoClass.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "studio/Album.h"
#include "studio/CanvasHistory.h"
#include "studio/Design_Portrait.h"
#include "support/Harness.h"

using namespace eng;

namespace {

// A treatment stand-in: an empty layer that takes the photo back.
class FakeTreatment : public Layer, public PhotoReceiver {
public:
    // Two-step construction: when init fails the new object's own reference is released and null
    // comes back. On success that reference goes to the autorelease pool, so the layer must be
    // added to a parent (SetUp adds it to the scene) to outlive the pool.
    static FakeTreatment* create() {
        auto* layer = new FakeTreatment();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    // Counts calls instead of setting a flag, so a test can tell one handover from a repeated one.
    void Photo_Save() override { ++photoSaves; }
    int photoSaves = 0;
};

// A solid white square, so stamp counts show in the pixels whatever the brush pictures look like.
Texture* solidTexture(int side) {
    // All four bytes are 0xFF, so a pixel is opaque white in any channel order, and the tint and
    // opacity of the sprite using it decide what lands on the canvas.
    return Texture::createWithPixels(side, side, std::vector<uint32_t>(size_t(side) * size_t(side), 0xFFFFFFFFu));
}

// Fixture that runs a squeezed FakeTreatment with an open studio on top. Tests reach the studio in
// two ways: the helpers here call its handlers directly, while harness->tap and harness->drag send
// input through the running scene, where menus compete for the touch.
class StudioTest : public ::testing::Test {
protected:
    // The order matters: the globals are reset first, then the screen size and level are set, so
    // the reset cannot undo them. The scene is already running when the studio is created and
    // attached.
    void SetUp() override {
        harness = std::make_unique<gdtest::Harness>();
        resetGlobals();
        My_ScreenSize = Size(768, 1024);
        // Level 3 makes the capture write paint_Save.png, the file most capture tests look for.
        Which_level = 3;
        Scene* scene = Scene::create();
        // The milestones report this name as their scene, and milestoneScene reads it back.
        scene->setTraceName("FakeTreatment");
        treatment = FakeTreatment::create();
        treatment->setScaleY(0.8f);  // squeezed about the screen centre, like every treatment
        scene->addChild(treatment);
        harness->run(scene);
        studio = Design_Portrait::create();
        ASSERT_NE(studio, nullptr);
        treatment->addChild(studio, 100000);
        // Tests that build a second studio and care where it sits repeat this 150-unit drop, so
        // positions measured on one studio hold for the next.
        studio->setPositionY(studio->getPositionY() - 150);
        // A single step is far short of the half second in waitUntilOpened, so the back button
        // does not answer yet when a test body starts.
        harness->step(1);
    }
    void TearDown() override { harness.reset(); }

    // Calls the studio's handlers directly, so no menu can take the touch first and whatever is
    // refused is refused by the studio itself. The Touch lives on the stack, so its pointer in the
    // set is good just for the duration of the call. Any phase other than Began or Moved is
    // delivered as Ended.
    void touch(Touch::Phase phase, Vec2 at, Vec2 previous) {
        Touch t;
        t.set(0, at, previous, previous, at);
        const TouchSet set{&t};
        switch (phase) {
        case Touch::Phase::Began: studio->onTouchesBegan(set); break;
        case Touch::Phase::Moved: studio->onTouchesMoved(set); break;
        default: studio->onTouchesEnded(set); break;
        }
    }
    void tap(Vec2 at) {
        touch(Touch::Phase::Began, at, at);
        touch(Touch::Phase::Ended, at, at);
    }
    // A finger comes down at `at` and the canvases are wiped of its stamp, so only the
    // moves that follow show.
    void fingerDown(Vec2 at) {
        // The studio has seen the touch begin, so the moves that follow count as part of a stroke;
        // clearing the canvases afterwards does not change that.
        touch(Touch::Phase::Began, at, at);
        studio->getMainCanvas()->clear(0, 0, 0, 0);
        studio->getUnderCanvas()->clear(0, 0, 0, 0);
    }
    // The studio hands over only once it has finished opening.
    void waitUntilOpened() { harness->stepSeconds(0.5); }
    // Where a node is drawn: the centre of its picture on screen.
    static Vec2 drawnCentre(const Node* node) {
        const Size size = node->getContentSize();
        // The conversion goes through every parent, so the treatment's 0.8 squeeze, the studio's
        // drop and a panel's current slide are all included. Measure again after anything has
        // moved.
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // Sends one single move for the whole distance, so everything painted between the two ends
    // comes from the studio filling the gap with stamps.
    void stroke(Vec2 from, Vec2 to) {
        touch(Touch::Phase::Began, from, from);
        touch(Touch::Phase::Moved, to, from);
        touch(Touch::Phase::Ended, to, to);
    }
    // Canvas pixel (straight RGBA) at design point (x, y) of a 768 x 1024 canvas.
    static std::array<int, 4> pixel(RenderTexture* canvas, int x, int y) {
        const std::vector<uint8_t> px = canvas->readPixelsRGBA();
        // The bytes run in rows from the top while y counts from the bottom, hence 1023 - y. Point
        // (300, 400) is in row 623, so its red byte is at (623 * 768 + 300) * 4 = 1915056. Points
        // outside the canvas would index past the data.
        const size_t i = (size_t(1023 - y) * 768 + size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    static int alpha(RenderTexture* canvas, int x, int y) { return pixel(canvas, x, y)[3]; }
    // The first x in [from, to) on row y whose alpha `fails`, or -1, from one read of the canvas.
    template <typename Fails>
    static int firstOnRow(RenderTexture* canvas, int y, int from, int to, Fails fails) {
        // Reading the canvas once outside the loop matters here, because alpha() fetches the
        // entire canvas for each pixel it is asked about.
        const std::vector<uint8_t> px = canvas->readPixelsRGBA();
        for (int x = from; x < to; ++x)
            if (fails(px[(size_t(1023 - y) * 768 + size_t(x)) * 4 + 3])) return x;
        return -1;
    }
    // The photo row (from the bottom) that shows what is on screen at height y: the photo is
    // the unsqueezed treatment, centred 238 units below its bottom edge.
    static int photoRow(float y) { return int(std::lround(512 + (y - 512) / 0.8f + 238)); }
    // Gives all three brushes the same 20-unit square, so a stamp's width is 20 times the sprite's
    // scale. The opacity goes to the main brush alone; the halo and the eraser keep theirs. Tests
    // that choose a pen call this after pickPen, so that the pen's own setup does not replace the
    // square.
    void useSolidBrushes(uint8_t opacity) {
        RefPtr<Texture> solid = solidTexture(20);
        studio->getBrush()->setTexture(solid.get());
        studio->getBrush()->setOpacity(opacity);
        studio->getHalo()->setTexture(solid.get());
        studio->getEraserBrush()->setTexture(solid.get());
    }
    // Calls the button's handler directly, so a pen can be chosen without opening the paint panel.
    void pickPen(int tag) { studio->Main_Button_Method(studio->getPenButton(tag)); }
    void openPaintPanel() {
        studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopPaintTag));
        // A step is 0.01 s, so 70 steps give the panel 0.7 s to finish its slide; until then it
        // counts as moving, not open.
        harness->step(70);
    }
    // The scene named by the last milestone `what`, or empty.
    std::string milestoneScene(const std::string& what) const {
        std::string scene;
        // Each match overwrites the previous one, so the last event wins. value() with a default
        // also keeps events that lack the key from throwing.
        for (const nlohmann::json& e : harness->events("milestone"))
            if (e.value("what", "") == what) scene = e.value("scene", "");
        return scene;
    }

    // Only the harness is owned here. The two pointers below are borrowed from the scene tree, and
    // the studio removes itself after a capture, so tests that go on afterwards set their pointer
    // to null.
    std::unique_ptr<gdtest::Harness> harness;
    FakeTreatment* treatment = nullptr;
    Design_Portrait* studio = nullptr;
};

TEST_F(StudioTest, OpensWithPencilWhiteAndBothPanelsAboveTheScreen) {
    EXPECT_TRUE(ispaintpopupopen);
    EXPECT_TRUE(studio->isPencil());
    EXPECT_FALSE(studio->isEraser() || studio->isStickerMode() || studio->isTwoColour() || studio->isRainbow());
    EXPECT_EQ(studio->getSelectedColour(), 2);
    EXPECT_EQ(studio->getSelectedSticker(), 1);
    // The panel's y equals the screen height, which parks it above the visible area.
    EXPECT_EQ(studio->getPaintPanel()->getPositionY(), 1024);
    EXPECT_FALSE(studio->getPaintPanel()->isVisible());
    EXPECT_FALSE(studio->getStickerPanel()->isVisible());
    EXPECT_FLOAT_EQ(studio->getSliderKnob()->getPositionX(), 366);
    EXPECT_FLOAT_EQ(studio->getBrush()->getScaleX(), 0.45f);
    EXPECT_EQ(studio->getEraserBrush()->getBlendFunc(), BlendFunc::ERASE);
    // Palette buttons sit on their grid: button 8 is on the second row, second column.
    EXPECT_EQ(studio->getColourButton(1008)->getPosition(), Vec2(250 - 384, 561 - 512));
    EXPECT_EQ(milestoneScene("studio_open"), "FakeTreatment");
}

// The whole screen as drawn: the running scene with its banner squeeze, straight RGBA rows
// from the top.
std::vector<uint8_t> drawScreen() {
    // Drawing the running scene into a fresh target picks up every scale and offset between scene
    // and canvas, which reading a canvas directly would miss. The pixels are returned by value, so
    // they outlive the target.
    RefPtr<RenderTexture> screen = RenderTexture::create(768, 1024);
    screen->begin();
    Director::getInstance().getRunningScene()->visit();
    screen->end();
    return screen->readPixelsRGBA();
}
std::array<int, 4> screenPixel(const std::vector<uint8_t>& screen, Vec2 at) {
    // The fraction is cut off to find the pixel, and the point must lie within 768 x 1024 because
    // nothing here checks the index.
    const size_t i = (size_t(1023 - int(at.y)) * 768 + size_t(at.x)) * 4;
    return {screen[i], screen[i + 1], screen[i + 2], screen[i + 3]};
}

TEST_F(StudioTest, StrokesAndStickersLandUnderTheFingerHoweverTheTreatmentHangs) {
    // One way the treatment can hang on screen. Each case gets a studio of its own, so no paint
    // carries over from the case before.
    struct Case {
        const char* name;
        float treatmentY, studioLift;  // the back scene is lowered, and lifts its studio back
        const char* banner;            // a banner report from the host, or null
    };
    // The banner case has to stay last: the scene's 0.9 scale is not undone in the loop, while the
    // treatment's y is set afresh for each case.
    const Case cases[] = {{"squeezed treatment", 0, 0, nullptr},
                          {"lowered back scene", -105, 105, nullptr},
                          {"bottom banner", 0, 0, "89"}};
    // From the top of the head down to the bottom corner, away from the buttons.
    const Vec2 fingers[] = {Vec2(400, 990), Vec2(150, 520), Vec2(700, 130)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        studio->removeFromParentAndCleanup(true);
        treatment->setPositionY(c.treatmentY);
        if (c.banner) {
            KeyValueStore::getInstance().setBoolForKey("Ad_Gravity_Bottom", true);
            hostCallback_ScaleMyView(c.banner);
            harness->stepSeconds(0.6);
            // Without this check the banner case could pass on an unsqueezed scene and prove
            // nothing.
            ASSERT_FLOAT_EQ(treatment->getScene()->getScaleY(), 0.9f);
        }
        studio = Design_Portrait::create();
        treatment->addChild(studio, 100000);
        studio->setPositionY(studio->getPositionY() - 150 + c.studioLift);
        harness->step(1);
        useSolidBrushes(255);
        studio->getBrush()->setScale(1.0f);  // a 20-unit square

        for (const Vec2 finger : fingers) {
            // The tap covers about 10 units to each side of the finger, and the drag runs from 40
            // to 20 units left of it. The point 30 units to the left can therefore be painted by
            // the drag alone, so each check below tests one gesture.
            harness->tap(finger);
            harness->drag(finger + Vec2(-40, 0), finger + Vec2(-20, 0), 4);
        }
        const std::vector<uint8_t> screen = drawScreen();
        for (const Vec2 finger : fingers) {
            SCOPED_TRACE(finger.y);
            for (const Vec2 at : {finger, finger + Vec2(-30, 0)})
                EXPECT_GT(screenPixel(screen, at)[0], 200) << at.x;  // the tap, the drag
            // A stamp reaches about 10 units up and down, so 25 units away must still be dark.
            // This catches marks that are stretched or displaced vertically.
            EXPECT_LT(screenPixel(screen, finger + Vec2(0, 25))[0], 60);
            EXPECT_LT(screenPixel(screen, finger + Vec2(0, -25))[0], 60);
        }
    }
}

TEST_F(StudioTest, AStickerLandsCentredUnderTheFinger) {
    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopStickerTag));
    harness->step(70);
    studio->Sticker_Method(studio->getStickerThumb(6001));
    // Choosing a sticker closes the panel, and nothing can be stamped until it has finished
    // sliding away.
    harness->step(70);
    const Vec2 finger(500, 900);
    harness->tap(finger);
    const std::vector<uint8_t> screen = drawScreen();
    // The painted part of the sticker (its bounds on screen) is centred on the finger.
    float top = -1, bottom = 1e9f, left = 1e9f, right = -1;
    // The window stops at 120 units upward because the finger is at y = 900 and screenPixel must
    // not be asked for rows above 1023.
    for (int dy = -150; dy <= 120; ++dy) {
        for (int dx = -150; dx <= 150; ++dx) {
            const Vec2 at = finger + Vec2(float(dx), float(dy));
            // Any alpha at all counts as sticker, so the window must hold nothing else that is
            // drawn.
            if (screenPixel(screen, at)[3] == 0) continue;
            top = std::max(top, at.y), bottom = std::min(bottom, at.y);
            right = std::max(right, at.x), left = std::min(left, at.x);
        }
    }
    // The bounds start out inverted, with top and right at -1, so these two checks also fail when
    // no painted pixel was found and the averages below would mean nothing.
    ASSERT_GT(top, finger.y);
    ASSERT_GT(right, finger.x);
    EXPECT_NEAR((top + bottom) / 2, finger.y, 4);
    EXPECT_NEAR((left + right) / 2, finger.x, 4);
}

TEST_F(StudioTest, UnderTheOpenPaintPanelTheSliderKnobTakesItsTouchNotTheStickerButton) {
    openPaintPanel();
    Sprite* knob = studio->getSliderKnob();
    const Vec2 onKnob = drawnCentre(knob);
    // Pressing a top button is noticed through the effect event it logs, so an unchanged count
    // means the menu stayed out of it.
    const size_t taps = harness->count("effect");
    // This has to go through the harness: a direct call to the studio's handler would bypass the
    // menu that competes for the touch.
    harness->drag(onKnob, onKnob + Vec2(60, 0), 6);
    EXPECT_NEAR(knob->getPositionX(), 366 + 60, 1);
    EXPECT_EQ(harness->count("effect"), taps);  // no top button was pressed
    // Once the panel has gone, the top menu answers again.
    studio->Paint_Close_Method();
    harness->step(70);
    harness->tap(drawnCentre(studio->getTopButton(Design_Portrait::kTopStickerTag)));
    harness->step(70);
    EXPECT_TRUE(studio->isPanelOpen(studio->getStickerPanel()));
}

TEST_F(StudioTest, ColourTableMatchesThePalettePictures) {
    EXPECT_EQ(Design_Portrait::colourFor(1), (Color3B{0, 0, 0}));
    EXPECT_EQ(Design_Portrait::colourFor(6), (Color3B{255, 101, 165}));
    EXPECT_EQ(Design_Portrait::colourFor(14), (Color3B{139, 239, 255}));
    EXPECT_EQ(Design_Portrait::colourFor(24), (Color3B{231, 255, 0}));
    // The table covers numbers 1 to 24; the neighbours on both sides, 0 and 25, fall back to
    // white.
    EXPECT_EQ(Design_Portrait::colourFor(0), Color3B::WHITE);
    EXPECT_EQ(Design_Portrait::colourFor(25), Color3B::WHITE);
}

TEST_F(StudioTest, TapWithoutMovementLeavesExactlyOneStamp) {
    // A partly transparent brush makes stamps countable: one leaves alpha 100, and a second adds
    // 100 * (1 - 100 / 255), about 61. An opaque brush would hide the repeat.
    useSolidBrushes(100);
    tap(Vec2(300, 400));
    EXPECT_NEAR(alpha(studio->getMainCanvas(), 300, 400), 100, 2);  // two stamps would give ~161
    EXPECT_EQ(alpha(studio->getUnderCanvas(), 300, 400), 0);
    EXPECT_EQ(alpha(studio->getMainCanvas(), 330, 400), 0);
    EXPECT_EQ(studio->getBrush()->getPosition(), Design_Portrait::kBrushPark);

    pickPen(Design_Portrait::kTwoColourTag);
    useSolidBrushes(100);
    tap(Vec2(500, 600));
    EXPECT_NEAR(alpha(studio->getUnderCanvas(), 500, 600), 50, 2);  // the halo's own opacity
    EXPECT_NEAR(alpha(studio->getMainCanvas(), 500, 600), 100, 2);
}

TEST_F(StudioTest, StrokeShorterThanAPixelStillStampsOnce) {
    useSolidBrushes(100);
    // A distance of zero is the delicate case, since dividing by it to get a direction would give
    // a position that is not a number. The finite check below guards against that, and alpha 100
    // shows that one stamp was made.
    for (Vec2 to : {Vec2(200.5f, 300), Vec2(200, 300)}) {  // D = 0.5, and D = 0 (a move in place)
        fingerDown(Vec2(200, 300));
        touch(Touch::Phase::Moved, to, Vec2(200, 300));
        EXPECT_NEAR(alpha(studio->getMainCanvas(), 200, 300), 100, 2) << to.x;
        EXPECT_TRUE(std::isfinite(studio->getBrush()->getPositionX()));
    }
}

TEST_F(StudioTest, StrokeStampsEveryPixelOfTravelAndResizesTheHalo) {
    useSolidBrushes(255);
    // 20 units times 0.1.
    studio->getBrush()->setScale(0.1f);  // a 2-pixel stamp: gaps would show
    fingerDown(Vec2(100, 500));
    touch(Touch::Phase::Moved, Vec2(400, 500), Vec2(100, 500));
    const auto bare = [](int a) { return a == 0; };
    EXPECT_EQ(firstOnRow(studio->getMainCanvas(), 500, 100, 400, bare), -1) << "a gap in the stroke";
    EXPECT_EQ(alpha(studio->getMainCanvas(), 100, 520), 0);
    // With the finger still down no brush is left in view (it would show off the stroke).
    for (Sprite* brush : {studio->getBrush(), studio->getHalo(), studio->getEraserBrush()})
        EXPECT_EQ(brush->getPosition(), Design_Portrait::kBrushPark);
    // After a stroke the halo's scale is the brush's plus 0.4, so 0.1 becomes 0.5.
    EXPECT_FLOAT_EQ(studio->getHalo()->getScaleX(), 0.1f + 0.4f);

    // Likewise the two-colour pen's halo on the under canvas, and the eraser on both canvases.
    pickPen(Design_Portrait::kTwoColourTag);
    useSolidBrushes(255);
    studio->getHalo()->setScale(0.1f);
    // No new touch is begun, because the finger from fingerDown is still down. The main canvas
    // already carries the pencil's line on this row, so only the under canvas can show whether the
    // halo left gaps.
    touch(Touch::Phase::Moved, Vec2(400, 500), Vec2(100, 500));
    EXPECT_EQ(firstOnRow(studio->getUnderCanvas(), 500, 100, 400, bare), -1) << "a gap in the halo";

    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopEraserTag));
    ASSERT_TRUE(studio->isEraser());
    studio->getEraserBrush()->setScale(0.1f);
    // Both canvases start fully opaque, so a pixel the eraser skipped keeps a non-zero alpha. That
    // is why the test on the row is the reverse of the one used for the pens.
    for (RenderTexture* canvas : {studio->getMainCanvas(), studio->getUnderCanvas()}) canvas->clear(1, 1, 1, 1);
    touch(Touch::Phase::Moved, Vec2(400, 600), Vec2(100, 600));
    for (RenderTexture* canvas : {studio->getMainCanvas(), studio->getUnderCanvas()}) {
        EXPECT_EQ(firstOnRow(canvas, 600, 100, 400, [](int a) { return a != 0; }), -1) << "a spot the eraser missed";
        EXPECT_EQ(alpha(canvas, 250, 620), 255);
    }
}

TEST_F(StudioTest, ChalkSkipsAboutHalfOfItsStamps) {
    // The fixed seed makes the same stamps drop out on each run, so the count below does not vary.
    random::seed(7);
    pickPen(Design_Portrait::kChalkTag);
    useSolidBrushes(255);
    studio->getBrush()->setScale(0.05f);  // one-pixel stamps, one per pixel of travel
    // The half-pixel offsets centre each one-pixel stamp on a pixel, so it does not spread over
    // two neighbours.
    fingerDown(Vec2(100.5f, 500.5f));
    touch(Touch::Phase::Moved, Vec2(700.5f, 500.5f), Vec2(100.5f, 500.5f));
    int painted = 0;
    for (int x = 100; x < 700; ++x) painted += alpha(studio->getMainCanvas(), x, 500) > 0;
    // There are 600 pixels of travel and about half of the stamps are dropped, so roughly 300 are
    // expected; the bounds leave 100 on each side.
    EXPECT_GT(painted, 200);
    EXPECT_LT(painted, 400);
}

TEST_F(StudioTest, RainbowWalksSixPhasesOf255Stamps) {
    struct Step {
        int r, g, b, phase;
    };
    const Step after[6] = {{255, 0, 255, 2}, {0, 0, 255, 3},   {0, 255, 255, 4},
                           {0, 255, 0, 5},   {255, 255, 0, 6}, {255, 0, 0, 1}};
    for (const Step& s : after) {
        for (int k = 0; k < 255; ++k) studio->Change_Color_Scheduler();
        EXPECT_EQ(studio->getRainbowR(), s.r);
        EXPECT_EQ(studio->getRainbowG(), s.g);
        EXPECT_EQ(studio->getRainbowB(), s.b);
        EXPECT_EQ(studio->getRainbowPhase(), s.phase);
        EXPECT_EQ(studio->getBrush()->getColor(), (Color3B{uint8_t(s.r), uint8_t(s.g), uint8_t(s.b)}));
    }
}

TEST_F(StudioTest, RainbowPenStepsOnceForEveryStamp) {
    pickPen(Design_Portrait::kRainbowPenTag);
    EXPECT_TRUE(studio->isRainbow());
    EXPECT_FALSE(studio->isPencil());
    fingerDown(Vec2(200, 500));                                  // a single stamp does not step the rainbow
    touch(Touch::Phase::Moved, Vec2(300, 500), Vec2(200, 500));  // D = 100: 101 stamps
    EXPECT_EQ(studio->getRainbowB(), 101);
    EXPECT_EQ(studio->getBrush()->getColor(), (Color3B{255, 0, 101}));
}

TEST_F(StudioTest, AMoveFromFarOffTheScreenStampsABoundedNumberOfTimes) {
    // The rainbow pen serves as a stamp counter here, since its colour moves one step per stamp of
    // a move.
    pickPen(Design_Portrait::kRainbowPenTag);
    fingerDown(Vec2(300, 500));  // a single stamp does not step the rainbow
    // The finger seems to travel 99500 units, which at one stamp per unit would be far more than
    // the limit allows.
    touch(Touch::Phase::Moved, Vec2(300, 500), Vec2(300, 1e5f));
    // kMaxStampsPerMove + 1 = 2049 stamps: a full cycle of 1530, red to magenta and magenta to
    // blue (255 each), then 9 steps of green.
    EXPECT_EQ(studio->getBrush()->getColor(), (Color3B{0, 9, 255}));
    // An infinite distance cannot be divided into steps, so a single stamp is made and green goes
    // from 9 to 10.
    touch(Touch::Phase::Moved, Vec2(300, 500), Vec2(INFINITY, 500));  // one stamp, at the finger
    EXPECT_EQ(studio->getBrush()->getColor(), (Color3B{0, 10, 255}));
}

TEST_F(StudioTest, StickerStampsOnTouchBeganOnlyAndStaysOnAfterTheChoice) {
    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopStickerTag));
    EXPECT_TRUE(studio->isStickerMode());
    harness->step(70);
    // Thumbnail tags are 6000 plus the sticker number.
    studio->Sticker_Method(studio->getStickerThumb(6005));
    EXPECT_EQ(studio->getSelectedSticker(), 5);
    harness->step(70);
    ASSERT_FALSE(studio->getStickerPanel()->isVisible());
    EXPECT_TRUE(studio->isStickerMode());

    const size_t children = studio->getChildrenCount();
    touch(Touch::Phase::Began, Vec2(300, 400), Vec2(300, 400));
    EXPECT_GT(alpha(studio->getMainCanvas(), 300, 400), 0);
    EXPECT_EQ(studio->getChildrenCount(), children);  // the stamped sprite is gone again
    // A move in sticker mode must leave nothing at its end (600, 800) or at its midpoint (450,
    // 600).
    touch(Touch::Phase::Moved, Vec2(600, 800), Vec2(300, 400));
    EXPECT_EQ(alpha(studio->getMainCanvas(), 600, 800), 0);
    EXPECT_EQ(alpha(studio->getMainCanvas(), 450, 600), 0);

    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopEraserTag));
    EXPECT_FALSE(studio->isStickerMode());
    EXPECT_TRUE(studio->isEraser());
}

TEST_F(StudioTest, EraserClearsBothCanvasesAndIgnoresTheSlider) {
    pickPen(Design_Portrait::kTwoColourTag);
    useSolidBrushes(255);
    stroke(Vec2(200, 500), Vec2(500, 500));
    ASSERT_GT(alpha(studio->getMainCanvas(), 350, 500), 0);
    ASSERT_GT(alpha(studio->getUnderCanvas(), 350, 500), 0);

    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopEraserTag));
    EXPECT_TRUE(studio->isEraser());
    // The tap and the short stroke test a single stamp and a filled line separately: x = 250 is
    // cleared by the tap, and 330 to 370 by the stroke. With a 20-unit eraser neither of them
    // reaches 450.
    tap(Vec2(250, 500));
    stroke(Vec2(330, 500), Vec2(370, 500));
    for (int x : {250, 330, 350, 370}) {
        EXPECT_EQ(alpha(studio->getMainCanvas(), x, 500), 0) << x;
        EXPECT_EQ(alpha(studio->getUnderCanvas(), x, 500), 0) << x;
    }
    EXPECT_GT(alpha(studio->getMainCanvas(), 450, 500), 0);  // outside the rubbed part
    EXPECT_FLOAT_EQ(studio->getEraserBrush()->getScaleX(), 1.0f);
}

TEST_F(StudioTest, SliderMovesStrictlyInsideItsTrack) {
    openPaintPanel();
    ASSERT_TRUE(studio->isPanelOpen(studio->getPaintPanel()));
    Sprite* knob = studio->getSliderKnob();
    const Vec2 onKnob = drawnCentre(knob);
    touch(Touch::Phase::Began, onKnob, onKnob);
    ASSERT_TRUE(studio->isSliderDragging());

    const float before = studio->getBrush()->getScaleX();
    for (float edge : {211.0f, 540.0f}) {
        touch(Touch::Phase::Moved, Vec2(edge, onKnob.y), onKnob);
        EXPECT_FLOAT_EQ(studio->getBrush()->getScaleX(), before) << edge;
        EXPECT_FLOAT_EQ(knob->getPositionX(), 366) << edge;
    }
    touch(Touch::Phase::Moved, Vec2(432, onKnob.y), onKnob);
    EXPECT_FLOAT_EQ(knob->getPositionX(), 432);
    EXPECT_FLOAT_EQ(studio->getBrush()->getScaleX(), 0.8f * 0.8f);  // d = 0.8
    EXPECT_FLOAT_EQ(studio->getEraserBrush()->getScaleX(), 1.0f);   // the eraser keeps its size
    touch(Touch::Phase::Ended, Vec2(432, onKnob.y), onKnob);
    EXPECT_FALSE(studio->isSliderDragging());
}

TEST_F(StudioTest, NothingIsDrawnWhileAPanelIsOpen) {
    useSolidBrushes(255);
    openPaintPanel();
    // Sent straight to the studio's handlers, so it is the studio that refuses to paint and not a
    // menu that swallowed the touch.
    stroke(Vec2(300, 300), Vec2(400, 300));
    EXPECT_EQ(alpha(studio->getMainCanvas(), 300, 300), 0);
    EXPECT_EQ(alpha(studio->getMainCanvas(), 350, 300), 0);
}

TEST_F(StudioTest, PaintDoesNothingWhileTheStickerPanelIsOpen) {
    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopStickerTag));
    harness->step(70);
    // With the sticker panel open this press must be ignored altogether: the mode stays on
    // stickers and the paint panel stays shut.
    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopPaintTag));
    harness->step(70);
    EXPECT_TRUE(studio->isStickerMode());
    EXPECT_TRUE(studio->isPanelClosed(studio->getPaintPanel()));
    EXPECT_FALSE(studio->getPaintPanel()->isVisible());
    // Nor while a panel is still sliding.
    studio->Sticker_Close_Method();
    // Ten steps are 0.1 s, which leaves the panel in the middle of its slide.
    harness->step(10);
    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopEraserTag));
    EXPECT_FALSE(studio->isEraser());
}

TEST_F(StudioTest, PanelsSlideInAndOut) {
    openPaintPanel();
    EXPECT_TRUE(studio->isPanelOpen(studio->getPaintPanel()));
    EXPECT_TRUE(studio->getPaintPanel()->isVisible());
    studio->Paint_Close_Method();
    harness->step(10);
    EXPECT_TRUE(studio->isPanelMoving(studio->getPaintPanel()));
    harness->step(60);
    EXPECT_TRUE(studio->isPanelClosed(studio->getPaintPanel()));
    EXPECT_FALSE(studio->getPaintPanel()->isVisible());
    EXPECT_TRUE(studio->isPencil());  // closing keeps the pen
}

TEST_F(StudioTest, PenChosenTwiceDoesNotReplayTheSpinIn) {
    // Colour 5 is not the selected one (that is 2), so it does not pulse, and any action running
    // on it must be the spin-in.
    MenuItem* other = studio->getColourButton(1005);
    pickPen(Design_Portrait::kPencilTag);
    // The pencil is already the active pen at opening, yet its first pick still plays the spin-in;
    // only a repeated pick is skipped.
    EXPECT_EQ(other->getScaleX(), 0.0f);  // spinning in from nothing
    EXPECT_GT(other->getNumberOfRunningActions(), 0u);
    harness->step(30);
    EXPECT_FLOAT_EQ(other->getScaleX(), 1.0f);
    EXPECT_EQ(studio->getCurrentMainButton(), Design_Portrait::kPencilTag);
    // The selected colour pulses once the spin is over.
    EXPECT_GT(studio->getColourButton(1002)->getNumberOfRunningActions(), 0u);

    pickPen(Design_Portrait::kPencilTag);
    EXPECT_FLOAT_EQ(other->getScaleX(), 1.0f);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(studio->getPaletteMenu(Design_Portrait::kPencilTag)->isVisible());
    EXPECT_FALSE(studio->getPaletteMenu(Design_Portrait::kChalkTag)->isVisible());
}

TEST_F(StudioTest, ColourHighlightsTheSameNumberInAllPalettesAndOutlivesAPenChange) {
    openPaintPanel();
    pickPen(Design_Portrait::kChalkTag);
    harness->step(30);
    // The palette of each pen has its own base, 3000 for chalk, so 3007 is chalk colour 7.
    studio->Chalk_Color_Menu_Method(studio->getColourButton(3007));
    EXPECT_EQ(studio->getSelectedColour(), 7);
    EXPECT_TRUE(studio->isChalk());
    EXPECT_EQ(studio->getBrush()->getColor(), Design_Portrait::colourFor(7));
    EXPECT_EQ(studio->getBrush()->getTexture(), TextureCache::instance().addImage("Chalk_Brush.png"));
    for (int base : {1000, 2000, 3000, 4000}) {
        EXPECT_GT(studio->getColourButton(base + 7)->getNumberOfRunningActions(), 0u) << base;
        // Colour 2 was highlighted at opening; its pulse has to stop in all four palettes when the
        // selection moves to 7.
        EXPECT_EQ(studio->getColourButton(base + 2)->getNumberOfRunningActions(), 0u) << base;
    }
    harness->step(70);  // the panel closes after a colour is chosen
    EXPECT_TRUE(studio->isPanelClosed(studio->getPaintPanel()));

    pickPen(Design_Portrait::kHighlighterTag);
    EXPECT_EQ(studio->getSelectedColour(), 7);
    EXPECT_EQ(studio->getBrush()->getColor(), Design_Portrait::colourFor(7));
    EXPECT_TRUE(studio->isHighlighter());
    EXPECT_FALSE(studio->isChalk());
}

TEST_F(StudioTest, TwoColourPenPaintsWhiteOverAColouredHalo) {
    pickPen(Design_Portrait::kTwoColourTag);
    // With this pen the chosen colour goes to the halo, which is stamped on the under canvas,
    // while the main brush stays white.
    studio->TwoColor_Color_Menu_Method(studio->getColourButton(4004));
    EXPECT_EQ(studio->getBrush()->getColor(), Color3B::WHITE);
    EXPECT_EQ(studio->getHalo()->getColor(), Design_Portrait::colourFor(4));
    EXPECT_EQ(studio->getHalo()->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(studio->isTwoColour());
}

TEST_F(StudioTest, StickerTitleIsSmallerForLanguageSix) {
    EXPECT_EQ(studio->getStickerTitle()->getString(), "Choose Your Stickers");
    EXPECT_EQ(studio->getStickerTitle()->getFontName(), "Carter One");
    struct Case {
        int language;
        float size;
    };
    for (const Case c : {Case{6, 25}, Case{13, 30}, Case{5, 30}}) {
        LanguageID = c.language;
        Design_Portrait* another = Design_Portrait::create();
        ASSERT_NE(another, nullptr);
        treatment->addChild(another, 100000);
        EXPECT_FLOAT_EQ(another->getStickerTitle()->getFontSize(), c.size) << c.language;
    }
}

// ---- capture

TEST_F(StudioTest, BackButtonWhileAPanelIsOpenStillCapturesAndHandsBack) {
    openPaintPanel();
    const Vec2 onBack = drawnCentre(studio->getBackButton());
    // The studio finds the back button in its own touch-began handler, even with a panel open.
    // Opening the panel took 0.7 s, so the studio has also finished opening. The flag falls and
    // the photo is written within this call; the treatment is told later.
    touch(Touch::Phase::Began, onBack, onBack);
    EXPECT_FALSE(ispaintpopupopen);
    const std::string path = FileUtils::instance().writablePathFor("paint_Save.png");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(treatment->photoSaves, 0);

    harness->step(20);  // 0.2 s later the studio hands back, then Photo_Save runs once
    harness->step(2);
    EXPECT_EQ(treatment->photoSaves, 1);
    EXPECT_EQ(treatment->getChildrenCount(), 0u);  // the studio removed itself
    EXPECT_EQ(milestoneScene("studio_closed"), "FakeTreatment");
    // Another 0.3 s shows that the handover does not repeat.
    harness->step(30);
    EXPECT_EQ(treatment->photoSaves, 1);
}

TEST_F(StudioTest, TouchesAfterTheBackTapDrawNothing) {
    useSolidBrushes(255);
    studio->captureToPhoto();
    tap(Vec2(300, 300));
    EXPECT_EQ(alpha(studio->getMainCanvas(), 300, 300), 0);
}

TEST_F(StudioTest, LevelOutOfRangeSavesNothingButStillCloses) {
    // These are the values just outside the valid levels 1 to 6.
    for (int level : {0, 7}) {
        SCOPED_TRACE(level);
        Which_level = level;
        // The first round uses the studio from SetUp, which was created while the level was 3.
        // That it saves nothing shows the level is read at capture time.
        if (!studio) {
            studio = Design_Portrait::create();
            treatment->addChild(studio, 100000);
        }
        studio->captureToPhoto();
        harness->step(22);
        // The studio still removes itself, but the treatment is not told of a photo, since none
        // was written.
        EXPECT_EQ(treatment->photoSaves, 0);
        EXPECT_EQ(treatment->getChildrenCount(), 0u);
        for (int l = 1; l <= 6; ++l)
            EXPECT_FALSE(std::filesystem::exists(FileUtils::instance().writablePathFor(studioPhotoFileForLevel(l))));
        studio = nullptr;
    }
}

TEST_F(StudioTest, CapturedPhotoShowsTheStrokeWhereItWasDrawn) {
    studio->Pencil_Color_Menu_Method(studio->getColourButton(1004));  // (206, 0, 0)
    harness->step(70);
    // Set after the colour choice, because choosing a colour also sets up the brush; the red tint
    // is kept by the white square.
    useSolidBrushes(255);
    studio->getBrush()->setScale(1.0f);  // a 20-unit line
    stroke(Vec2(200, 500), Vec2(500, 500));
    studio->captureToPhoto();

    const std::string path = FileUtils::instance().writablePathFor("paint_Save.png");
    std::ifstream in(path, std::ios::binary);
    unsigned char magic[2] = {};
    in.read(reinterpret_cast<char*>(magic), 2);
    EXPECT_EQ(magic[0], 0xFF);  // JPEG data under the .png name
    EXPECT_EQ(magic[1], 0xD8);

    auto photo = image::decodeFile(path);
    ASSERT_TRUE(photo.has_value());
    ASSERT_EQ(photo->width, 768);
    ASSERT_EQ(photo->height, 1500);

    auto rgbAt = [&](int x, int y) {
        // Decoded rows run from the top and y from the bottom, so y is flipped against the height
        // of 1500. The channels are then taken from the packed value as red, green and blue from
        // high to low.
        const uint32_t p = photo->pixels[size_t(1500 - 1 - y) * 768 + size_t(x)];
        return std::array<int, 3>{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    };
    for (int x : {260, 350, 440}) {
        // The squeeze is vertical, so x carries over unchanged. Screen height 500 becomes 512 - 12
        // / 0.8 + 238 = row 735 of the photo.
        const auto c = rgbAt(x, photoRow(500));
        // The wide tolerance allows for JPEG loss.
        EXPECT_NEAR(c[0], 206, 40) << x;
        EXPECT_LT(c[1], 50) << x;
        EXPECT_LT(c[2], 50) << x;
    }
    // Height 560 becomes row 810, 75 rows above the stroke's centre and well clear of its
    // thickness.
    const auto away = rgbAt(350, photoRow(560));
    EXPECT_LT(away[0], 50);
    // The treatment got its scale and place back.
    EXPECT_EQ(treatment->getPosition(), Vec2(0, 0));
}

TEST_F(StudioTest, TappingBackLeavesNoMarkInThePhoto) {
    RefPtr<Texture> green = Texture::createWithPixels(768, 1024, std::vector<uint32_t>(768 * 1024, 0xFF00C000u));
    Sprite* background = Sprite::createWithTexture(green.get());
    background->setPosition(384, 512);
    // 1.3 * 0.8 = 1.04, so the background still covers the full height once the treatment is
    // squeezed.
    background->setScaleY(1.3f);  // stretched over the squeezed treatment's whole screen
    treatment->addChild(background, -10);
    waitUntilOpened();
    // Measured once for both rounds: the second studio is placed at the same height, so its back
    // button is in the same spot.
    const Vec2 onBack = drawnCentre(studio->getBackButton());
    // With the pencil a stamp would be a white dot; the eraser brush left there would punch
    // a hole through the background.
    for (bool eraser : {false, true}) {
        SCOPED_TRACE(eraser ? "eraser" : "pencil");
        if (!studio) {
            studio = Design_Portrait::create();
            treatment->addChild(studio, 100000);
            studio->setPositionY(studio->getPositionY() - 150);
            waitUntilOpened();
        }
        useSolidBrushes(255);
        if (eraser) studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopEraserTag));
        touch(Touch::Phase::Began, onBack, onBack);
        ASSERT_FALSE(ispaintpopupopen);
        EXPECT_EQ(alpha(studio->getMainCanvas(), int(onBack.x), int(onBack.y)), 0);

        auto photo = image::decodeFile(FileUtils::instance().writablePathFor("paint_Save.png"));
        ASSERT_TRUE(photo.has_value());
        const int x = int(onBack.x), y = photoRow(onBack.y);
        const uint32_t p = photo->pixels[size_t(1500 - 1 - y) * 768 + size_t(x)];
        // The two limits catch different faults. A white dot would raise red to 255, while a hole
        // would drop green from 192 towards 0.
        EXPECT_LT(int((p >> 16) & 0xFF), 60) << std::hex << p;
        EXPECT_GT(int((p >> 8) & 0xFF), 150) << std::hex << p;
        // Twenty steps for the 0.2 s delay and two more for the handover, after which the old
        // pointer must not be used.
        harness->step(22);  // the studio hands back and removes itself
        studio = nullptr;
    }
}

TEST_F(StudioTest, TheBackButtonWaitsUntilTheStudioHasOpened) {
    useSolidBrushes(255);
    // A quick second tap on Paint lands on the back button: it neither closes nor paints.
    const Vec2 onBack = drawnCentre(studio->getBackButton());
    tap(onBack);
    EXPECT_TRUE(ispaintpopupopen);
    EXPECT_EQ(alpha(studio->getMainCanvas(), int(onBack.x), int(onBack.y)), 0);
    // The rest of the tap that opened the studio (moves it never saw begin) draws nothing.
    touch(Touch::Phase::Moved, Vec2(300, 300), Vec2(200, 300));
    // The midpoint of the move, which any stroke along it would have painted.
    EXPECT_EQ(alpha(studio->getMainCanvas(), 250, 300), 0);

    waitUntilOpened();
    tap(onBack);
    EXPECT_FALSE(ispaintpopupopen);
    EXPECT_TRUE(std::filesystem::exists(FileUtils::instance().writablePathFor("paint_Save.png")));
}

TEST_F(StudioTest, CaptureRestoresTheTreatmentsSqueezeAndPlaceForTheBackScene) {
    Which_level = 2;
    treatment->setScaleY(0.8f);
    // An offset other than zero tells putting back the saved place apart from simply resetting it.
    treatment->setPosition(0, 10);
    studio->captureToPhoto();
    EXPECT_FLOAT_EQ(treatment->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(treatment->getScaleX(), 1.0f);
    EXPECT_NEAR(treatment->getPositionY(), 10, 1e-3);
    EXPECT_TRUE(std::filesystem::exists(FileUtils::instance().writablePathFor("paint_Save4.png")));
}

TEST_F(StudioTest, LeavingWithTheSceneReleasesTheTreatmentsTouches) {
    ASSERT_TRUE(ispaintpopupopen);
    // The studio leaves with its scene here, without a capture. The flag has to fall on this path
    // as well, or it would stay raised with no studio left to lower it.
    Director::getInstance().replaceScene(Scene::create());
    harness->step(2);
    EXPECT_FALSE(ispaintpopupopen);
}

TEST_F(StudioTest, PaintTopButtonOpensThePanelThroughATap) {
    MenuItem* paint = studio->getTopButton(Design_Portrait::kTopPaintTag);
    const Size size = paint->getContentSize();
    const Vec2 at = paint->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    // Goes through the scene's dispatch, unlike the tests that call the button's handler directly,
    // so this also covers the button's place and its hold on the touch.
    harness->tap(at);
    harness->step(70);
    EXPECT_TRUE(studio->isPanelOpen(studio->getPaintPanel()));
    EXPECT_EQ(alpha(studio->getMainCanvas(), int(at.x), int(at.y)), 0);  // the menu kept the touch
}

TEST_F(StudioTest, PhotoShownMilestoneNamesSceneAndFile) {
    notePhotoShown("Face_Spa", "paint_Save.png");
    const nlohmann::json e = harness->last("milestone");
    EXPECT_EQ(e.value("what", ""), "photo_shown");
    EXPECT_EQ(e.value("scene", ""), "Face_Spa");
    EXPECT_EQ(e.value("file", ""), "paint_Save.png");
}

// ---- undo, sounds, album

TEST_F(StudioTest, UndoTakesBackAStrokeAStickerAndAnEraseOneStepEach) {
    waitUntilOpened();
    useSolidBrushes(255);
    RenderTexture* main = studio->getMainCanvas();
    stroke(Vec2(100, 600), Vec2(300, 600));  // a pencil stroke
    ASSERT_GT(alpha(main, 200, 600), 0);

    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopStickerTag));
    harness->step(70);
    studio->Sticker_Method(studio->getStickerThumb(Design_Portrait::kStickerThumbBase + 4));
    harness->step(70);
    tap(Vec2(500, 300));  // a sticker
    ASSERT_GT(alpha(main, 500, 300), 0);

    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopEraserTag));
    stroke(Vec2(200, 560), Vec2(200, 640));  // the eraser cuts the stroke
    ASSERT_EQ(alpha(main, 200, 600), 0);
    ASSERT_EQ(studio->undoDepth(), 3u);

    // The button takes the tap whole: it undoes and leaves no mark of its own.
    const Vec2 button = drawnCentre(studio->getUndoButton());
    tap(button);
    EXPECT_GT(alpha(main, 200, 600), 0);  // the erase is undone
    EXPECT_GT(alpha(main, 500, 300), 0);  // the sticker is still there
    EXPECT_EQ(alpha(main, int(button.x), int(button.y)), 0);
    tap(button);
    EXPECT_EQ(alpha(main, 500, 300), 0);  // the sticker is gone
    EXPECT_GT(alpha(main, 200, 600), 0);
    tap(button);
    EXPECT_EQ(alpha(main, 200, 600), 0);  // and the stroke
    EXPECT_EQ(firstOnRow(main, 600, 0, 768, [](int a) { return a != 0; }), -1);
    EXPECT_FALSE(studio->undoLast());  // nothing more to take back
    size_t undos = 0;
    for (const nlohmann::json& e : harness->events("milestone")) undos += e.value("what", "") == "studio_undo";
    EXPECT_EQ(undos, 3u);
}

TEST_F(StudioTest, UndoKeepsAtLeastTwentySteps) {
    waitUntilOpened();
    useSolidBrushes(255);
    const int dots = 26;
    for (int k = 0; k < dots; ++k) tap(Vec2(60 + 24 * k, 300));  // one dot, one step each
    ASSERT_GE(studio->undoDepth(), CanvasHistory::kMinSteps);
    RenderTexture* main = studio->getMainCanvas();
    for (int k = 0; k < 20; ++k) {
        ASSERT_TRUE(studio->undoLast());
        EXPECT_EQ(alpha(main, 60 + 24 * (dots - 1 - k), 300), 0) << "dot " << dots - 1 - k;
        EXPECT_GT(alpha(main, 60 + 24 * (dots - 2 - k), 300), 0) << "dot " << dots - 2 - k;
    }
    EXPECT_GT(alpha(main, 60, 300), 0);  // the oldest dots stay
}

// (With the studio fixture: its frames drain the pool that holds the test canvas.)
TEST_F(StudioTest, UndoHistoryKeepsNoEmptyStepAndDropsTheOldestPastItsLimit) {
    RefPtr<Texture> a = Texture::createWithPixels(64, 64, std::vector<uint32_t>(64 * 64, 0));
    CanvasHistory h;
    h.watch({a});
    h.begin();
    h.end();
    EXPECT_EQ(h.depth(), 0u);
    for (int k = 0; k < int(CanvasHistory::kMaxSteps) + 5; ++k) {
        h.begin();
        a->data()[k] = 0xFF000000u | uint32_t(k + 1);
        h.end();
    }
    EXPECT_EQ(h.depth(), CanvasHistory::kMaxSteps);
    ASSERT_TRUE(h.undo());
    EXPECT_EQ(a->data()[CanvasHistory::kMaxSteps + 4], 0u);
    EXPECT_EQ(a->data()[CanvasHistory::kMaxSteps + 3], 0xFF000000u | uint32_t(CanvasHistory::kMaxSteps + 4));
    // No frame runs here to drain the pool: the picture's autoreleased reference goes now.
    AutoreleasePool::instance().drain();
}

TEST_F(StudioTest, EveryPenTheEraserAndEveryStickerKindSoundsItsOwnWay) {
    waitUntilOpened();
    auto lastEffect = [&] {
        std::string file;
        for (const nlohmann::json& e : harness->events("effect")) file = e.value("file", "");
        return file;
    };
    std::set<std::string> sounds;
    for (int tag : {Design_Portrait::kPencilTag, Design_Portrait::kHighlighterTag, Design_Portrait::kChalkTag,
                    Design_Portrait::kTwoColourTag, Design_Portrait::kRainbowPenTag}) {
        openPaintPanel();
        pickPen(tag);
        studio->Paint_Close_Method();
        harness->step(70);
        stroke(Vec2(200, 500), Vec2(300, 500));
        EXPECT_EQ(lastEffect(), Design_Portrait::penSound(tag)) << tag;
        sounds.insert(lastEffect());
    }
    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopEraserTag));
    stroke(Vec2(200, 500), Vec2(300, 500));
    EXPECT_EQ(lastEffect(), "studio eraser.mp3");
    sounds.insert(lastEffect());
    EXPECT_EQ(sounds.size(), 6u);  // six tools, six sounds

    std::set<std::string> kinds;
    for (int sticker = 1; sticker <= Design_Portrait::kColours; ++sticker)
        kinds.insert(Design_Portrait::stickerSound(sticker));
    EXPECT_EQ(kinds.size(), 5u);
    for (const std::string& k : kinds) EXPECT_EQ(sounds.count(k), 0u) << k;
    studio->ParentViewMenu_Method(studio->getTopButton(Design_Portrait::kTopStickerTag));
    harness->step(70);
    studio->Sticker_Method(studio->getStickerThumb(Design_Portrait::kStickerThumbBase + 8));
    harness->step(70);
    tap(Vec2(400, 300));
    EXPECT_EQ(lastEffect(), Design_Portrait::stickerSound(8));
    EXPECT_NE(lastEffect(), "Other button.mp3");
}

TEST_F(StudioTest, EverySavedPictureAlsoGoesIntoTheAlbumOldestFirst) {
    waitUntilOpened();
    useSolidBrushes(255);
    tap(Vec2(300, 500));
    studio->captureToPhoto();
    const std::vector<std::string> album = album::pictures();
    ASSERT_EQ(album, std::vector<std::string>{"Album_1.png"});
    std::vector<uint8_t> photo, kept;
    FileUtils& files = FileUtils::instance();
    ASSERT_TRUE(files.getData(files.writablePathFor("paint_Save.png"), photo));
    ASSERT_TRUE(files.getData(files.writablePathFor("Album_1.png"), kept));
    EXPECT_EQ(photo, kept);
    // A second copy never replaces the first; a lost file is skipped, the rest keep their order.
    EXPECT_EQ(album::keepCopyOf("paint_Save.png"), "Album_2.png");
    EXPECT_EQ(album::keepCopyOf("paint_Save.png"), "Album_3.png");
    std::filesystem::remove(files.writablePathFor("Album_2.png"));
    EXPECT_EQ(album::pictures(), (std::vector<std::string>{"Album_1.png", "Album_3.png"}));
    EXPECT_EQ(album::keepCopyOf("no such file.png"), "");
    EXPECT_EQ(album::pictures().size(), 2u);
}

TEST(StudioHelpers, PhotoFilesByLevel) {
    const char* expected[8] = {nullptr,           "paint_Save3.png", "paint_Save4.png", "paint_Save.png",
                               "paint_Save1.png", "paint_Save5.png", "paint_Save2.png", nullptr};
    for (int level = 0; level <= 7; ++level) {
        const char* got = studioPhotoFileForLevel(level);
        if (!expected[level]) EXPECT_EQ(got, nullptr) << level;
        else EXPECT_STREQ(got, expected[level]) << level;
    }
}

}  // namespace
