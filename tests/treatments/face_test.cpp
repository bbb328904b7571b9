// The face treatment's own rules: its gates, the eyes, the shower, the masks, the cream and the
// perfume, and what the painted mask looks like.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/Texture.h"
#include "studio/Design_Portrait.h"
#include "treatments/support/FaceFixture.h"

using eng::Vec2;

namespace {
// Opacity is the marker's state in these tests: 255 is free, 250 is spent. The comparison adds 0
// or 1.
int markersAt(Face_Spa* f, uint8_t opacity) {
    int n = 0;
    for (int i = 0; i < Face_Spa::kMarkers; ++i) n += f->marker(i)->getOpacity() == opacity;
    return n;
}
}  // namespace

TEST_F(FaceTest, TheLensesFollowTheFingerAndComeHome) {
    ASSERT_TRUE(waitUntil([&] { return face->isTouchEnabled(); }));
    const Vec2 home = face->lensHomeLeft();
    // Down and move are queued together and both delivered by the one step that follows.
    h.touchDown(world(home + Vec2(250, 0)));
    h.touchMove(world(home + Vec2(250, 0)));
    h.step();
    // The eye moves far less than the finger: 250 units to the right shift the lens by 1, and the
    // height stays.
    EXPECT_NEAR(face->lensLeft()->getPositionX(), home.x + 1, 1e-3);
    EXPECT_NEAR(face->lensLeft()->getPositionY(), home.y, 1e-3);
    h.touchUp(world(home + Vec2(250, 0)));
    h.step();
    // Compared exactly: one frame after the release the lens must be right at home, not on its
    // way.
    EXPECT_EQ(face->lensLeft()->getPosition(), home);
    EXPECT_EQ(face->lensRight()->getPosition(), face->lensHomeRight());
}

TEST_F(FaceTest, NothingReactsWhileThePaintingStudioIsOpen) {
    ASSERT_TRUE(waitUntil([&] { return pickable(1); }));
    // The flag is set without opening a studio, so the test depends on the global alone and not on
    // a node covering the face.
    ispaintpopupopen = true;
    h.touchDown(iconFinger(1));
    h.touchMove(iconFinger(1) + Vec2(300, 0));
    h.step();
    EXPECT_EQ(face->selectedTool(), 0);
    EXPECT_EQ(face->lensLeft()->getPosition(), face->lensHomeLeft());
    h.touchUp(iconFinger(1));
    h.step();
}

TEST_F(FaceTest, TheLastMarkLocksEveryTouchThenTheDarkCircleToolOpens) {
    ASSERT_TRUE(playUntil([&] { return face->markStage() == 5; }));
    const double lockedAt = h.now();
    const Vec2 lens = face->lensLeft()->getPosition();
    // Switches the layer's touches back on, so the finger gets past the first barrier and what
    // holds it off is the mark stage itself.
    face->setTouchEnabled(true);  // even a touch that gets through changes nothing
    h.touchDown(world(lens + Vec2(400, 0)));
    h.touchMove(world(lens + Vec2(400, 100)));
    h.step();
    EXPECT_EQ(face->lensLeft()->getPosition(), lens);
    EXPECT_EQ(face->selectedTool(), 0);
    h.touchUp(world(lens + Vec2(400, 100)));
    ASSERT_TRUE(waitUntil([&] { return face->icon(5)->getOpacity() == 255; }));
    // The tool opens 1.5 s after the last mark; touches follow two seconds later, 3.5 s after it.
    EXPECT_NEAR(h.now() - lockedAt, 1.5, 0.05);
    EXPECT_EQ(face->markStage(), 6);
    // The test switched touches on above, so finding them off shows that the hand-over turns them
    // off itself.
    EXPECT_FALSE(face->isTouchEnabled());
    ASSERT_TRUE(waitUntil([&] { return face->isTouchEnabled(); }));
    EXPECT_NEAR(h.now() - lockedAt, 3.5, 0.05);
}

TEST_F(FaceTest, EachFoamBubbleTakesFortyNineShowerEvents) {
    // Waits until the bubbles are at 255, since the count of 49 starts from there, and until the
    // shower has stopped at its resting place. Distance is used because an action brings it there
    // in fractions.
    ASSERT_TRUE(playUntil([&] {
        if (!face->showerOnScreen() || !face->isTouchEnabled()) return false;
        for (int i = 0; i < Face_Spa::kBubbles; ++i)
            if (face->bubble(i)->getOpacity() != 255) return false;
        return face->showerHead()->getPosition().distance(Vec2(650, 46)) < 0.5f;
    }));
    EXPECT_EQ(face->foamStage(), 21);
    h.touchDown(world(centre(face->showerHandle())));
    h.step();
    ASSERT_EQ(face->showerHeld(), 1);
    // the jet lands on the first bubble: the head goes where the jet's box is centred on it
    eng::Sprite* first = face->bubble(0);
    const Vec2 finger = centre(first) + Vec2(200, -150);
    // Alternating half units give a new move per frame while the jet stays over the same bubble.
    for (int k = 1; k <= 48; ++k) {
        h.touchMove(world(finger + Vec2(k % 2 ? 0.5f : -0.5f, 0)));
        h.step();
    }
    EXPECT_TRUE(first->isVisible());
    // Five less per event: 255 - 48 x 5 = 15. The 49th would leave 10, and the bubble is hidden
    // instead.
    EXPECT_EQ(first->getOpacity(), 15);
    h.touchMove(world(finger));
    h.step();
    EXPECT_FALSE(first->isVisible());
    // At least one, because the jet may have reached a neighbouring bubble too.
    EXPECT_GE(face->rinseCount(), 1);
    h.touchUp(world(finger));
    h.step();
}

TEST_F(FaceTest, TheFoamRinseEndsWithTheNineteenthBubbleAndTheDropsAppear) {
    // Stops late in the rinse with the shower still in the hand, to show that the drops are not
    // there early.
    ASSERT_TRUE(playUntil([&] { return face->rinseCount() >= 18 && face->showerHeld(); }));
    for (int i = 0; i < Face_Spa::kDrops; ++i) EXPECT_FALSE(face->drop(i)->isVisible());
    // 21 is the finished state: by then the shower has been taken from the hand, the drops show
    // and the next icon is open.
    ASSERT_TRUE(playUntil([&] { return face->rinseCount() == 21; }));
    for (int i = 0; i < Face_Spa::kDrops; ++i) EXPECT_TRUE(face->drop(i)->isVisible());
    EXPECT_EQ(face->showerHeld(), 0);
    EXPECT_EQ(face->icon(2)->getOpacity(), 255);
}

TEST_F(FaceTest, TheGreenMaskNeedsThirtyThreeMarkersAndTheYellowAllThirtyFour) {
    ASSERT_TRUE(playUntil([&] { return pickable(7); }));
    h.touchDown(iconFinger(7));
    h.step();
    ASSERT_EQ(face->selectedTool(), 7);
    // a marker counts once: strokes over a lone marker cover it once (one marker an event, and
    // the way from the panel may have covered one it passed first)
    const Vec2 lone = centre(face->marker(33)) + Vec2(105, -125);
    h.touchMove(world(lone));
    h.step();
    const int arrived = face->greenCoverage();
    EXPECT_GE(arrived, 1);
    std::vector<int> coverage;
    for (int k = 1; k <= 4; ++k) {
        h.touchMove(world(lone + Vec2(k, 0)));
        h.step();
        coverage.push_back(face->greenCoverage());
    }
    EXPECT_LE(coverage[1], arrived + 1);
    EXPECT_EQ(coverage[3], coverage[1]);
    int before = face->greenCoverage();
    for (int i = 0; i < Face_Spa::kMarkers && face->greenCoverage() <= 33; ++i) {
        before = face->greenCoverage();
        h.touchMove(world(centre(face->marker(i)) + Vec2(105, -125)));
        h.step();
    }
    EXPECT_LE(before, 32);  // the 33rd marker finished it
    EXPECT_EQ(face->greenCoverage(), 34);
    EXPECT_EQ(face->showerOnScreen(), 1);
    EXPECT_EQ(face->mask()->getOpacity(), 255);
    h.touchUp(world(lone));
    h.step();

    ASSERT_TRUE(playUntil([&] { return face->greenCoverage() == 35; }));
    EXPECT_EQ(markersAt(face, 255), Face_Spa::kMarkers);  // the green rinse puts every marker back
    EXPECT_EQ(face->mask()->getOpacity(), 0);

    ASSERT_TRUE(playUntil([&] { return face->yellowCoverage() == 33 && face->selectedTool() == 8; }));
    EXPECT_EQ(face->showerOnScreen(), 0);
    ASSERT_TRUE(playUntil([&] { return face->yellowCoverage() == 34; }));
    EXPECT_EQ(face->showerOnScreen(), 1);

    ASSERT_TRUE(playUntil([&] { return face->yellowCoverage() == 35; }));
    EXPECT_GE(markersAt(face, 250), 24);  // the yellow rinse leaves its markers spent
    EXPECT_EQ(markersAt(face, 250) + markersAt(face, 255), Face_Spa::kMarkers);
}

TEST_F(FaceTest, TheGreenMaskShowsWherePaintedAndTheFaceElsewhere) {
    ASSERT_TRUE(playUntil([&] { return pickable(7); }));
    // two spots of bare cheek: one painted, one left alone
    const Vec2 painted(300 * POSX, 360 * POSY);
    const Vec2 untouched(470 * POSX, 330 * POSY);
    auto pixel = [&](Vec2 scenePoint) {
        h.step(1, true);
        const eng::Texture* frame = eng::Director::getInstance().getFramebuffer();
        const Vec2 w = world(scenePoint);
        const uint32_t argb = frame->pixelAt(int(w.x), frame->getPixelsHigh() - 1 - int(w.y));
        return std::array<int, 3>{int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255)};
    };
    const auto skinPainted = pixel(painted), skinUntouched = pixel(untouched);

    h.touchDown(iconFinger(7));
    h.step();
    const Vec2 finger = painted + Vec2(120, -110);  // the brush tip is up and left of the finger
    for (int k = -6; k <= 6; ++k) {
        h.touchMove(world(finger + Vec2(2.0f * k, 0)));
        h.step();
    }
    h.touchUp(world(finger));  // the brush in the hand goes away
    h.step();
    const auto mask = pixel(painted), still = pixel(untouched);
    EXPECT_NE(mask, skinPainted);
    EXPECT_GT(mask[1], mask[0] + 20) << "the painted spot shows the green mask";
    EXPECT_GT(mask[1], mask[2] + 20);
    // unpainted skin shows only a faint look of the mask: the part still to cover
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(std::abs(still[size_t(c)] - skinUntouched[size_t(c)]), 40) << "unpainted skin stays near the skin";
    EXPECT_GT(still[1] - still[0], skinUntouched[1] - skinUntouched[0] + 10) << "and leans to the mask's green";
}

TEST_F(FaceTest, AWaitingDabMustBeSpreadBeforeTheTubeCanBePickedAgain) {
    ASSERT_TRUE(playUntil([&] { return face->dabWaiting() == 1 && face->isTouchEnabled(); }));
    // The icon is at full opacity, so the refused pick below is due to the waiting dab and not to
    // a locked tool.
    ASSERT_EQ(face->icon(9)->getOpacity(), 255);
    h.tap(iconFinger(9));
    EXPECT_EQ(face->selectedTool(), 0);
    ASSERT_TRUE(playUntil([&] { return face->dabWaiting() == 0; }));
    EXPECT_EQ(face->perfumeStage(), 1);
}

TEST_F(FaceTest, ThePerfumeSprayLoopsUntilTheCompletion) {
    ASSERT_TRUE(playUntil([&] { return pickable(10); }));
    // picked, lifted short of the neck: all sound and the spray stop; picked again, both restart
    h.touchDown(iconFinger(10));
    h.step();
    EXPECT_TRUE(face->perfumeParticles()->isActive());
    h.touchMove(iconFinger(10) + Vec2(0, 40));
    h.touchUp(iconFinger(10) + Vec2(0, 40));
    h.step();
    EXPECT_FALSE(face->perfumeLooping());
    EXPECT_FALSE(face->perfumeParticles()->isActive());
    EXPECT_GE(h.count("stop_all_effects"), 1u);

    ASSERT_TRUE(playUntil([&] { return face->perfumeStage() == 7; }));
    auto sprays = h.events("effect");
    sprays.erase(
        std::remove_if(sprays.begin(), sprays.end(), [](auto& e) { return e.value("file", "") != "spray.mp3"; }),
        sprays.end());
    ASSERT_EQ(sprays.size(), 2u);
    EXPECT_TRUE(sprays.back().value("loop", false));
    const double sprayed = h.now();
    const size_t stopsBefore = h.count("stop_all_effects");
    ASSERT_TRUE(waitUntil([&] { return face->isCompleted(); }, 120));
    EXPECT_NEAR(h.now() - sprayed, 1.0, 0.05);
    EXPECT_EQ(h.count("stop_all_effects"), stopsBefore + 1);  // the completion ends the loop
    EXPECT_TRUE(face->doneButton()->isVisible());
    EXPECT_TRUE(face->paintButton()->isVisible());
    EXPECT_FALSE(face->bottomPanel()->isVisible());
    EXPECT_EQ(effects("WOW MY FACE LOOKS SO BEAUTIFUL .mp3"), 1u);
    size_t completes = 0;
    for (auto& e : h.events("milestone")) completes += e.value("what", "") == "complete";
    EXPECT_EQ(completes, 1u);
}

TEST_F(FaceTest, PaintOpensTheStudioAndItsPhotoComesBackOverTheFace) {
    ASSERT_TRUE(playUntil([&] { return face->isCompleted(); }));
    ASSERT_TRUE(waitUntil([&] { return face->isTouchEnabled(); }));
    h.tap(autoplay::worldCentre(face->paintButton()));
    EXPECT_FALSE(face->paintButton()->isVisible());
    EXPECT_FALSE(face->doneButton()->isVisible());
    Design_Portrait* studio = nullptr;
    for (eng::Node* child : face->getChildren())
        if (auto* s = dynamic_cast<Design_Portrait*>(child)) studio = s;
    ASSERT_NE(studio, nullptr);
    EXPECT_EQ(studio->getLocalZOrder(), 100000);
    EXPECT_TRUE(ispaintpopupopen);

    // while the studio is open the face ignores the finger
    const Vec2 lens = face->lensLeft()->getPosition();
    h.touchDown(world(face->lensHomeLeft() + Vec2(300, 0)));
    h.touchMove(world(face->lensHomeLeft() + Vec2(300, 0)));
    h.step();
    EXPECT_EQ(face->lensLeft()->getPosition(), lens);
    h.touchUp(world(face->lensHomeLeft() + Vec2(300, 0)));
    h.step();

    eng::Sprite* before = face->background();
    h.stepSeconds(0.5);  // the back button answers once the studio has opened
    h.tap(autoplay::worldCentre(studio->getBackButton()));
    h.stepSeconds(0.5);
    EXPECT_FALSE(ispaintpopupopen);
    ASSERT_NE(face->background(), before);
    EXPECT_FALSE(face->background()->getTexture()->isPlaceholder());
    EXPECT_EQ(face->background()->getLocalZOrder(), 5);
    EXPECT_TRUE(face->doneButton()->isVisible());
    EXPECT_TRUE(face->paintButton()->isVisible());
    bool saved = false, shown = false;
    for (auto& e : h.events("save")) saved |= e.value("file", "") == "paint_Save.png";
    for (auto& e : h.events("milestone"))
        shown |= e.value("what", "") == "photo_shown" && e.value("scene", "") == "Face_Spa";
    EXPECT_TRUE(saved);
    EXPECT_TRUE(shown);
}

TEST_F(FaceTest, LeavingWithTheBackKeyWhileTheStudioIsOpenLeavesTheNextSceneTouchable) {
    ASSERT_TRUE(playUntil([&] { return face->isCompleted(); }));
    ASSERT_TRUE(waitUntil([&] { return face->isTouchEnabled(); }));
    h.tap(autoplay::worldCentre(face->paintButton()));
    ASSERT_TRUE(ispaintpopupopen);
    h.back();
    // The key is only queued by back(); these 60 frames deliver it and leave time for the change
    // of scene. `face` belongs to the scene being left and is not used from here on.
    h.stepSeconds(1.0);
    EXPECT_EQ(h.last("scene").value("name", ""), "Level_Screen");
    // The flag is global, and the face ignores touches while it is set; it must not survive the
    // scene that opened the studio.
    EXPECT_FALSE(ispaintpopupopen);
}

TEST_F(FaceTest, TheShowerLetGoReturnsToItsPlaceAndPulsesAndPickedAgainShowsItsRinseHint) {
    ASSERT_TRUE(playUntil([&] {
        return face->showerOnScreen() && face->isTouchEnabled() &&
               face->showerHead()->getPosition().distance(Vec2(650, 46)) < 0.5f;
    }));
    const Vec2 handle = world(centre(face->showerHandle()));
    h.touchDown(handle);
    h.step();
    h.touchMove(handle + Vec2(-200, 200));
    h.step();
    EXPECT_NE(face->showerHead()->getPosition(), Vec2(650, 46));
    h.touchUp(handle + Vec2(-200, 200));
    h.step();
    EXPECT_EQ(face->showerHeld(), 0);
    EXPECT_EQ(face->showerHead()->getPosition(), Vec2(650, 46));
    h.stepSeconds(0.5);
    EXPECT_NEAR(face->showerHead()->getScaleX(), 0.8f, 0.02f);  // pulsing again
    h.stepSeconds(1.0);                                         // the board has swung away
    h.touchDown(handle);
    h.step();
    EXPECT_EQ(face->showerHeld(), 1);
    EXPECT_NE(face->hintBoard()->getTexture()->getFileName().find("ph3_hint_11.png"), std::string::npos);
    h.touchUp(handle);
    h.step();
}

TEST_F(FaceTest, TheFaceWashIsBackInItsSlotWhenTheShowerComes) {
    ASSERT_TRUE(playUntil([&] { return face->showerOnScreen() != 0; }));
    h.stepSeconds(1.0);  // nothing is left to bring it home later
    // An exact match: the tool must have finished its way home by the time the shower is out.
    EXPECT_EQ(face->icon(1)->getPosition(), face->iconHome(1));
}

// A spray between two dusty spots washes one of them: the bottle dips over that spot and comes
// back to its slot, where the next pick finds it.
TEST_F(FaceTest, ASprayBetweenTwoSpotsWashesOneAndTheBottleComesHome) {
    ASSERT_TRUE(waitUntil([&] { return pickable(1); }));
    const int anchors[4] = {4, 0, 15, 6};
    Vec2 mid;
    float nearest = 1e9f;
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            const eng::Rect ra = face->bubble(anchors[a])->getBoundingBox();
            const eng::Rect rb = face->bubble(anchors[b])->getBoundingBox();
            const Vec2 ca(ra.getMidX(), ra.getMidY()), cb(rb.getMidX(), rb.getMidY());
            if (ca.distance(cb) < nearest) {
                nearest = ca.distance(cb);
                mid = (ca + cb) * 0.5f;
            }
        }
    }
    const Vec2 start = iconFinger(1);
    h.touchDown(start);
    h.step();
    const Vec2 aside = world(Vec2(60, 60));  // reaches no spot
    h.touchMove(aside);
    h.step();
    const Vec2 sprayOffset = face->sprayBox()->getPosition() - scene->convertToNodeSpace(aside);
    ASSERT_EQ(face->foamStage(), 0);
    h.touchMove(world(mid - sprayOffset));
    h.step();
    h.touchUp(world(mid - sprayOffset));
    h.stepSeconds(1.5);
    int washed = 0;
    for (int s = 0; s < 4; ++s) washed += !face->dustSpot(s)->isVisible();
    EXPECT_EQ(washed, 1);
    EXPECT_TRUE(pickable(1)) << "the bottle at " << face->icon(1)->getPositionX() << ","
                             << face->icon(1)->getPositionY() << ", its slot " << face->iconHome(1).x << ","
                             << face->iconHome(1).y;
}
