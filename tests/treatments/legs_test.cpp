// The legs treatment's own rules: which icon may be picked when, the busy second after a pick,
// rubbing foam, the tilt that pulls a hair, the wax strips and the page flip, ointment, bandages,
// the mask and its rinse, and the end of the scene.
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "treatments/common/TreatmentScene.h"
#include "treatments/legs/Phase_1_legView.h"
#include "treatments/support/TreatmentFixture.h"

using eng::Vec2;

namespace {

const Vec2 kParked{50000, 10000};

class LegsTest : public gdtest::TreatmentTest<Phase_1_legView> {
protected:
    LegsTest() : TreatmentTest({1, "i-pad-bg.png", "leg", 200}) {}
    // The finger lifted, the scene settled and nothing held.
    bool idle() const { return legs->isTouchEnabled() && !legs->toolHeld() && !legs->busy() && !legs->showerHeld(); }
    // Picks tool k and holds it with the use sprite at `useCentre` (layer space).
    void holdAt(int k, Vec2 useCentre) {
        const Vec2 lift = k == 7 ? Vec2(100, 50) : Vec2(0, 50);
        h.touchDown(iconAt(k));
        h.step();
        h.touchMove(world(useCentre - lift));
        h.step();
    }
    void release(Vec2 at = Vec2(384, 900)) {
        h.touchUp(world(at));
        h.step();
    }

    Phase_1_legView*& legs = scene;
};

}  // namespace

TEST_F(LegsTest, OnlyTheAvailableIconPicksAndASecondPickWaitsASecond) {
    // Touches open after 3 s; before that nothing reacts.
    h.tap(iconAt(1));
    EXPECT_EQ(legs->currentTool(), 0);
    ASSERT_TRUE(waitUntil([&] { return legs->isTouchEnabled(); }));
    EXPECT_NEAR(h.now(), 3.0, 0.05);

    // Locked (150) and second-page (scale 0) icons do nothing.
    for (int k : {2, 3, 4}) {
        h.tap(iconAt(k));
        EXPECT_FALSE(legs->toolHeld()) << "icon " << k;
        EXPECT_EQ(legs->icon(k)->getOpacity(), 150);
    }
    for (int k = 5; k <= 8; ++k) {
        EXPECT_EQ(legs->icon(k)->getScaleX(), 0.0f) << "icon " << k;
        EXPECT_EQ(legs->icon(k)->getOpacity(), 150);
    }
    // The shower head waits off stage at 250 and cannot be taken.
    EXPECT_EQ(legs->showerHead()->getOpacity(), 250);
    h.tap(world(legs->showerHead()->getPosition()));
    EXPECT_FALSE(legs->showerHeld());

    const size_t taps = effects("Tap Button.mp3");
    h.tap(iconAt(1));
    EXPECT_EQ(legs->currentTool(), 1);
    h.tap(iconAt(1));  // within the busy second: refused
    EXPECT_EQ(effects("Tap Button.mp3"), taps + 1);
    h.stepSeconds(1.05);
    h.tap(iconAt(1));
    EXPECT_EQ(effects("Tap Button.mp3"), taps + 2);
}

TEST_F(LegsTest, TwoRubsOverAFoamPointConsumeItAndTheFirstShowsTheBubble) {
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    // The bar's box over foam point 1 only.
    const Vec2 point = legs->foamPoints().point(0);
    holdAt(1, point + Vec2(25, 25));
    EXPECT_EQ(legs->foamPoints().hits(), 1);
    EXPECT_EQ(legs->bubble(0)->getOpacity(), 255);
    EXPECT_FALSE(legs->foamPoints().isConsumed(0));
    EXPECT_EQ(effects("soap rub.mp3"), 1u);
    h.touchMove(world(point + Vec2(25, 25) - Vec2(0, 50) + Vec2(1, 0)));
    h.step();
    EXPECT_TRUE(legs->foamPoints().isConsumed(0));
    EXPECT_EQ(legs->foamPoints().consumed(), 1);
    EXPECT_EQ(legs->foamPoints().hits(), 0);
    EXPECT_TRUE(legs->bubble(0)->getNumberOfRunningActions() > 0);  // pulsing
    EXPECT_EQ(effects("soap rub.mp3"), 1u);                         // one burst for 1.3 s
    // The next point needs two hits of its own.
    h.touchMove(world(point + Vec2(25, 25) - Vec2(0, 50) + Vec2(-1, 0)));
    h.step();
    EXPECT_EQ(legs->foamPoints().consumed(), 1);
    EXPECT_EQ(legs->foamPoints().hits(), 1);
    release();
    // Released, the tool keeps its count and goes back to its slot.
    EXPECT_EQ(legs->foamPoints().consumed(), 1);
    EXPECT_EQ(legs->useSprite(1)->getPosition(), legs->slot(1));
    EXPECT_FALSE(legs->useSprite(1)->isVisible());
}

TEST_F(LegsTest, AHairIsPulledOnlyByAFirmTilt) {
    ASSERT_TRUE(playUntil([&] { return legs->icon(3)->getOpacity() == 255 && idle(); }));
    EXPECT_EQ(legs->foamPoints().consumed(), 20);  // soap finished once
    const Vec2 hair = legs->ingrownHair(0)->getPosition();
    holdAt(3, hair - Vec2(10, 10));
    EXPECT_TRUE(legs->isAccelerometerEnabled());
    EXPECT_FALSE(legs->isTouchEnabled());
    EXPECT_TRUE(legs->pluckerPrompt()->isVisible());
    h.step(10);
    EXPECT_EQ(legs->ingrownHair(0)->getPosition(), kParked);

    h.accelerate(0, 0.05, -1);  // too gentle
    h.step();
    EXPECT_EQ(legs->plucks(), 0);
    EXPECT_TRUE(legs->pluckerPrompt()->isVisible());
    EXPECT_TRUE(legs->isAccelerometerEnabled());

    h.accelerate(0, 0.1, -1);
    h.step();
    const double tilted = h.now();
    EXPECT_EQ(legs->plucks(), 1);
    EXPECT_FALSE(legs->pluckerPrompt()->isVisible());
    EXPECT_FALSE(legs->isAccelerometerEnabled());
    h.accelerate(0, 0.5, -1);  // the sensor is off again: no second pluck
    h.step();
    EXPECT_EQ(legs->plucks(), 1);
    ASSERT_TRUE(waitUntil([&] { return legs->isTouchEnabled(); }));
    EXPECT_NEAR(h.now() - tilted, 1.7, 0.05);
    EXPECT_EQ(legs->useSprite(3)->getPosition(), legs->slot(3));
    EXPECT_TRUE(legs->icon(3)->isVisible());
}

TEST_F(LegsTest, WaxStripsWaitToBePulledAndTheFourthFlipsThePanel) {
    ASSERT_TRUE(playUntil([&] { return legs->icon(4)->getOpacity() == 255 && idle(); }));
    // A strip on the leg: icons and the Done/Paint test are skipped until it is pulled.
    holdAt(4, legs->waxPoint(0) + Vec2(25, 25));
    ASSERT_TRUE(legs->waxMode());
    release();
    EXPECT_EQ(legs->useSprite(4)->getPosition(), legs->slot(4));
    const size_t taps = effects("Tap Button.mp3");
    h.stepSeconds(1.1);
    h.tap(iconAt(4));
    EXPECT_FALSE(legs->toolHeld());
    EXPECT_EQ(effects("Tap Button.mp3"), taps);

    h.tap(autoplay::worldCentre(legs->waxStrip(0)));
    EXPECT_FALSE(legs->waxMode());
    EXPECT_EQ(legs->stripsPulled(), 1);
    EXPECT_EQ(legs->icon(4)->getOpacity(), 253);
    h.stepSeconds(1.2);
    EXPECT_EQ(legs->legHair(0)->getPosition(), kParked);  // its three hairs
    EXPECT_EQ(legs->legHair(2)->getPosition(), kParked);
    EXPECT_NE(legs->legHair(3)->getPosition(), kParked);
    h.tap(iconAt(4));  // still held back
    EXPECT_FALSE(legs->toolHeld());
    ASSERT_TRUE(waitUntil([&] { return legs->icon(4)->getOpacity() == 255; }));

    ASSERT_TRUE(playUntil([&] { return legs->stripsPulled() == 4; }));
    const double fourth = h.now();
    ASSERT_TRUE(waitUntil([&] { return effects("APPLY AN OINTMENT .mp3") == 1; }));
    EXPECT_LE(h.now() - fourth, 1.5 + 0.05);
    EXPECT_EQ(legs->icon(4)->getOpacity(), 254);
    EXPECT_FALSE(legs->isTouchEnabled());
    h.stepSeconds(0.8);
    EXPECT_EQ(legs->icon(5)->getOpacity(), 255);
    for (int k = 6; k <= 8; ++k) EXPECT_EQ(legs->icon(k)->getOpacity(), 150) << "icon " << k;
    EXPECT_NEAR(legs->icon(6)->getScaleX(), 1.0f, 1e-4);
    EXPECT_EQ(legs->icon(1)->getPosition(), kParked);
    h.stepSeconds(2.0);
    EXPECT_TRUE(legs->isTouchEnabled());
    EXPECT_EQ(legs->icon(4)->getOpacity(), 254);  // the held-back reset does not reopen it
}

TEST_F(LegsTest, OintmentHealsTheCutHitOnTheFifthHitAndBandagesCoverEachGrazeOnce) {
    ASSERT_TRUE(playUntil([&] { return legs->icon(5)->getOpacity() == 255 && idle(); }));
    // The tube's probe starts at its left edge, half way up; aim it at a cut.
    auto tubeOver = [&](int cut) {
        const float half = legs->useSprite(5)->getBoundingBox().size.width / 2;
        return legs->cut(cut)->getPosition() + Vec2(half - 25, -25 + 8);
    };
    holdAt(5, tubeOver(0));
    for (int i = 0; i < 2; ++i) {
        h.touchMove(world(tubeOver(0) - Vec2(0, 50) + Vec2(i % 2 ? 1.0f : -1.0f, 0)));
        h.step();
    }
    for (int i = 0; i < 2; ++i) {  // hits 4 and 5 land on the second cut
        h.touchMove(world(tubeOver(1) - Vec2(0, 50) + Vec2(i % 2 ? 1.0f : -1.0f, 0)));
        h.step();
    }
    EXPECT_EQ(legs->cutsHealed(), 1);
    EXPECT_EQ(legs->cut(1)->getPosition(), kParked);
    EXPECT_NE(legs->cut(0)->getPosition(), kParked);
    EXPECT_EQ(legs->ointmentHits(), 0);
    release();

    ASSERT_TRUE(playUntil([&] { return legs->icon(6)->getOpacity() == 255 && idle(); }));
    holdAt(6, legs->graze(0)->getPosition());
    EXPECT_TRUE(legs->bandage(0)->isVisible());
    EXPECT_EQ(legs->bandagesApplied(), 1);
    EXPECT_TRUE(legs->bandageMode());
    EXPECT_FALSE(legs->toolHeld());
    release();
    // The icon blinks and can be taken again; over the covered graze nothing happens.
    ASSERT_TRUE(waitUntil([&] { return legs->icon(6)->getOpacity() == 255 && !legs->busy(); }));
    holdAt(6, legs->graze(0)->getPosition());
    EXPECT_EQ(legs->bandagesApplied(), 1);
    EXPECT_TRUE(legs->toolHeld());
    release();
}

TEST_F(LegsTest, TheMaskCountsEveryPointAlongItsStrokeAndTheRinseWashesItOff) {
    ASSERT_TRUE(playUntil([&] { return legs->icon(7)->getOpacity() == 255 && idle(); }));
    const Vec2 brushOffset(210, 80);
    const Vec2 a = legs->checkPoint(13)->getPosition();  // (288, 304) .. (588, 304): seven in a row
    const Vec2 b = legs->checkPoint(19)->getPosition();
    h.touchDown(iconAt(7));
    h.step();
    h.touchMove(world(a - brushOffset));
    h.step();
    const int before = legs->maskPoints();
    // A move of less than a unit draws nothing; the brush keeps its place.
    const Vec2 brushAt = legs->eraser()->getPosition();
    h.touchMove(world(a - brushOffset + Vec2(0.5f, 0)));
    h.step();
    EXPECT_EQ(legs->eraser()->getPosition(), brushAt);
    EXPECT_EQ(legs->maskPoints(), before);
    EXPECT_FALSE(legs->maskBowl()->isVisible());

    // A long stroke over the row counts every point along it, not only one at an end (a
    // child's fast stroke paints the whole way)...
    int alreadyCounted = 0;  // on the way from the panel
    for (int i = 13; i <= 19; ++i) alreadyCounted += legs->checkPoint(i)->getPosition() == kParked;
    h.touchMove(world(b - brushOffset));
    h.step();
    EXPECT_EQ(legs->maskPoints(), before + 7 - alreadyCounted);
    EXPECT_EQ(legs->checkPoint(13)->getPosition(), kParked);
    EXPECT_EQ(legs->checkPoint(16)->getPosition(), kParked);
    EXPECT_EQ(legs->checkPoint(19)->getPosition(), kParked);
    // ...and a point counts once: the next short move there adds nothing.
    h.touchMove(world(b - brushOffset + Vec2(2, 0)));
    h.step();
    EXPECT_EQ(legs->maskPoints(), before + 7 - alreadyCounted);
    release();
    EXPECT_TRUE(legs->maskBowl()->isVisible());

    ASSERT_TRUE(playUntil([&] { return legs->secondShower(); }));
    EXPECT_EQ(legs->icon(7)->getOpacity(), 254);
    EXPECT_EQ(legs->legCanvas()->getPosition(), kParked);
    ASSERT_TRUE(playUntil([&] { return legs->showerHeld(); }));
    EXPECT_EQ(h.last("effect").value("file", ""), "Shower.mp3");
    const std::string board = legs->hintBoard()->getTexture()->getFileName();
    EXPECT_NE(board.find("ph1_hint_10.png"), std::string::npos) << board;  // not the first rinse's 9
    ASSERT_TRUE(playUntil([&] { return legs->showerBubbles() >= 6; }));
    h.stepSeconds(0.6);
    EXPECT_LE(legs->legMask()->getOpacity(), 180);
    const size_t voiceBefore = effects("NICE FREGRENCE .mp3") + effects("WASH IT .mp3");
    ASSERT_TRUE(playUntil([&] { return legs->icon(8)->getOpacity() == 255; }));
    h.stepSeconds(0.6);
    EXPECT_EQ(legs->legMask()->getOpacity(), 0);
    EXPECT_EQ(effects("NICE FREGRENCE .mp3") + effects("WASH IT .mp3"), voiceBefore);  // icon 8 opens silently
    EXPECT_EQ(legs->showerHead()->getOpacity(), 250);
}

TEST_F(LegsTest, PlayedThroughTheSceneCompletesOnceWithDoneAndPaint) {
    ASSERT_TRUE(playUntil([&] { return legs->isCompleted(); }, 60 * 120));
    EXPECT_EQ(legs->spraySpots(), 5);
    h.stepSeconds(3.0);
    EXPECT_TRUE(legs->doneButton()->isVisible());
    EXPECT_TRUE(legs->paintButton()->isVisible());
    EXPECT_FALSE(legs->icon(8)->isVisible());
    size_t complete = 0, tools = 0;
    for (auto& e : h.events("milestone")) {
        complete += e.value("what", "") == "complete";
        tools += e.value("what", "") == "tool_available";
    }
    EXPECT_EQ(complete, 1u);
    EXPECT_EQ(tools, 10u);  // eight tools and two rinses
    EXPECT_EQ(effects("WOW MY LEGS LOOKS BEAUTIFUL .mp3"), 1u);
    EXPECT_EQ(h.count("missing"), 0u);
}

TEST_F(LegsTest, AFinishedIconStopsPulsingAndOnlyTheNextOnePulses) {
    std::set<int> stillPulsing;
    int finished = 0;
    ASSERT_TRUE(playUntil(
        [&] {
            for (int k = 1; k <= 8; ++k) {
                eng::Sprite* icon = legs->icon(k);
                if (!icon->isVisible() || icon->getOpacity() != treatment::opacity::Done) continue;
                finished = std::max(finished, k);
                if (icon->getNumberOfRunningActions() > 0 || icon->getScaleX() != 1.0f) stillPulsing.insert(k);
            }
            return legs->isCompleted();
        },
        60 * 120));
    EXPECT_GE(finished, 8);  // every tool was seen finished on the panel
    EXPECT_TRUE(stillPulsing.empty()) << "icons " << ::testing::PrintToString(stillPulsing);
}
