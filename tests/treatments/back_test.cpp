// The back treatment's own rules: the second panel page, the touch pause after each release,
// rub counting of sponge and towel, the rinse, the wax strips, the stones and the massage.
#include <algorithm>
#include <functional>

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "studio/Design_Portrait.h"
#include "treatments/back/phase_2.h"
#include "treatments/support/TreatmentFixture.h"

using eng::Vec2;

namespace {

class BackTest : public gdtest::TreatmentTest<phase_2> {
protected:
    BackTest() : TreatmentTest({2, "p2_i5_bg_new.png", "back", 120}) {}
    Vec2 iconFinger(int k) const {
        const eng::Rect b = back->icon(k)->getBoundingBox();
        return world(Vec2(b.getMidX(), b.getMidY()));
    }
    bool pickable(int k) const {
        return back->isTouchEnabled() && back->icon(k)->getOpacity() == 255 &&
               back->icon(k)->getPosition() == back->slot(k);
    }

    phase_2*& back = scene;
};

TEST_F(BackTest, OnlyTheAvailableIconPicksAndEachReleasePausesTouchesForASecond) {
    ASSERT_TRUE(waitUntil([&] { return pickable(1); }));
    EXPECT_EQ(back->icon(2)->getOpacity(), 155);
    h.tap(iconFinger(2));  // locked
    EXPECT_EQ(back->currentTool(), 0);

    h.touchDown(iconFinger(1));
    h.step();
    EXPECT_EQ(back->currentTool(), 1);
    h.touchMove(iconFinger(1) + Vec2(0, 40));
    h.step();
    h.touchUp(iconFinger(1) + Vec2(0, 40));
    h.step();
    EXPECT_EQ(back->currentTool(), 0);
    EXPECT_FALSE(back->isTouchEnabled());
    // the icon is shown again 0.4 s later; a touch inside the pause reaches nothing
    h.stepSeconds(0.5);
    h.tap(iconFinger(1));
    EXPECT_EQ(back->currentTool(), 0);
    // The release, the half second and the tap have used 33 frames. With 60 more at most, touches
    // must be back within about 1.55 s of the release.
    ASSERT_TRUE(waitUntil([&] { return back->isTouchEnabled(); }, 60));
    h.touchDown(iconFinger(1));
    h.step();
    EXPECT_EQ(back->currentTool(), 1);
    h.touchUp(iconFinger(1));
    h.step();
}

TEST_F(BackTest, SpongeNeedsTwoHitsPerFoamPointAndHandsOverOnce) {
    // Each foam point reacts on the foam drawn for it.
    for (int k = 0; k < phase_2::kBubbles; ++k) {
        const Vec2 p = back->foamTargets().point(size_t(k));
        // The target is a 50 x 50 box with its lower left corner at the point; it has to overlap
        // the foam sprite of the same index.
        EXPECT_TRUE(eng::Rect(p.x, p.y, 50, 50).intersectsRect(back->bubble(k)->getBoundingBox())) << k;
    }
    ASSERT_TRUE(waitUntil([&] { return pickable(1); }));
    h.touchDown(iconFinger(1));
    h.step();
    const Vec2 first = back->foamTargets().point(0);
    // 25, 25 is the middle of the 50 x 50 box, and the sponge hits 60 above the finger. For a
    // point at (100, 200) the finger goes to (125, 165) and the hit to (125, 225).
    const Vec2 finger = world(first + Vec2(25, 25 - 60));
    h.touchMove(finger);
    h.step();
    EXPECT_EQ(back->bubble(0)->getOpacity(), 255);  // foam shows at the first hit
    EXPECT_FALSE(back->foamTargets().isConsumed(0));
    // Half a unit keeps the sponge inside the same box, so this move is the second hit on the same
    // foam point.
    h.touchMove(finger + Vec2(0.5f, 0));
    h.step();
    EXPECT_TRUE(back->foamTargets().isConsumed(0));
    EXPECT_EQ(back->foamTargets().consumed(), 1);
    EXPECT_GT(back->bubble(0)->getNumberOfRunningActions(), 0u);  // it pulses
    h.touchUp(finger);
    h.step();

    ASSERT_TRUE(playUntil([&] { return back->foamTargets().finished(); }));
    h.step(2);
    // The count rests one past the number of points once the sponge has handed over, so comparing
    // it with kBubbles would not recognise the finished state.
    EXPECT_EQ(back->foamTargets().consumed(), phase_2::kBubbles + 1);
    EXPECT_EQ(back->icon(2)->getOpacity(), 255);
    EXPECT_NE(back->icon(1)->getOpacity(), 255);
    h.stepSeconds(3);
    EXPECT_EQ(effects("SHOWER PLEASE .mp3"), 1u);
}

TEST_F(BackTest, EachShowerEventTakesFiveFromAFoamedBubbleUntilItIsRinsed) {
    ASSERT_TRUE(playUntil([&] { return pickable(2); }));
    eng::Sprite* b = back->bubble(0);
    // 255 at its first hit, one less at each further one; five less at each event under water
    const int foam = b->getOpacity();
    // Allows at most five further hits after the first one; the expected event count below is
    // computed from this value.
    ASSERT_GE(foam, 250);
    h.touchDown(iconFinger(2));
    h.step();
    // the water falls 200 above and 50 left of the finger
    const Vec2 finger = b->getPosition() + Vec2(75, -175);
    int events = 0;
    // The finger swings half a unit to either side, giving a fresh move per frame while the water
    // stays on the bubble. The cap of 100 ends the loop if the bubble never fades.
    while (b->getOpacity() != 0 && events < 100) {
        h.touchMove(world(finger + Vec2(events % 2 ? 0.5f : -0.5f, 0)));
        h.step();
        ++events;
    }
    // Rounded up, this is the number of steps of five that bring the opacity to 29 or less, where
    // the bubble vanishes. From 255, 45 events leave 30 and the 46th ends it: (255 - 29 + 4) / 5 =
    // 46.
    EXPECT_EQ(events, (foam - 29 + 4) / 5);
    EXPECT_GE(back->bubblesRinsed(), 1);
    EXPECT_GT(back->drop(0)->getNumberOfRunningActions(), 0u);  // its drop trickles
    size_t loops = 0;
    // The bool adds 0 or 1. One looping start in total shows that further moves under water don't
    // start the sound again.
    for (auto& e : h.events("effect")) loops += e.value("file", "") == "Shower.mp3" && e.value("loop", false);
    EXPECT_EQ(loops, 1u);
    h.touchUp(world(finger));
    h.step();
    EXPECT_FALSE(back->showerParticles()->isActive());
}

TEST_F(BackTest, AWaitingStripBlocksPicksAndTheWaxIconRestsAfterEachPull) {
    // the first strip lies on the back, the finger is lifted and the pause is over
    ASSERT_TRUE(playUntil([&] { return back->waxMode() && back->currentTool() == 0 && back->isTouchEnabled(); }));
    // a tap on the wax icon while a strip waits picks nothing
    h.tap(iconFinger(4));
    EXPECT_EQ(back->currentTool(), 0);
    EXPECT_TRUE(back->waxMode());
    eng::Sprite* strip = back->waxStrip(back->currentStrip() - 1);
    // (the strip goes on where it is laid or on its hair: the first one reached on the way)
    const int pulled = phase_2::hairOfStrip(back->currentStrip() - 1);
    const Vec2 hair = back->hair(pulled)->getPosition();
    ASSERT_TRUE(strip->getBoundingBox().containsPoint(hair));  // the strip is laid over its hair
    h.tap(world(hair));
    EXPECT_FALSE(back->waxMode());
    EXPECT_EQ(back->stripsPulled(), 1);
    EXPECT_EQ(back->icon(4)->getOpacity(), 253);
    h.stepSeconds(1.6);
    EXPECT_EQ(back->icon(4)->getOpacity(), 253);
    h.stepSeconds(0.2);
    EXPECT_EQ(back->icon(4)->getOpacity(), 255);
    EXPECT_EQ(back->hair(pulled)->getPosition(), treatment::kParkingPoint);

    // after the fourth strip the wax icon stays locked and the presser opens once
    replan();
    ASSERT_TRUE(playUntil([&] { return back->stripsPulled() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return back->icon(5)->getOpacity() == 255; }));
    h.stepSeconds(2);
    EXPECT_NE(back->icon(4)->getOpacity(), 255);
    EXPECT_EQ(effects("REMOVE THE BOILS .mp3"), 1u);
}

TEST_F(BackTest, TheSecondPanelPageComesInOnlyAfterThePimples) {
    // The second page waits 1000 to the right of its slots, outside the 768 wide design.
    for (int k = 6; k <= 8; ++k) EXPECT_EQ(back->icon(k)->getPosition(), back->slot(k) + Vec2(1000, 0));
    ASSERT_TRUE(playUntil([&] { return back->pimplesPressed() == 5; }));
    // Five of the six pimples must not move the page yet.
    for (int k = 6; k <= 8; ++k) EXPECT_EQ(back->icon(k)->getPositionX(), back->slot(k).x + 1000);
    ASSERT_TRUE(playUntil([&] { return back->pimplesPressed() == 6; }));
    h.stepSeconds(2.3);
    // The first page has slid out as well: x = 1000 lies beyond the right edge.
    for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(back->icon(k)->getPositionX(), 1000);
    for (int k = 6; k <= 8; ++k) EXPECT_EQ(back->icon(k)->getPosition(), back->slot(k));
    EXPECT_EQ(back->icon(6)->getOpacity(), 255);
}

TEST_F(BackTest, FiveLightContactsClearTheRedPatch) {
    ASSERT_TRUE(playUntil([&] { return pickable(6); }));
    h.touchDown(iconFinger(6));
    h.step();
    // The light falls 80 right of and 70 above the finger, so the finger is set back by that much
    // from the spot.
    const Vec2 finger = back->laserSpot(0)->getPosition() - Vec2(80, 70);
    for (int k = 0; k < 4; ++k) {
        h.touchMove(world(finger + Vec2(k % 2 ? 0.5f : -0.5f, 0)));
        h.step();
    }
    EXPECT_EQ(back->laserContacts(), 4);
    EXPECT_TRUE(back->toolHeld());
    h.touchMove(world(finger));
    h.step();
    // The fifth contact takes the count from 4 straight to 6, the finished state, and the tool
    // leaves the hand although the finger is still down.
    EXPECT_EQ(back->laserContacts(), 6);
    EXPECT_FALSE(back->toolHeld());
    EXPECT_EQ(effects("Light on.mp3"), 1u);
    h.touchUp(world(finger));
    h.stepSeconds(1.0);
    EXPECT_EQ(back->redArea()->getOpacity(), 0);
}

TEST_F(BackTest, StonesWaitBetweenPlacementsAndADroppedStoneGoesBack) {
    // For the stones the resting opacity is 250, not the 253 of the wax icon.
    ASSERT_TRUE(playUntil([&] { return back->backStone() == 2 && back->icon(7)->getOpacity() == 250; }));
    // The short limit of five frames makes sure the tap still falls inside the rest.
    ASSERT_TRUE(waitUntil([&] { return back->isTouchEnabled(); }, 5));
    h.tap(iconFinger(7));  // within 1.5 s of the last stone
    EXPECT_FALSE(back->toolHeld());
    ASSERT_TRUE(waitUntil([&] { return back->icon(7)->getOpacity() == 255; }));
    // The stone number advances when the icon opens again, not when the previous stone is laid.
    EXPECT_EQ(back->backStone(), 3);  // the next stone may go on now

    replan();
    ASSERT_TRUE(playUntil([&] { return back->stoneToPlate() && back->stone(0)->getOpacity() == 255; }));
    // Besides the touch pause, the plate's own actions must have ended before a stone is picked
    // up.
    ASSERT_TRUE(waitUntil([&] { return back->isTouchEnabled() && back->plate()->getNumberOfRunningActions() == 0; }));
    eng::Sprite* s = back->stone(0);
    const Vec2 home = back->spinePoint(0);
    h.touchDown(world(s->getPosition()));
    h.step();
    h.touchMove(world(home + Vec2(-150, 0)));  // away from the plate
    h.step();
    // A held stone rides 100 above the finger, so the finger's offset (-150, 0) becomes (-150,
    // 100).
    EXPECT_EQ(s->getPosition(), home + Vec2(-150, 100));
    h.touchUp(world(home + Vec2(-150, 0)));
    h.step();
    EXPECT_EQ(s->getPosition(), home);
    EXPECT_FALSE(back->stoneHeld());
    // A miss leaves the number of the stone due unchanged, so the same one can be tried again.
    EXPECT_EQ(back->plateStone(), 1);
}

// Rubs across the massage spot, from `at`, by `units` of path in moves of `step` units each
// (one move a frame when `oneFramePerMove`, else all in one frame, as a window hands over the
// moves it gathered between two frames). Returns where the finger is.
static Vec2 rubAcross(gdtest::Harness& h, const std::function<Vec2(Vec2)>& world, Vec2 at, float units, float step,
                      bool oneFramePerMove) {
    const float left = 386, right = 436;
    float dir = 1;
    for (float done = 0; done < units - 1e-3f;) {
        const float go = std::min({step, units - done, dir > 0 ? right - at.x : at.x - left});
        if (go <= 1e-3f) {
            dir = -dir;
            continue;
        }
        at.x += dir * go;
        done += go;
        h.touchMove(world(at));
        if (oneFramePerMove) h.step();
    }
    h.step();
    return at;
}

TEST_F(BackTest, AMassageRubCountsTheSameHoweverItsMovesArrive) {
    ASSERT_TRUE(playUntil([&] { return back->oilFilm()->getScaleX() >= 0.999f; }, 60 * 200));
    ASSERT_TRUE(waitUntil([&] { return back->isTouchEnabled(); }));
    const auto toWorld = [&](Vec2 p) { return world(p); };
    // The same 60 units of rubbing, as fine moves, as a frame's worth of coarse moves, and as
    // moves a window gathered into one frame: 10 contacts each time (give or take the part of a
    // contact the rub before it left over).
    struct Way {
        float step;
        bool oneFramePerMove;
    };
    Vec2 at(386, 439);
    h.touchDown(world(at));
    h.step();
    int before = back->massageContacts();
    const int first = before;
    for (Way way : {Way{1.5f, true}, Way{12, true}, Way{3, false}, Way{50, true}}) {
        at = rubAcross(h, toWorld, at, 60, way.step, way.oneFramePerMove);
        EXPECT_NEAR(back->massageContacts() - before, 10, 1) << "moves of " << way.step << " units";
        before = back->massageContacts();
    }
    EXPECT_NEAR(back->massageContacts() - first, 40, 1);
    // A finger resting on the spot, trembling by half a unit, is not a rub.
    for (int k = 0; k < 40; ++k) {
        h.touchMove(world(at + Vec2(k % 2 ? 0.5f : 0, 0)));
        h.step();
    }
    EXPECT_LE(back->massageContacts() - before, 4);
    // Rubbing beside the spot does nothing (the way there still rubs what it crosses).
    h.touchMove(world(Vec2(300, 300)));
    h.step();
    const int beside = back->massageContacts();
    rubAcross(
        h, [&](Vec2 p) { return world(p - Vec2(0, 200)); }, Vec2(386, 439), 120, 6, true);
    EXPECT_EQ(back->massageContacts(), beside);
    h.touchUp(world(Vec2(300, 300)));
    h.step();
}

TEST_F(BackTest, TheMassageArrowPointsWhereTheRubCounts) {
    ASSERT_TRUE(playUntil([&] { return back->oilFilm()->getScaleX() >= 0.999f; }, 60 * 200));
    // The rub counts where the finger's probe (20 x 20) meets the 70 x 70 spot at (376, 404).
    const eng::Rect counts(366, 394, 90, 90);
    ASSERT_TRUE(waitUntil(
        [&] { return back->massageArrow()->isVisible() && back->massageArrow()->getNumberOfRunningActions() > 0; }));
    for (int frame = 0; frame < 90; ++frame) {  // a whole swing and more
        h.step();
        const eng::Rect arrow = back->massageArrow()->getBoundingBox();
        const Vec2 tip(arrow.getMidX(), arrow.getMinY());  // the picture points down
        EXPECT_TRUE(counts.containsPoint(tip)) << "frame " << frame << ": the tip at " << tip.x << ", " << tip.y;
    }
}

TEST_F(BackTest, TheMassageRelaxesAtThirtyAndEndsTheSceneAfterSixty) {
    ASSERT_TRUE(playUntil([&] { return back->oilFilm()->getScaleX() >= 0.999f; }, 60 * 200));
    ASSERT_TRUE(waitUntil([&] { return back->isTouchEnabled(); }));
    const auto toWorld = [&](Vec2 p) { return world(p); };
    Vec2 at(386, 439);
    h.touchDown(world(at));
    h.step();
    at = rubAcross(h, toWorld, at, 30 * phase_2::kMassageStroke, phase_2::kMassageStroke, true);
    EXPECT_EQ(back->massageContacts(), 30);
    EXPECT_EQ(effects("FEELING RELAXED .mp3"), 1u);
    at = rubAcross(h, toWorld, at, 30 * phase_2::kMassageStroke, phase_2::kMassageStroke, true);
    EXPECT_EQ(effects("FEELING RELAXED .mp3"), 1u);
    // The second line is asked for now and waits for the first to end.
    EXPECT_EQ(effects("FEELING SO FRESH .mp3") + asked("FEELING SO FRESH .mp3"), 1u);
    const Vec2 finger = at;
    const double endedAt = h.now();
    h.touchUp(world(finger));
    ASSERT_TRUE(waitUntil([&] { return back->isCompleted(); }));
    EXPECT_NEAR(h.now() - endedAt, 1.5, 0.05);
    EXPECT_TRUE(back->doneButton()->isVisible());
    EXPECT_TRUE(back->paintButton()->isVisible());
    h.stepSeconds(6);  // the lines that waited have their turn, one after the other
    EXPECT_EQ(effects("FEELING SO FRESH .mp3"), 1u);
    EXPECT_EQ(effects("TANKS FOR THE HELP .mp3"), 1u);
    size_t completes = 0;
    for (auto& e : h.events("milestone")) completes += e.value("what", "") == "complete";
    EXPECT_EQ(completes, 1u);
}

TEST_F(BackTest, PaintOpensTheStudioLiftedByTheSceneDropAndTheFallbackComesBack) {
    ASSERT_TRUE(playUntil([&] { return back->isCompleted(); }, 60 * 200));
    ASSERT_TRUE(waitUntil([&] { return back->isTouchEnabled(); }));
    h.tap(world(back->paintButton()->getPosition()));
    Design_Portrait* studio = nullptr;
    for (eng::Node* c : back->getChildren())
        if (auto* d = dynamic_cast<Design_Portrait*>(c)) studio = d;
    ASSERT_NE(studio, nullptr);
    // The studio is a child of the layer, so its height is relative to it: 105 - 150 = -45.
    EXPECT_FLOAT_EQ(studio->getPositionY(), 105.0f - 150.0f);
    EXPECT_FALSE(back->paintButton()->isVisible());

    // Removing the studio directly bypasses its own way of closing, so the flag has to be cleared
    // by hand.
    back->removeChild(studio, true);
    ispaintpopupopen = false;
    back->Photo_Save();  // nothing was saved: the fallback background shows
    ASSERT_NE(back->background()->getTexture(), nullptr);
    // Searched for, not compared, because the texture's file name may carry a folder in front.
    EXPECT_NE(back->background()->getTexture()->getFileName().find("phase_2_bg.png"), std::string::npos);
    EXPECT_TRUE(back->doneButton()->isVisible());
    EXPECT_TRUE(back->paintButton()->isVisible());
}

}  // namespace

TEST_F(BackTest, TheRinseHintSwingsAwayWhenTheRinseIsDone) {
    ASSERT_TRUE(playUntil([&] { return back->icon(3)->getOpacity() == 255; }));
    ASSERT_GT(back->bubblesRinsed(), 0);
    h.stepSeconds(0.5);                                        // the finger that rinsed is still down
    EXPECT_FLOAT_EQ(back->hintBoard()->getRotation(), 90.0f);  // out of view
}
