// The underarm treatment's own rules: its opening, the tool order, the soap and sponge counts,
// the two razor lines, the shower, the pimples, the arm mask and its rinse, the deodorant and
// the completion.
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "treatments/underarm/UnderArm.h"
#include "treatments/support/TreatmentFixture.h"

using eng::Vec2;

namespace {

class UnderArmTest : public gdtest::TreatmentTest<UnderArm> {
protected:
    UnderArmTest() : TreatmentTest({6, "ph6_charBody1.png", "underarm", 120}) {}
    // Plays up to the moment `tool` can be picked, with no finger down.
    void reachTool(int tool) {
        ASSERT_TRUE(playUntil([&] { return pickable(tool); }));
    }
    bool pickable(int tool) const {
        return ua->isTouchEnabled() && ua->icon(tool)->isVisible() && ua->icon(tool)->getOpacity() == 255 &&
               ua->icon(tool)->getPosition() == ua->iconHome(tool);
    }
    void pick(int tool) {
        h.touchDown(world(centre(ua->icon(tool))));
        h.step();
        ASSERT_EQ(ua->selectedTool(), tool);
    }
    // One move event with the finger at `scenePoint` (trembling by half a unit).
    void moveTo(Vec2 scenePoint, int k = 0) {
        h.touchMove(world(scenePoint + Vec2(k % 2 ? 0.5f : -0.5f, 0)));
        h.step();
    }
    // `id` 1 is the autoplay's finger.
    void lift(int id = 0) {
        h.touchUp(world(Vec2(384, 300)), id);
        h.step();
    }
    std::vector<int> toolsAnnounced() const {
        std::vector<int> tools;
        for (auto& e : h.events("milestone"))
            if (e.value("what", "") == "tool_available") tools.push_back(e.value("tool", -1));
        return tools;
    }

    UnderArm*& ua = scene;
};

TEST_F(UnderArmTest, OpensWithTouchesLaterTheSoapPulsingAndTheSecondPageHidden) {
    EXPECT_FALSE(ua->isTouchEnabled());
    EXPECT_FALSE(ua->isKeypadEnabled());
    for (int t = 5; t <= 7; ++t) EXPECT_FALSE(ua->icon(t)->isVisible()) << t;
    EXPECT_EQ(ua->icon(1)->getOpacity(), 255);
    for (int t = 2; t <= 7; ++t) EXPECT_EQ(ua->icon(t)->getOpacity(), 150) << t;
    // The key comes on at 3 seconds and touches at 4.5. The waits must keep this order, since each
    // moves the clock that the next line reads.
    ASSERT_TRUE(waitUntil([&] { return ua->isKeypadEnabled(); }));
    EXPECT_NEAR(h.now(), 3.0, 0.05);
    ASSERT_TRUE(waitUntil([&] { return ua->isTouchEnabled(); }));
    EXPECT_NEAR(h.now(), 4.5, 0.05);
    EXPECT_EQ(effects("USE THE SOAP .mp3"), 1u);
    // the odour wisps keep changing pictures
    const eng::Texture* before = ua->odour(true)->getTexture();
    h.stepSeconds(0.35);
    EXPECT_NE(ua->odour(true)->getTexture(), before);
}

TEST_F(UnderArmTest, TheVariantPicturesFollowTheChosenPrincess) {
    Selected_character = 2;  // only variant 1 is generated, so variant 2 names show as missing
    h.clearTrace();
    start();
    std::set<std::string> missing;
    for (auto& e : h.events("missing")) missing.insert(e.value("file", ""));
    const std::set<std::string> variant = {
        "ph6_charBody2.png",     "ph6_charface2.png",     "ph6_charEye_White_Part2.png", "ph6_charEye_Lance2.png",
        "ph6_charEyeLiner2.png", "ph6_charEye_Lash2.png", "ph6_charLips2.png",           "ph6_charEye_BRO2.png"};
    EXPECT_EQ(missing, variant);
}

TEST_F(UnderArmTest, PlaysThroughEveryToolInOrderToOneCompletion) {
    ASSERT_TRUE(playUntil([&] { return ua->isCompleted(); }, 60 * 90));
    // The two zeros fall where the shower has its turn: after the soap (1) and after the arm mask
    // (6).
    EXPECT_EQ(toolsAnnounced(), (std::vector<int>{1, 0, 2, 3, 4, 5, 6, 0, 7}));
    EXPECT_TRUE(ua->doneButton()->isVisible());
    EXPECT_TRUE(ua->paintButton()->isVisible());
    EXPECT_FALSE(ua->bottomPanel()->isVisible());
    EXPECT_FALSE(ua->odour(true)->isVisible());
    EXPECT_FALSE(ua->odour(false)->isVisible());
    EXPECT_EQ(h.count("missing"), 0u);
    // the hidden panel still has its boxes, but no tool comes out of it any more
    h.stepSeconds(2);
    h.touchDown(world(centre(ua->icon(7)) + Vec2(0, 0)));
    h.step();
    EXPECT_EQ(ua->selectedTool(), 0);
    lift();
    h.stepSeconds(1);
    size_t completes = 0;
    for (auto& e : h.events("milestone")) completes += e.value("what", "") == "complete";
    EXPECT_EQ(completes, 1u);
}

TEST_F(UnderArmTest, ASoapBubbleFoamsOnTheFourteenthHitOneBubblePerEvent) {
    reachTool(1);
    pick(1);
    eng::Sprite* b = ua->bubble(0);
    // The soap works in a 10 by 10 square that begins 50 units above the finger, so its middle is
    // 5 right and 55 up. Taking that off puts the square's middle on the bubble.
    const Vec2 finger = centre(b) - Vec2(5, 55);
    for (int k = 1; k <= 13; ++k) {
        moveTo(finger, k);
        // Each hit adds 15, so the thirteenth gives 195. The fourteenth does not give 210 but goes
        // straight to 255, and only then does the soap stage count the bubble.
        ASSERT_EQ(b->getOpacity(), 15 * k);
    }
    EXPECT_EQ(ua->soapStage(), 0);
    moveTo(finger);
    EXPECT_EQ(b->getOpacity(), 255);
    EXPECT_EQ(ua->soapStage(), 1);
    // where two bubbles not yet foamed overlap, one event serves one of them
    const Vec2 overlap = centre(ua->bubble(1)) - Vec2(5, 55);
    // The square the next move will work with; the -0.5 is the tremble `moveTo` adds for its
    // default `k`.
    const eng::Rect tip(overlap + Vec2(-0.5f, 50), eng::Size(10, 10));
    int under = 0, sum = 0;
    // Starts at 1 because bubble 0 has foamed already and takes no more hits. At least two others
    // must lie under the square, or the total below could not show that just one is served.
    for (int i = 1; i < UnderArm::kBubbles; ++i) under += tip.intersectsRect(ua->bubble(i)->getBoundingBox());
    ASSERT_GE(under, 2);
    for (int i = 0; i < UnderArm::kBubbles; ++i) sum += ua->bubble(i)->getOpacity();
    moveTo(overlap);
    int after = 0;
    for (int i = 0; i < UnderArm::kBubbles; ++i) after += ua->bubble(i)->getOpacity();
    EXPECT_EQ(after - sum, 15);
    lift();
    EXPECT_EQ(ua->selectedTool(), 0);
    EXPECT_EQ(ua->icon(1)->getPosition(), ua->iconHome(1));
    EXPECT_EQ(ua->icon(1)->getOpacity(), 255);  // still pickable, progress kept
    EXPECT_EQ(ua->soapStage(), 1);
}

TEST_F(UnderArmTest, LettingGoOfTheShowerStopsItsWaterAndSoundAndKeepsTheRinse) {
    ASSERT_TRUE(playUntil([&] { return ua->showerHeld() && ua->showerSoundPlaying(); }));
    // Waits until the rinse has made some progress; letting go before that would leave nothing to
    // keep.
    ASSERT_TRUE(playUntil([&] { return ua->bubble(0)->getOpacity() < 255 || ua->rinseCount() > 0; }));
    const int rinsed = ua->rinseCount();
    std::vector<int> opacity;
    for (int i = 0; i < UnderArm::kBubbles; ++i) opacity.push_back(ua->bubble(i)->getOpacity());
    auto loops = h.events("effect");
    auto shower = std::find_if(loops.begin(), loops.end(), [](auto& e) { return e.value("file", "") == "Shower.mp3"; });
    ASSERT_NE(shower, loops.end());
    // A looped sound goes on until it is stopped, so the stop event looked for below must carry
    // the id this one started with.
    EXPECT_TRUE(shower->value("loop", false));
    lift(1);
    EXPECT_EQ(ua->showerHeld(), 0);
    EXPECT_FALSE(ua->showerSoundPlaying());
    EXPECT_FALSE(ua->showerParticles()->isActive());
    EXPECT_EQ(ua->showerHead()->getPosition(), Vec2(650, 46));
    EXPECT_GT(ua->showerHead()->getNumberOfRunningActions(), 0u) << "the shower head pulses again";
    bool stopped = false;
    for (auto& e : h.events("stop_effect")) stopped |= e.value("id", 0u) == shower->value("id", 0u);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(ua->rinseCount(), rinsed);
    for (int i = 0; i < UnderArm::kBubbles; ++i) EXPECT_EQ(ua->bubble(i)->getOpacity(), opacity[size_t(i)]);
    EXPECT_EQ(ua->soapStage(), 15);
}

TEST_F(UnderArmTest, EachLineIsShavedInOneDownwardStroke) {
    reachTool(3);
    pick(3);
    // The razor works 80 units left of the finger and 95 above it, so the finger is put that far
    // right of and below the point to be shaved.
    auto at = [&](bool left, int i) { return centre(ua->razorPoint(left, i)) + Vec2(80, -95); };
    moveTo(at(true, 0));
    moveTo(at(true, 1));
    EXPECT_EQ(ua->razorLeft(), 2);
    moveTo(at(false, 0));  // the other line before this one is done: this one starts over
    EXPECT_EQ(ua->razorLeft(), 0);
    EXPECT_EQ(ua->razorRight(), 1);
    moveTo(at(true, 3));  // out of order: nothing
    EXPECT_EQ(ua->razorLeft(), 0);
    EXPECT_EQ(ua->razorRight(), 1);
    // Four points in order finish the left line. Its count stays at 4 from here, and the single
    // point counted on the right is dropped to 0, so that line has to be shaved from its top.
    for (int i = 0; i < 4; ++i) moveTo(at(true, i));
    EXPECT_EQ(ua->razorLeft(), 4);
    EXPECT_EQ(ua->razorRight(), 0);
    const float hairY = ua->hair(true)->getPositionY();
    h.stepSeconds(0.8);
    EXPECT_NEAR(ua->hair(true)->getPositionY(), hairY - 50, 0.01);
    EXPECT_EQ(ua->hair(true)->getOpacity(), 0);
    for (int i = 0; i < 3; ++i) moveTo(at(false, i));
    EXPECT_EQ(ua->razorLeft(), 4);  // a finished line stays finished
    EXPECT_EQ(ua->icon(4)->getOpacity(), 150);
    moveTo(at(false, 3));
    // The last point on the right finishes both lines: the left count steps from 4 to 5, the right
    // one stands at 4, and the razor is put down with the finger still on the screen.
    EXPECT_EQ(ua->razorLeft(), 5);
    EXPECT_EQ(ua->razorRight(), 4);
    EXPECT_EQ(ua->selectedTool(), 0);
    EXPECT_EQ(ua->icon(4)->getOpacity(), 255);
    EXPECT_EQ(effects("REMOVE THE PIMPLES .mp3"), 1u);
    lift();
}

TEST_F(UnderArmTest, AShrinkingPimpleCannotBeRemovedTwice) {
    reachTool(4);
    pick(4);
    const Vec2 finger = centre(ua->pimple(0)) - Vec2(77.5f, 112.5f);
    moveTo(finger);
    ASSERT_EQ(ua->pimplesRemoved(), 1);
    EXPECT_FALSE(ua->isTouchEnabled());
    // Touches are off while the pimple shrinks, which alone would stop a second hit. Switching
    // them on by force tests the other guard, the pimple's own state.
    ua->setTouchEnabled(true);  // even a move that gets through finds the pimple shrinking
    h.step();
    // The pimple must still be in the middle of shrinking, or the next move would test something
    // else.
    ASSERT_LT(ua->pimple(0)->getScaleX(), 1.0f);
    moveTo(finger, 1);
    EXPECT_EQ(ua->pimplesRemoved(), 1);
    h.stepSeconds(0.25);
    EXPECT_EQ(ua->selectedTool(), 0);  // the remover goes home by itself
    EXPECT_EQ(ua->pimple(0)->getScaleX(), 0);
    lift();
}

TEST_F(UnderArmTest, TheSecondDustSpotTakesTheOneOnItAlongAfterFortyFiveEvents) {
    reachTool(5);
    EXPECT_FALSE(ua->icon(4)->isVisible());
    EXPECT_EQ(ua->pimplesRemoved(), 4);
    pick(5);
    const Vec2 finger = centre(ua->dust(1)) - Vec2(5, 55);
    for (int k = 1; k <= 44; ++k) moveTo(finger, k);
    EXPECT_FALSE(ua->sponged(false));
    // 44 events of 5 each leave 35. The forty-fifth does not leave 30: it clears the spot to 0 and
    // takes the spot lying on it, untouched until then, along with it.
    EXPECT_EQ(ua->dust(1)->getOpacity(), 255 - 44 * 5);
    EXPECT_EQ(ua->dust(2)->getOpacity(), 255);
    moveTo(finger);
    EXPECT_TRUE(ua->sponged(false));
    EXPECT_EQ(ua->dust(1)->getOpacity(), 0);
    EXPECT_EQ(ua->dust(2)->getOpacity(), 0);
    EXPECT_FALSE(ua->sponged(true));
    lift();
}

TEST_F(UnderArmTest, TheArmMaskNeedsEveryMarkerThenShowsWholeAndRinsesInFortyNineHits) {
    reachTool(6);
    pick(6);
    for (int i = 0; i < UnderArm::kMarkers - 1; ++i) moveTo(centre(ua->marker(i)) - Vec2(115, 143), i);
    // a marker the finger passes again counts once
    moveTo(centre(ua->marker(0)) - Vec2(115, 143));
    // Passing marker 0 again left the count one short of the whole. If repeats counted, the mask
    // would be complete here with a marker still bare.
    EXPECT_EQ(ua->maskLeft(), UnderArm::kMarkers - 1);
    EXPECT_NE(ua->skinCopy(), nullptr);
    EXPECT_EQ(ua->showerOnScreen(), 0);
    moveTo(centre(ua->marker(UnderArm::kMarkers - 1)) - Vec2(115, 143));
    // The last marker replaces the marker count: both sides jump to 62, the value from which the
    // rinse goes on. The copy of the skin and the canvas have served by then, so one is dropped
    // and the other parked.
    EXPECT_EQ(ua->maskLeft(), 62);
    EXPECT_EQ(ua->maskRight(), 62);
    EXPECT_EQ(ua->skinCopy(), nullptr);
    EXPECT_EQ(ua->armCanvas()->getPosition(), treatment::kParkingPoint);
    EXPECT_EQ(ua->showerOnScreen(), 1);
    EXPECT_EQ(ua->selectedTool(), 0);
    lift();

    // the left mask under the water: 48 hits leave it faint, the 49th washes it off
    ASSERT_TRUE(waitUntil([&] { return ua->showerHeld() == 0 && ua->showerOnScreen() && ua->isTouchEnabled(); }, 120));
    // The head slides in, so the touch waits until it has come to rest; its position is read on
    // the next line and would be out of date if it were still moving.
    ASSERT_TRUE(waitUntil([&] { return ua->showerHead()->getPosition().distance(Vec2(631.63f, 132.70f)) < 0.5f; }, 60));
    h.touchDown(world(ua->showerHead()->getPosition()));
    h.step();
    ASSERT_EQ(ua->showerHeld(), 1);
    const Vec2 finger = centre(ua->mask(true)) + Vec2(140, -130);
    for (int k = 1; k <= 48; ++k) moveTo(finger, k);
    // 48 hits of 5 take 240 off 255 and leave 15. The next hit goes straight to 0 and moves the
    // left side from 62 to 63; tool 7 stays locked, since the right mask is still on.
    EXPECT_EQ(ua->mask(true)->getOpacity(), 255 - 48 * 5);
    EXPECT_EQ(ua->maskLeft(), 62);
    moveTo(finger);
    EXPECT_EQ(ua->maskLeft(), 63);
    EXPECT_EQ(ua->mask(true)->getOpacity(), 0);
    EXPECT_EQ(ua->maskRight(), 62);
    EXPECT_EQ(ua->icon(7)->getOpacity(), 150);
    lift();
}

TEST_F(UnderArmTest, TheHintBoardSwingsAwayOnceTheMaskBrushPaintsSoTheUpperArmShows) {
    reachTool(6);
    pick(6);
    h.stepSeconds(0.6);
    EXPECT_NEAR(ua->hintBoard()->getRotation(), 0.0f, 1.0f) << "the board shows how to paint";
    // Picking the brush leaves the board up, so the child can see what to do; it is the first
    // marker painted that sends it off, a quarter turn within 0.3 seconds.
    moveTo(centre(ua->marker(0)) - Vec2(115, 143));
    ASSERT_EQ(ua->maskLeft(), 1);
    h.stepSeconds(0.3);
    EXPECT_NEAR(ua->hintBoard()->getRotation(), 90.0f, 1.0f) << "the board still hangs over the arm being painted";
    lift();
}

TEST_F(UnderArmTest, TheCompletionComesOnePointOneSecondsAfterTheSecondSprayWhateverTheFingerDoes) {
    reachTool(7);
    pick(7);
    moveTo(Vec2(205, 390));
    ASSERT_TRUE(ua->sprayed(true));
    EXPECT_FALSE(ua->odour(true)->isVisible());
    EXPECT_TRUE(ua->odour(false)->isVisible());
    EXPECT_FALSE(ua->isTouchEnabled());
    ASSERT_TRUE(waitUntil([&] { return ua->isTouchEnabled(); }, 90));
    EXPECT_EQ(ua->icon(7)->getPosition(), ua->iconHome(7));
    // After one side the deodorant goes home by itself although the finger is still down, so the
    // other side needs a lift and a new pick.
    EXPECT_EQ(ua->selectedTool(), 0);
    lift();
    pick(7);
    moveTo(Vec2(528, 387));
    ASSERT_TRUE(ua->sprayed(false));
    const double sprayedAt = h.now();
    // the finger keeps rubbing; touches come back after a second and it keeps going
    for (int k = 0; !ua->isCompleted() && k < 120; ++k) {
        // The finger runs over seven places, x from 300 to 306, so every event is a real move. The
        // loop gives up after 120 frames, two seconds, well past the expected 1.1.
        h.touchMove(world(Vec2(300 + float(k % 7), 400)));
        h.step();
    }
    EXPECT_TRUE(ua->isCompleted());
    EXPECT_NEAR(h.now() - sprayedAt, 1.1, 0.05);
    EXPECT_EQ(effects("WOW I AM LOOK SO BEAUTIFUL THANKS FOR THE HELP .mp3"), 1u);
    lift();
}

}  // namespace
