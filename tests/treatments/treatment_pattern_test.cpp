// The rules every treatment shares: rub counting, picking by opacity, the photo hand-back and
// the Back key.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/RenderTexture.h"
#include "studio/Design_Portrait.h"
#include "support/FileSizeLimit.h"
#include "treatments/common/TreatmentScene.h"
#include "treatments/support/FaceFixture.h"

using eng::Rect;
using eng::Size;
using eng::Vec2;
using treatment::RubTargets;

// Two targets are needed to show that hits are counted per target: the first goes after two hits,
// and one hit on the second then consumes nothing. `index` follows the order of `add` and is -1
// when nothing was hit, which tells a miss from a first hit, since both leave `consumed` false.
TEST(RubTargets, EverySecondHitConsumesATargetAndTheNextNeedsTwoMore) {
    RubTargets t;
    t.add({100, 100});
    t.add({300, 100});
    const Rect onFirst(110, 110, 10, 10), onSecond(310, 110, 10, 10);
    const Size r(50, 50);

    EXPECT_FALSE(t.rub(onFirst, r).consumed);
    EXPECT_EQ(t.hits(), 1);
    auto second = t.rub(onFirst, r);
    EXPECT_TRUE(second.consumed);
    EXPECT_EQ(second.index, 0);
    EXPECT_TRUE(t.isConsumed(0));
    EXPECT_EQ(t.consumed(), 1);
    // the consumed target is gone: rubbing its place hits nothing
    EXPECT_EQ(t.rub(onFirst, r).index, -1);
    // the next one takes two hits of its own
    EXPECT_FALSE(t.rub(onSecond, r).consumed);
    EXPECT_FALSE(t.finished());
}

TEST(RubTargets, ALiftedToolKeepsItsCountAndTheToolCompletesOnce) {
    RubTargets t;
    t.add({100, 100});
    t.add({300, 100});
    const Size r(50, 50);
    t.rub(Rect(110, 110, 5, 5), r);  // one hit, then the finger leaves
    // A rub far from both targets is a miss and leaves the count at 1, so one more hit on the
    // first target is enough to consume it.
    EXPECT_EQ(t.rub(Rect(600, 600, 5, 5), r).index, -1);
    EXPECT_EQ(t.hits(), 1);
    EXPECT_TRUE(t.rub(Rect(110, 110, 5, 5), r).consumed);  // the drag goes on where it stopped

    t.rub(Rect(310, 110, 5, 5), r);
    auto last = t.rub(Rect(310, 110, 5, 5), r);
    // `completed` comes with the hit that takes the last target and not again for the same rub
    // afterwards, so a caller that hands over to the next tool on it does so once.
    EXPECT_TRUE(last.completed);
    // With two targets the count goes 1, then 3 on the last one. Code that compares it with the
    // number of targets must allow for the extra one.
    EXPECT_EQ(t.consumed(), 3);  // pushed one past the total
    EXPECT_TRUE(t.finished());
    EXPECT_FALSE(t.rub(Rect(310, 110, 5, 5), r).completed);
}

// A move acts on everything along its path: the tool's box is tried along the way back to
// where the last move event left it.
TEST(Sweep, AFastStrokeMeetsWhatItPassedAndNothingBesideItsPath) {
    const Rect target(200, 200, 60, 60);
    struct Case {
        const char* what;
        Rect toolNow;
        Vec2 sweep;  // back to the last point
        bool meets;
    };
    const Case cases[] = {
        {"resting on it", Rect(205, 205, 10, 10), Vec2(), true},
        {"resting beside it", Rect(300, 205, 10, 10), Vec2(), false},
        {"a fast stroke right across it", Rect(400, 205, 10, 10), Vec2(-300, 0), true},
        {"a stroke that stops short of it", Rect(400, 205, 10, 10), Vec2(150, 0), false},
        {"a diagonal passing the corner's outside", Rect(340, 200, 10, 10), Vec2(-150, 150), false},
        {"a diagonal straight through it", Rect(300, 300, 10, 10), Vec2(-200, -200), true},
        {"a jump across the whole screen is not a stroke", Rect(3000, 205, 10, 10), Vec2(-3000, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(treatment::sweptHit(c.toolNow, c.sweep, target), c.meets) << c.what;
}

// The finger window: every finger position at which a tool's working part (`tip`, held at the
// finger) meets a target, measured by trying positions a unit apart.
Size fingerWindow(Size tip, const Rect& target) {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    const Vec2 c(target.getMidX(), target.getMidY());
    for (float y = c.y - 120; y <= c.y + 120; y += 1)
        for (float x = c.x - 120; x <= c.x + 120; x += 1) {
            if (!treatment::sweptHit(Rect(x - tip.width / 2, y - tip.height / 2, tip.width, tip.height), Vec2(),
                                     target))
                continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return x1 < x0 ? Size() : Size(x1 - x0 + 1, y1 - y0 + 1);
}

TEST(FingerWindow, EveryTipOnEveryTargetGivesAFingertipsWorth) {
    // tips and targets of the sizes the scenes use: a needle of 2 units, towel and cream tips of
    // 5, a strip of 10, a mask brush of 30; drops of 29 x 30, a nose spot of 10, a rub point of 50
    for (Size tip : {Size(2, 2), Size(5, 5), Size(10, 10), Size(30, 30)})
        for (Size t : {Size(10, 10), Size(29, 30), Size(38, 35), Size(50, 50)}) {
            const Size w = fingerWindow(tip, Rect(300, 300, t.width, t.height));
            EXPECT_GE(w.width, treatment::kFingerWindow) << tip.width << " tip on " << t.width << " x " << t.height;
            EXPECT_GE(w.height, treatment::kFingerWindow) << tip.width << " tip on " << t.width << " x " << t.height;
            // a target that is big enough keeps its own size: nothing reacts beyond what is needed
            EXPECT_LE(w.width, std::max(treatment::kFingerWindow, tip.width + t.width) + 1);
        }
}

TEST(Sweep, RubTargetsCountAHitForATargetTheStrokePassed) {
    RubTargets t;
    t.add({300, 100});
    const Size r(50, 50);
    const Rect toolNow(600, 110, 10, 10);
    EXPECT_EQ(t.rub(toolNow, r).index, -1) << "without the way, the end point misses";
    EXPECT_EQ(t.rub(toolNow, r, Vec2(-500, 0)).index, 0);
    EXPECT_TRUE(t.rub(toolNow, r, Vec2(-500, 0)).consumed) << "still two hits a target";
}

TEST(PaintReveal, TheBrushClearsTheCanvasAlongTheFingerOneStampPerUnit) {
    gdtest::Harness h;
    resetGlobals();
    My_ScreenSize = Size(768, 1024);
    eng::Scene* scene = eng::Scene::create();
    h.run(scene);
    eng::Sprite* bare = eng::Sprite::create("ph3_charFace_3.png");  // any opaque picture
    bare->setPosition(200, 200);
    // Enlarged so that the picture covers both points probed below, (200, 200) and (200, 300); a
    // point outside it would have no opaque copy to erase.
    bare->setScale(4);
    // The test adds the sprite to no parent itself, so it holds its own reference, given back by
    // the release at the end.
    bare->retain();
    eng::RenderTexture* canvas = treatment::PaintReveal::createCanvas(scene, bare, 0);
    ASSERT_NE(canvas, nullptr);
    eng::Sprite* brush = treatment::PaintReveal::createEraserBrush(scene, "Pencil_Brush.png", 0);
    // Alpha of one canvas pixel, with y counted from the bottom. The rows are read from the top
    // one down, so y is turned over: on a canvas 768 wide and 1024 high, (200, 200) is row 823,
    // and its alpha is byte (823 * 768 + 200) * 4 + 3. The whole canvas is read back at each call,
    // so a value shows the strokes made up to then.
    auto alphaAt = [&](int x, int y) {
        std::vector<uint8_t> rgba = canvas->readPixelsRGBA();
        const int w = canvas->getSprite()->getTexture()->getPixelsWide();
        const int hgt = canvas->getSprite()->getTexture()->getPixelsHigh();
        return rgba[(size_t(hgt - 1 - y) * size_t(w) + size_t(x)) * 4 + 3];
    };
    ASSERT_EQ(alphaAt(200, 200), 255);

    // The move is half a unit on both axes, about 0.71 long, which is less than one stamp.
    EXPECT_EQ(treatment::PaintReveal::stroke(canvas, brush, {200, 200}, {200.5f, 200.5f}, {}, true), 0);
    EXPECT_EQ(alphaAt(200, 200), 255) << "a move under one unit erases nothing";
    // A length of 5.5 gives five stamps: the part of a unit left over is dropped, not rounded up.
    EXPECT_EQ(treatment::PaintReveal::stroke(canvas, brush, {200, 200}, {205.5f, 200}, {}, true), 5);
    EXPECT_EQ(alphaAt(202, 200), 0) << "the stroke shows what lies under the canvas";
    EXPECT_EQ(alphaAt(200, 300), 255) << "away from the stroke the copy stays";
    // The brush is hidden again after the stroke, so it does not show in the scene as a picture of
    // its own.
    EXPECT_FALSE(brush->isVisible());

    // A move from far off the screen stamps a bounded number of times; one that is not a
    // number stamps nothing.
    EXPECT_EQ(treatment::PaintReveal::stroke(canvas, brush, {200, 200}, {200, 1e5f}, {}), eng::kMaxStampsPerMove);
    // Infinity and NaN need separate checks: with nothing but the upper bound infinity would count
    // as the maximum number of stamps, while NaN compares false with every number. Both must give
    // 0.
    EXPECT_EQ(treatment::PaintReveal::stroke(canvas, brush, {200, 200}, {INFINITY, 200}, {}), 0);
    EXPECT_EQ(treatment::PaintReveal::stroke(canvas, brush, {200, 200}, {NAN, 200}, {}), 0);
    bare->release();
}

TEST_F(FaceTest, OnlyTheIconAtFullOpacityCanBePicked) {
    // Before touches are on, a tap would fail whatever the icon's opacity, and the checks below
    // would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return face->isTouchEnabled(); }));
    ASSERT_EQ(face->icon(2)->getOpacity(), treatment::opacity::Locked);
    h.tap(iconFinger(2));
    // 0 means that no tool is held. The silent button sound shows that the tap was not taken at
    // all, rather than taken and dropped.
    EXPECT_EQ(face->selectedTool(), 0);
    EXPECT_EQ(effects("Tap Button.mp3"), 0u);

    ASSERT_TRUE(waitUntil([&] { return pickable(1); }));
    h.touchDown(iconFinger(1));
    h.step();
    EXPECT_EQ(face->selectedTool(), 1);
    EXPECT_EQ(effects("Tap Button.mp3"), 1u);
    h.touchUp(iconFinger(1));
    h.step();
    EXPECT_EQ(face->selectedTool(), 0);
    EXPECT_EQ(face->icon(1)->getOpacity(), 255);  // released, still the available tool
}

TEST_F(FaceTest, PhotoSaveShowsTheStudioPictureOrTheFallback) {
    // no picture saved: the level's fallback background, stretched like the squeezed scene's
    face->Photo_Save();
    eng::Sprite* shown = face->background();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(shown->getScaleY(), 1.3f);
    EXPECT_TRUE(face->doneButton()->isVisible());
    EXPECT_TRUE(face->paintButton()->isVisible());
    // The fallback must not be announced as a photo, so the milestone count is still 0 here; the
    // saved picture below brings it to 1. Both sums run over the whole trace.
    size_t shownBefore = 0;
    for (auto& e : h.events("milestone")) shownBefore += e.value("what", "") == "photo_shown";
    EXPECT_EQ(shownBefore, 0u);

    // a saved picture replaces it, at its own size
    eng::RenderTexture* canvas = eng::RenderTexture::create(32, 32);
    canvas->retain();
    canvas->clear(0.2f, 0.8f, 0.2f, 1);
    ASSERT_TRUE(canvas->saveToFile("paint_Save.png"));
    canvas->release();
    face->Photo_Save();
    ASSERT_NE(face->background(), shown);
    EXPECT_FALSE(face->background()->getTexture()->isPlaceholder());
    // The small canvas size marks the saved picture: it tells it from the fallback, and the scale
    // of 1 shows that the fallback's 1.3 stretch is not carried over.
    EXPECT_EQ(face->background()->getContentSize(), Size(32, 32));
    EXPECT_FLOAT_EQ(face->background()->getScaleY(), 1.0f);
    size_t shownAfter = 0;
    for (auto& e : h.events("milestone")) shownAfter += e.value("what", "") == "photo_shown";
    EXPECT_EQ(shownAfter, 1u);
}

TEST_F(FaceTest, AnUnreadablePhotoFallsBackInsteadOfShowingThePlaceholder) {
    // The stream is a temporary, closed at the end of this statement, so the text is on the disk
    // before `Photo_Save` reads it. The file exists but cannot be decoded, which a check for its
    // existence alone would let through.
    std::ofstream(h.writablePath() + "paint_Save.png") << "not a picture";
    face->Photo_Save();
    ASSERT_NE(face->background(), nullptr);
    EXPECT_FALSE(face->background()->getTexture()->isPlaceholder());
    EXPECT_FLOAT_EQ(face->background()->getScaleY(), 1.3f);
}

TEST_F(FaceTest, APhotoThatCannotBeSavedShowsThePaintedLookFromMemoryNeverAnOlderPhotoAndIsToldOnce) {
    Which_level = 3;
    // A photo from an earlier game is on the disk.
    eng::RenderTexture* old = eng::RenderTexture::create(32, 32);
    old->retain();
    old->clear(0.2f, 0.8f, 0.2f, 1);
    ASSERT_TRUE(old->saveToFile("paint_Save.png"));
    old->release();
    auto closeStudio = [&](bool diskFull) {
        Design_Portrait* studio = Design_Portrait::create();
        face->addChild(studio, 100000);
        {
            std::optional<gdtest::FileSizeLimit> full;
            if (diskFull) full.emplace(1024);
            studio->captureToPhoto();
        }
        h.stepSeconds(0.5);
        return face->background();
    };
    std::vector<uint32_t> fromMemory;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        eng::Sprite* shown = closeStudio(true);
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown->getContentSize(), Size(32, 32)) << "the older photo is not this game's";
        // the painted look itself, as the studio captured it, not the bare fallback
        EXPECT_EQ(shown->getContentSize(), Size(768, 1500));
        EXPECT_FLOAT_EQ(shown->getScaleY(), 1.0f);
        const eng::Texture* t = shown->getTexture();
        ASSERT_NE(t, nullptr);
        fromMemory.assign(t->data(), t->data() + size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()));
    }
    size_t told = 0;
    for (auto& e : h.events("log")) {
        const std::string text = e.value("text", "");
        if (text.rfind("Picture not saved: ", 0) != 0) continue;
        ++told;
        // The disk's own reason (here a file size cap standing in for a full disk).
        EXPECT_NE(text.find("could not be saved on this device: the file is larger than this process may write."),
                  std::string::npos)
            << text;
    }
    EXPECT_EQ(told, 1u) << "the parent is told once";
    // With room on the disk again, the new photo shows: the same look as the one from memory
    // (but for the photo file's compression).
    eng::Sprite* saved = closeStudio(false);
    ASSERT_EQ(saved->getContentSize(), Size(768, 1500));
    const eng::Texture* t = saved->getTexture();
    ASSERT_EQ(size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()), fromMemory.size());
    // (where the capture is opaque: the photo file keeps no transparency)
    const int w = t->getPixelsWide(), rows = t->getPixelsHigh();
    auto meanDifference = [&](bool flipped) {
        double difference = 0;
        size_t n = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t m = fromMemory[size_t(y) * size_t(w) + size_t(x)];
                if ((m >> 24) != 255) continue;
                const uint32_t d = t->data()[size_t(flipped ? rows - 1 - y : y) * size_t(w) + size_t(x)];
                for (int shift = 0; shift < 24; shift += 8)
                    difference += std::abs(int((m >> shift) & 255) - int((d >> shift) & 255));
                ++n;
            }
        return n ? difference / double(n * 3) : 255.0;
    };
    EXPECT_LT(meanDifference(false), 2.0) << "mean difference per colour channel";
    EXPECT_GT(meanDifference(true), 10.0) << "the comparison sees a picture turned upside down";
}

TEST_F(FaceTest, TheBackKeyTwiceLeavesOnce) {
    h.stepSeconds(1.6);  // the key comes on 1.5 s after the scene opens
    ASSERT_TRUE(face->isKeypadEnabled());
    h.back();
    h.step();
    // The first press switches the key off at once, while the level screen is still to come, so
    // the second press finds nothing listening. The half second below gives a doubled scene change
    // time to show up in the trace.
    EXPECT_FALSE(face->isKeypadEnabled());
    h.back();
    h.step();
    h.stepSeconds(0.5);
    auto scenes = h.events("scene");
    size_t toLevels = 0;
    for (auto& e : scenes) toLevels += e.value("name", "") == "Level_Screen";
    EXPECT_EQ(toLevels, 1u);
}

namespace {

// A bare family-B scene: the shared elements and two panel icons.
class HandOverProbe : public treatment::TreatmentFamilyB {
public:
    // A failed `init` gives the object back and returns null. Otherwise the probe is autoreleased,
    // so the caller has to add it to a scene to keep it.
    static HandOverProbe* create() {
        auto* p = new HandOverProbe();
        if (!p->init()) {
            p->release();
            return nullptr;
        }
        p->autorelease();
        return p;
    }
    bool init() override {
        if (!initTreatment()) return false;
        createParticleLayer(100000);
        createSettingPanel(100000, false, true);
        createHintBoard(0, 2);
        createDoneAndPaintButtons(110, 1070);
        // Slot 0 is empty so that an index is the tool's number; loops over the icons must
        // therefore start at 1.
        icons = {nullptr, eng::Sprite::create("ph1_toolitem1.png"), eng::Sprite::create("ph1_toolitem2.png")};
        for (size_t i = 1; i < icons.size(); ++i) addChild(icons[i]);
        use = eng::Sprite::create("ph1_tool1.png");
        addChild(use);
        return true;
    }
    using TreatmentFamilyB::enableToolFrom;
    using TreatmentFamilyB::rubSoundBurst;
    using TreatmentLayer::toolComplete;
    std::vector<eng::Sprite*> icons;
    eng::Sprite* use = nullptr;

private:
    HandOverProbe() : TreatmentFamilyB(treatment::kLegsScene) {}
};

// The tools in the order they were announced, repeats included; a milestone without a tool number
// shows as -1.
std::vector<int> toolsAnnounced(const gdtest::Harness& h) {
    std::vector<int> tools;
    for (auto& e : h.events("milestone"))
        if (e.value("what", "") == "tool_available") tools.push_back(e.value("tool", -1));
    return tools;
}

}  // namespace

TEST(TreatmentHandOver, AFinishedToolIsDoneAndTheNextOnePulsesOnce) {
    gdtest::Harness h;
    resetGlobals();
    My_ScreenSize = Size(768, 1024);
    eng::Scene* scene = eng::Scene::create();
    HandOverProbe* p = HandOverProbe::create();
    scene->addChild(p);
    h.run(scene);

    p->enableToolFrom(p->icons, treatment::Integer::create(1));
    EXPECT_EQ(p->icons[1]->getOpacity(), 255);
    EXPECT_EQ(p->icons[2]->getOpacity(), treatment::opacity::Locked);
    p->use->setPosition(300, 300);
    // The hand-over in one call: icon 1 becomes done, tool 2 can be picked, and the used picture
    // is hidden and put at (40, 60), the place passed in.
    p->toolComplete(p->icons[1], p->icons[2], 2, p->use, Vec2(40, 60), "APPLY SOAP .mp3");
    EXPECT_EQ(p->icons[1]->getOpacity(), treatment::opacity::Done);
    EXPECT_FALSE(treatment::isPickable(p->icons[1]));
    EXPECT_TRUE(treatment::isPickable(p->icons[2]));
    EXPECT_EQ(p->use->getPosition(), Vec2(40, 60));
    EXPECT_FALSE(p->use->isVisible());
    h.stepSeconds(0.5);
    EXPECT_NEAR(p->icons[2]->getScaleX(), 1.1f, 0.01f);  // pulsing up
    // a second announcement of the same tool is not a new milestone
    p->enableToolFrom(p->icons, treatment::Integer::create(2));
    EXPECT_EQ(toolsAnnounced(h), (std::vector<int>{1, 2}));
}

TEST(TreatmentHandOver, TheRubSoundPlaysInBurstsEndedBySetIsSFX) {
    gdtest::Harness h;
    resetGlobals();
    My_ScreenSize = Size(768, 1024);
    eng::Scene* scene = eng::Scene::create();
    HandOverProbe* p = HandOverProbe::create();
    scene->addChild(p);
    h.run(scene);

    auto starts = [&] {
        size_t n = 0;
        for (auto& e : h.events("effect")) n += e.value("file", "") == "soap rub.mp3";
        return n;
    };
    // Sixty calls, one a frame, take one second, which is inside the 1.3 second burst: the first
    // call starts the sound and the others must not start it again.
    for (int k = 0; k < 60; ++k) {  // rubbing for a second: one burst
        p->rubSoundBurst("soap rub.mp3", 1.3f);
        h.step();
    }
    EXPECT_EQ(starts(), 1u);
    // 1.0 and 0.4 seconds make 1.4, past the 1.3 of the burst, so the next call may start a new
    // one.
    h.stepSeconds(0.4);  // the burst ends: its sound is stopped by id
    ASSERT_GE(h.count("stop_effect"), 1u);
    p->rubSoundBurst("soap rub.mp3", 1.3f);
    EXPECT_EQ(starts(), 2u);
}
