// The pedicure's own rules: touches wait for the intro, an empty pick puts the tool back, the
// soap's hand-over to the shower, the shower's rinse rhythm and its silence on release, the
// baths' grab, miss and soak, the towel as the only tool at the end, and the completion.
#include <fstream>
#include <functional>
#include <iterator>

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "autoplay/AutoplayDrawnArea.h"
#include "pieces/SettingPanel.h"
#include "treatments/feet/Leg_Spa.h"
#include "treatments/support/TreatmentFixture.h"

using eng::Vec2;

namespace {

class FeetTest : public gdtest::TreatmentTest<Leg_Spa> {
protected:
    FeetTest() : TreatmentTest({4, "ph4_bgi-pad.png", "pedicure", 200}) {}
    bool open(int slot) const {
        return feet->isTouchEnabled() && feet->currentTool() == 0 && feet->icon(slot)->getOpacity() == 255 &&
               feet->icon(slot)->getPosition() == feet->slotPoint(slot);
    }

    Leg_Spa*& feet = scene;
};

TEST_F(FeetTest, TouchesWaitForTheIntroAndAnEmptyPickPutsTheToolBack) {
    EXPECT_EQ(feet->icon(1)->getOpacity(), 255);  // open and pulsing from the start
    EXPECT_GT(feet->icon(1)->getNumberOfRunningActions(), 0u);
    h.stepSeconds(3.0);
    h.tap(iconAt(1));
    EXPECT_EQ(feet->currentTool(), 0);  // the intro has not reached its end
    ASSERT_TRUE(waitUntil([&] { return feet->isTouchEnabled(); }));
    EXPECT_NEAR(h.now(), 3.6, 0.05);

    h.stepSeconds(1.0);  // let the panel's entry settle
    h.tap(iconAt(2));    // locked
    EXPECT_EQ(feet->currentTool(), 0);
    h.touchDown(iconAt(1));
    h.step();
    EXPECT_EQ(feet->currentTool(), 1);
    EXPECT_EQ(feet->icon(1)->getPosition(), treatment::kParkingPoint);
    EXPECT_NE(feet->useSprite(1)->getPosition(), treatment::kParkingPoint);
    h.touchMove(world(Vec2(384, 950)));  // nowhere near a soap spot
    h.step();
    h.touchUp(world(Vec2(384, 950)));
    h.step();
    EXPECT_EQ(feet->currentTool(), 0);
    EXPECT_EQ(feet->icon(1)->getPosition(), feet->slotPoint(1));
    EXPECT_EQ(feet->useSprite(1)->getPosition(), treatment::kParkingPoint);
    EXPECT_EQ(feet->soapCount(), 0);
}

TEST_F(FeetTest, TheTenthSpotShowsItsFoamAndThenOpensTheShower) {
    ASSERT_TRUE(playUntil([&] { return feet->soapCount() == 10; }));
    EXPECT_FALSE(feet->isTouchEnabled());
    EXPECT_EQ(feet->bubble(24)->getOpacity(), 0);
    h.stepSeconds(0.45);
    for (int i = 0; i < Leg_Spa::kBubbles; ++i) EXPECT_EQ(feet->bubble(i)->getOpacity(), 255) << i;
    EXPECT_EQ(feet->icon(2)->getOpacity(), 150);
    h.stepSeconds(0.4);
    EXPECT_EQ(feet->soapCount(), 11);
    EXPECT_EQ(feet->icon(2)->getOpacity(), 255);
    for (int i = 0; i < Leg_Spa::kSpots; ++i) EXPECT_EQ(feet->spotFlag(i), 0) << i;  // the storage goes to the bubbles
}

TEST_F(FeetTest, TheShowerRinsesABubbleOnItsTwentySecondMoveAndItsReleaseSilencesEverything) {
    ASSERT_TRUE(playUntil([&] { return open(2); }));
    h.touchDown(iconAt(2));
    h.step();
    ASSERT_EQ(feet->currentTool(), 2);
    // the rinse area lies 90 left of and 250 above the finger; it covers several bubbles, and
    // each move wears down only the first of them
    const Vec2 finger = centre(feet->bubble(21)) + Vec2(90, -250);
    int moves = 0;
    while (feet->rinseCount() == 0 && moves < 40) {
        h.touchMove(world(finger + Vec2((moves % 2) ? 0.5f : -0.5f, 0)));
        h.step();
        ++moves;
        if (moves == 1) {
            EXPECT_TRUE(feet->dirtFaded(0));
            EXPECT_FALSE(feet->dirtFaded(1));
        }
        if (moves == 2) {
            EXPECT_TRUE(feet->dirtFaded(1));
        }
        int touched = 0;
        for (int i = 0; i < Leg_Spa::kBubbles; ++i) touched += feet->bubble(i)->getOpacity() != 255;
        EXPECT_EQ(touched, 1) << "after move " << moves;
    }
    EXPECT_EQ(moves, 22);
    EXPECT_EQ(feet->rinseCount(), 1);

    h.clearTrace();
    h.touchUp(world(finger));
    h.step();
    EXPECT_EQ(feet->currentTool(), 0);
    EXPECT_GE(h.count("stop_all_effects"), 1u);
    EXPECT_EQ(feet->showerMarker()->getPosition(), treatment::kParkingPoint);
    EXPECT_EQ(feet->icon(2)->getPosition(), feet->slotPoint(2));
}

TEST_F(FeetTest, BathsGrabOnlyWhenOfferedGoBackOnAMissAndSoakFor360Frames) {
    ASSERT_TRUE(waitUntil([&] { return feet->isTouchEnabled(); }));
    const Vec2 grab = autoplay::worldCentre(feet->fishGrab());
    h.drag(grab, world(Vec2(382.5f, 497.5f)), 30);
    EXPECT_EQ(feet->fishBowlState(), 0);  // not before the tweezer step

    ASSERT_TRUE(playUntil([&] {
        return feet->speckFlag(0) == 2 && feet->isTouchEnabled() &&
               feet->fishBathIcon()->getNumberOfRunningActions() == 0;
    }));
    // Icons 1-5 are gone; the towel waits for both baths.
    for (int slot = 1; slot <= 6; ++slot) EXPECT_FALSE(feet->icon(slot)->isVisible()) << slot;
    // the tweezer's icon stays open behind the scenes, but a hidden icon is out of reach
    EXPECT_EQ(feet->icon(5)->getOpacity(), 255);
    h.touchDown(iconAt(5));
    h.step();
    EXPECT_EQ(feet->currentTool(), 0);
    h.touchUp(iconAt(5));
    h.step();
    h.touchDown(autoplay::worldCentre(feet->fishGrab()));
    h.step();
    EXPECT_EQ(feet->fishBowlState(), 1);
    h.touchMove(world(Vec2(200, 200)));
    h.step();
    h.touchUp(world(Vec2(200, 200)));
    h.step();
    EXPECT_EQ(feet->fishBowlState(), 0);
    EXPECT_EQ(feet->fishBathIcon()->getPosition(), Vec2(191.4f, 303.4f));

    h.drag(autoplay::worldCentre(feet->fishGrab()), world(Vec2(382.5f, 497.5f)), 40);
    ASSERT_EQ(feet->fishBowlState(), 2);
    EXPECT_FALSE(feet->isTouchEnabled());
    EXPECT_TRUE(feet->clock()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return feet->isTouchEnabled(); }));
    // from the clock's first tick (its ticking sound) to the end of the soak: 359 more frames
    double firstTick = -1;
    for (const auto& e : h.events("effect"))
        if (e["file"] == "Timer.mp3" && firstTick < 0) firstTick = e["t"].get<double>();
    ASSERT_GE(firstTick, 0);
    EXPECT_NEAR(h.now() - firstTick, 359.0 / 60, 1.5 / 60);
    EXPECT_EQ(feet->clockHand()->getRotation(), 0);
    EXPECT_TRUE(feet->flowerBathIcon()->isVisible());
    EXPECT_FALSE(feet->sceneFish(0)->isVisible());
}

// The fish and flowers of a bath float in its bowl as drawn: no fish, all along its swim, and no
// flower, at its fullest, shows beside or below the bowl (their sides and bottom lie on the
// bowl's visible pixels).
TEST_F(FeetTest, EveryFishAndFlowerStaysInItsBowl) {
    std::ifstream file(eng::FileUtils::instance().fullPathForFilename("Fish.json"));
    ASSERT_TRUE(file.good());
    const auto skeleton = nlohmann::json::parse(file)["skeleton"];
    const float fishHalfW = skeleton["width"].get<float>() / 2, fishHalfH = skeleton["height"].get<float>() / 2;
    auto onBowl = [&](eng::Sprite* bowl, Vec2 p) {  // p in the scene layer's space
        const Vec2 local = bowl->convertToNodeSpace(feet->convertToWorldSpace(p));
        return autoplay::drawnBounds(bowl, eng::Rect(local.x - 1, local.y - 1, 2, 2)).has_value();
    };
    std::string outside;
    auto hold = [&](eng::Sprite* bowl, const std::string& name, eng::Rect r) {
        const Vec2 edges[3] = {{r.getMinX(), r.getMidY()}, {r.getMaxX(), r.getMidY()}, {r.getMidX(), r.getMinY()}};
        for (Vec2 e : edges)
            if (!onBowl(bowl, e) && outside.find(name + " ") == std::string::npos)
                outside += name + " at (" + std::to_string(int(e.x)) + ", " + std::to_string(int(e.y)) + "); ";
    };
    feet->fishBathBack()->setVisible(true);  // the bowls as the baths show them
    feet->flowerBathBack()->setVisible(true);
    for (int i = 0; i < Leg_Spa::kFish; ++i) feet->sceneFish(i)->setVisible(true);
    for (int frame = 0; frame <= 5 * 60; ++frame) {  // a fish swims out and back in 4 s
        for (int i = 0; i < Leg_Spa::kFish; ++i) {
            const Vec2 at = feet->sceneFish(i)->getPosition();
            hold(feet->fishBathBack(), "fish " + std::to_string(i + 1),
                 eng::Rect(at.x - fishHalfW, at.y - fishHalfH, 2 * fishHalfW, 2 * fishHalfH));
        }
        h.step(1);
    }
    for (int i = 0; i < Leg_Spa::kFlowers; ++i) {
        eng::Sprite* f = feet->sceneFlower(i);
        f->stopAllActions();  // at its fullest
        f->setScale(1.0f);
        f->setVisible(true);
        const auto drawn = autoplay::drawnBounds(f);
        ASSERT_TRUE(drawn.has_value()) << i;
        const Vec2 a = feet->convertToNodeSpace(drawn->origin);
        const Vec2 b = feet->convertToNodeSpace(Vec2(drawn->getMaxX(), drawn->getMaxY()));
        hold(feet->flowerBathBack(), "flower " + std::to_string(i + 1), eng::Rect(a.x, a.y, b.x - a.x, b.y - a.y));
    }
    EXPECT_EQ(outside, "") << "beside or below the bowl";
}

// Out of the flower bath, the water drops on the legs come down with them (none hangs in the air
// while the legs are up), and the towel picked meanwhile swings its board in once they are down.
TEST_F(FeetTest, TheDropsComeDownWithTheLegsAndTheTowelsBoardWaitsForThem) {
    ASSERT_TRUE(playUntil([&] { return feet->drop(0)->isVisible(); }));
    ASSERT_TRUE(feet->legsAway());
    std::vector<Vec2> onLeg;
    for (int m = 0; m < Leg_Spa::kDrops; ++m)
        onLeg.push_back(feet->drop(m)->getPosition() - feet->leg(0)->getPosition());
    const eng::Rect screen(0, 0, 768, 1024);
    std::string leftBehind;
    int onScreen = 0, boardWithoutLegs = 0;
    bool towelPicked = false;
    for (int frame = 0; frame < 60 && feet->legsAway(); ++frame) {
        plan.tick();  // the autoplay takes the towel as soon as it is offered
        h.step(1);
        towelPicked = towelPicked || feet->currentTool() == 6;
        if (towelPicked && feet->legsAway() && feet->hintBoard()->getRotation() < 80) ++boardWithoutLegs;
        for (int m = 0; m < Leg_Spa::kDrops; ++m) {
            eng::Sprite* d = feet->drop(m);
            if (!d->isVisible() || !screen.intersectsRect(d->getBoundingBox())) continue;
            ++onScreen;
            if ((d->getPosition() - feet->leg(0)->getPosition()).distance(onLeg[size_t(m)]) > 0.5f &&
                leftBehind.find("drop " + std::to_string(m) + " ") == std::string::npos)
                leftBehind += "drop " + std::to_string(m) + " at " + std::to_string(h.now()) + " s; ";
        }
    }
    EXPECT_FALSE(feet->legsAway());
    EXPECT_EQ(leftBehind, "") << "drops in the air";
    EXPECT_GT(onScreen, 0) << "the drops come into sight with the legs";
    ASSERT_TRUE(towelPicked) << "the autoplay took the towel while the legs were up";
    EXPECT_EQ(boardWithoutLegs, 0) << "frames of the towel's board without the legs";
    h.stepSeconds(0.6);
    EXPECT_NEAR(feet->hintBoard()->getRotation(), 0, 1) << "with the legs down, the towel's board";
    for (int m = 0; m < Leg_Spa::kDrops; ++m) {
        if (feet->dropFlag(m) == 0) {
            EXPECT_EQ(feet->drop(m)->getPosition() - feet->leg(0)->getPosition(), onLeg[size_t(m)]);
        }
    }
}

// Out of the fish bath the flower bath is offered at once; taken while the legs are still up, its
// board waits for them.
TEST_F(FeetTest, TheFlowerBathsBoardWaitsForTheLegs) {
    ASSERT_TRUE(playUntil([&] { return feet->fishBowlState() == 2 && feet->flowerBathIcon()->isVisible(); }));
    ASSERT_TRUE(feet->legsAway());
    int boardWithoutLegs = 0;
    bool taken = false;
    for (int frame = 0; frame < 60 && feet->legsAway(); ++frame) {
        plan.tick();  // the autoplay takes the flower bath as soon as it is offered
        h.step(1);
        taken = taken || feet->flowerBowlState() == 1;
        if (feet->flowerBowlState() == 1 && feet->legsAway() && feet->hintBoard()->getRotation() < 80)
            ++boardWithoutLegs;
    }
    ASSERT_TRUE(taken) << "the autoplay took the bath while the legs were up";
    EXPECT_EQ(boardWithoutLegs, 0) << "frames of the flower bath's board without the legs";
    if (feet->flowerBowlState() == 1) {
        h.stepSeconds(0.6);
        EXPECT_NEAR(feet->hintBoard()->getRotation(), 0, 1) << "with the legs down, the flower bath's board";
    }
}

// The flower bath reacts over its whole bowl as drawn, not only over its middle.
TEST_F(FeetTest, TheFlowerBathTakesTheFingerOnTheSideOfItsBowl) {
    ASSERT_TRUE(playUntil([&] {
        return feet->fishBowlState() == 2 && feet->isTouchEnabled() && feet->flowerBathIcon()->isVisible() &&
               feet->flowerBathIcon()->getNumberOfRunningActions() == 0;
    }));
    const eng::Node* space = feet->flowerGrab()->getParent();
    const eng::Rect grab = space->getNodeToWorldTransform().applyToRect(feet->flowerGrab()->getBoundingBox());
    const auto bowl = autoplay::drawnBounds(feet->flowerBowlPicture());
    ASSERT_TRUE(bowl.has_value());
    // a point on the drawn bowl, left of the grab area
    const Vec2 side(bowl->getMinX() + 12, bowl->getMidY());
    ASSERT_LT(side.x, grab.getMinX()) << "the bowl is drawn wider than its grab area";
    h.touchDown(side);
    h.step();
    EXPECT_EQ(feet->flowerBowlState(), 1);
}

TEST_F(FeetTest, ASoakLastsOneTurnOfTheClockInSecondsWhateverTheFrameTimes) {
    ASSERT_TRUE(playUntil([&] { return feet->fishBowlState() == 2; }));
    // Frames of a busy machine's window: uneven, most longer than 1/60 s.
    const double frames[] = {0.031, 0.012, 0.047, 0.022, 0.1, 0.009, 0.036};
    for (size_t k = 0; k < 2000 && !feet->isTouchEnabled(); ++k) h.stepBy(frames[k % std::size(frames)]);
    ASSERT_TRUE(feet->isTouchEnabled());
    double firstTick = -1;
    for (const auto& e : h.events("effect"))
        if (e["file"] == "Timer.mp3" && firstTick < 0) firstTick = e["t"].get<double>();
    ASSERT_GE(firstTick, 0);
    // one turn is 6 s, as at 60 frames a second; it ends on the first frame past it
    EXPECT_GE(h.now() - firstTick, 359.0 / 60 - 1e-6);
    EXPECT_LE(h.now() - firstTick, 359.0 / 60 + 0.1);
    EXPECT_EQ(feet->clockHand()->getRotation(), 0);
    EXPECT_TRUE(feet->flowerBathIcon()->isVisible());
}

TEST_F(FeetTest, AfterBothBathsTheTowelIsTheOnlyToolAndTheEighthDropEndsTheScene) {
    ASSERT_TRUE(playUntil([&] { return feet->flowerBowlState() == 2 && feet->isTouchEnabled(); }));
    for (int slot = 1; slot <= 5; ++slot) EXPECT_FALSE(feet->icon(slot)->isVisible()) << slot;
    EXPECT_TRUE(feet->icon(6)->isVisible());
    EXPECT_EQ(feet->icon(6)->getOpacity(), 255);
    for (int m = 0; m < Leg_Spa::kDrops; ++m) EXPECT_TRUE(feet->drop(m)->isVisible()) << m;

    ASSERT_TRUE(playUntil([&] { return feet->towelCount() == Leg_Spa::kDrops; }));
    EXPECT_FALSE(feet->isCompleted());
    const double dried = h.now();
    ASSERT_TRUE(waitUntil([&] { return feet->isCompleted(); }));
    EXPECT_NEAR(h.now() - dried, 0.3, 0.05);
    EXPECT_TRUE(feet->doneButton()->isVisible());
    EXPECT_TRUE(feet->paintButton()->isVisible());
    EXPECT_FALSE(feet->panelLayer()->isVisible());
    h.stepSeconds(1);
    size_t completes = 0;
    for (const auto& e : h.events("milestone"))
        if (e["what"] == "complete") ++completes;
    EXPECT_EQ(completes, 1u);
}

TEST_F(FeetTest, ToolsWorkAtTheirOffsetsAndOnlyARightNailBringsTheSettingPanelBack) {
    // The cutter works 150 units left of the finger: right on the nail it cuts nothing.
    ASSERT_TRUE(playUntil([&] { return open(3); }));
    h.touchDown(iconAt(3));
    h.step();
    const Vec2 nail = centre(feet->longNail(0));
    h.touchMove(world(nail + Vec2(0, -75)));
    h.step();
    EXPECT_EQ(feet->nailCut(0), 0);
    h.touchMove(world(nail + Vec2(145, -75)));
    h.step();
    EXPECT_EQ(feet->nailCut(0), 1);
    EXPECT_FALSE(feet->isTouchEnabled());
    h.touchUp(world(nail + Vec2(145, -75)));
    h.step();

    // The remover: a right nail shows the setting panel again, a left one keeps it hidden.
    ASSERT_TRUE(playUntil([&] { return open(4) && feet->cottonPad()->isVisible(); }));
    struct Row {
        bool right;
        int k;
        bool panelShown;
    };
    for (const Row row : {Row{true, 0, true}, Row{false, 0, false}}) {
        ASSERT_TRUE(waitUntil([&] { return open(4) && feet->cottonPad()->isVisible(); }));
        h.touchDown(iconAt(4));
        h.step();
        ASSERT_EQ(feet->currentTool(), 4);
        EXPECT_FALSE(feet->settingPanel()->isPanelShown());
        eng::Sprite* target = row.right ? feet->rightNail(row.k) : feet->leftNail(row.k);
        h.touchMove(world(centre(target) + Vec2(-2.5f, -72.5f)));
        h.step();
        EXPECT_EQ(row.right ? feet->rightPaint(row.k) : feet->leftPaint(row.k), 1);
        EXPECT_EQ(feet->settingPanel()->isPanelShown(), row.panelShown) << (row.right ? "right" : "left");
        EXPECT_EQ(feet->currentTool(), 0);
        h.touchUp(world(centre(target)));
        h.step();
    }
}

}  // namespace

TEST_F(FeetTest, TheSoapIconIsBackInItsSlotWhenTheShowerOpens) {
    ASSERT_TRUE(playUntil([&] { return feet->icon(2)->getOpacity() == 255; }));
    h.stepSeconds(1.0);  // nothing is left to bring it home later
    EXPECT_EQ(feet->icon(1)->getPosition(), feet->slotPoint(1));
}
