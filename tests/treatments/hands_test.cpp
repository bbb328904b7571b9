// The manicure's own rules: which icons pick, the 1 s lock after a release, the sponge's rhythm
// and hand-over, the milk bath, the nail cutter's panel switch, the polish, the cream and the
// end of the scene.
#include <functional>

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "pieces/SettingPanel.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/hands/phase_5_handSpa.h"
#include "treatments/support/TreatmentFixture.h"

using eng::Vec2;

namespace {

class HandsTest : public gdtest::TreatmentTest<phase_5_handSpa> {
protected:
    HandsTest() : TreatmentTest({5, "p5_Hand.png", "manicure", 200}) {}
    void TearDown() override {
        TreatmentTest::TearDown();
        isIphone5 = false;
    }
    bool open(int tool) const { return hands->isTouchEnabled() && hands->icon(tool)->getOpacity() == 255; }

    phase_5_handSpa*& hands = scene;
};

TEST_F(HandsTest, OnlyAnOpenIconPicksAndTheGlobalsPointIntoTheScene) {
    EXPECT_EQ(p5_setting, hands->settingPanel());
    EXPECT_EQ(phase_5_handSpa_Particle, hands->particleLayer());
    for (int k = 0; k < 20; ++k) EXPECT_EQ(hint[k], (k >= 1 && k <= 10) ? hands->hintHand(k - 1) : nullptr) << k;

    ASSERT_TRUE(waitUntil([&] { return hands->isTouchEnabled(); }));
    EXPECT_NEAR(h.now(), 3.0, 0.05);  // touches wait 3 s
    EXPECT_EQ(hands->icon(2)->getOpacity(), 155);
    h.tap(iconAt(2));  // locked
    EXPECT_EQ(hands->currentTool(), 0);
    h.touchDown(iconAt(1));
    h.step();
    EXPECT_EQ(hands->currentTool(), 1);
    EXPECT_TRUE(hands->toolHeld());
    EXPECT_FALSE(hands->icon(1)->isVisible());
    EXPECT_TRUE(hands->useSprite(1)->isVisible());

    // Any release locks touches for 1 s.
    h.touchUp(iconAt(1));
    h.step();
    EXPECT_EQ(hands->currentTool(), 0);
    EXPECT_FALSE(hands->isTouchEnabled());
    const double releasedAt = h.now();
    ASSERT_TRUE(waitUntil([&] { return hands->isTouchEnabled(); }));
    EXPECT_NEAR(h.now() - releasedAt, 1.0, 0.05);
    EXPECT_TRUE(hands->icon(1)->isVisible());
}

TEST_F(HandsTest, TheGlobalsDoNotOutliveTheScene) {
    eng::Director::getInstance().replaceScene(eng::Scene::create());
    h.step(2);
    EXPECT_EQ(p5_setting, nullptr);
    EXPECT_EQ(phase_5_handSpa_Particle, nullptr);
    for (HintAnimation* k : hint) EXPECT_EQ(k, nullptr);
}

TEST_F(HandsTest, TheSpongeMakesFoamOnceEvery0_6sAndHandsOverOnTheNextMove) {
    ASSERT_TRUE(waitUntil([&] { return open(1); }));
    // Hold the sponge's top corner over the first spot: (max x, max y) of the sponge is the
    // finger + (65, 141).
    const Vec2 spot = hands->bubblePoint(0);
    const Vec2 finger = spot + Vec2(25 - 75, 25 - 151);
    h.touchDown(iconAt(1));
    h.step();
    h.touchMove(world(finger));
    h.step();
    EXPECT_EQ(hands->bubble(0)->getOpacity(), 255);  // the first hit shows the bubble
    EXPECT_EQ(hands->foamCount(), 0);
    for (int i = 0; i < 30; ++i) {  // 0.5 s of rubbing: still the sponge's squeeze
        h.touchMove(world(finger + Vec2((i % 2) ? 0.5f : -0.5f, 0)));
        h.step();
    }
    EXPECT_EQ(hands->foamCount(), 0);
    for (int i = 0; i < 12; ++i) {
        h.touchMove(world(finger + Vec2((i % 2) ? 0.5f : -0.5f, 0)));
        h.step();
    }
    EXPECT_EQ(hands->foamCount(), 1);  // the second hit, 0.6 s later, consumes the spot
    EXPECT_EQ(hands->bubble(0)->getOpacity(), 254);
    h.touchUp(world(finger));
    h.step();

    ASSERT_TRUE(playUntil([&] { return hands->foamCount() == 13; }));
    EXPECT_EQ(hands->icon(2)->getOpacity(), 155);  // not on the thirteenth hit itself
    ASSERT_TRUE(playUntil([&] { return hands->foamCount() == 14; }, 5));
    h.step();
    EXPECT_EQ(hands->icon(2)->getOpacity(), 255);
    EXPECT_FALSE(hands->toolHeld());
}

TEST_F(HandsTest, TheShowerSoundPlaysWhileTheFoamIsRinsed) {
    ASSERT_TRUE(playUntil([&] { return hands->rinseCount() == 13; }));
    nlohmann::json shower;
    for (auto& e : h.events("effect"))
        if (e.value("file", "") == "Shower.mp3") shower = e;
    ASSERT_FALSE(shower.is_null());
    EXPECT_TRUE(shower.value("loop", false));
    for (auto& e : h.events("stop_effect")) EXPECT_NE(e.value("id", 0u), shower.value("id", 0u)) << e.dump();
    EXPECT_TRUE(hands->rubSoundPlaying());
}

TEST_F(HandsTest, TheMilkBowlDroppedAwayGoesBackAndTouchesPauseHalfASecond) {
    ASSERT_TRUE(playUntil([&] {
        eng::Sprite* bowl = hands->panelBowl();
        return hands->isTouchEnabled() && bowl->getPosition().distance(Vec2(780, 371)) < 0.5f;
    }));
    plan = autoplay::Plan();
    EXPECT_TRUE(hands->pointerHand()->isVisible());
    for (int t = 1; t <= 8; ++t) EXPECT_NE(hands->icon(t)->getOpacity(), 255) << t;  // all locked until the bath
    const Vec2 grab = world(Vec2(730, 371));
    h.touchDown(grab);
    h.step();
    ASSERT_TRUE(hands->bowlDragged());
    h.touchMove(world(Vec2(600, 700)));
    h.step();
    EXPECT_EQ(hands->heldBowl()->getPosition(), Vec2(600, 700));
    EXPECT_FALSE(hands->pointerHand()->isVisible());
    h.touchUp(world(Vec2(600, 700)));
    h.step();
    EXPECT_FALSE(hands->bowlDragged());
    EXPECT_FALSE(hands->bowlDropped());
    EXPECT_FALSE(hands->isTouchEnabled());
    h.stepSeconds(0.5);
    EXPECT_TRUE(hands->isTouchEnabled());
    EXPECT_EQ(hands->heldBowl()->getPosition(), Vec2(780, 371));
    EXPECT_FALSE(hands->heldBowl()->isVisible());
    EXPECT_TRUE(hands->panelBowl()->isVisible());

    // Dropped onto the hands: the things on them vanish while they are in the milk.
    h.touchDown(grab);
    h.step();
    h.touchMove(world(Vec2(390, 491)));
    h.step();
    ASSERT_TRUE(hands->bowlDropped());
    EXPECT_EQ(hands->panelBowl()->getOpacity(), 200);
    h.touchUp(world(Vec2(390, 491)));
    h.stepSeconds(4.7);
    EXPECT_FALSE(hands->deadSkin(0)->isVisible());
    EXPECT_FALSE(hands->longNail(0)->isVisible());
    EXPECT_FALSE(hands->oldPolish(0)->isVisible());
    EXPECT_EQ(hands->drop(0)->getPosition(), treatment::kParkingPoint);
    EXPECT_EQ(hands->icon(3)->getOpacity(), 155);
    h.stepSeconds(1.5);
    EXPECT_TRUE(hands->deadSkin(0)->isVisible());
    EXPECT_TRUE(hands->longNail(0)->isVisible());
    EXPECT_TRUE(hands->oldPolish(0)->isVisible());
    EXPECT_LT(hands->drop(0)->getPosition().distance(hands->dropPoint(0)), 13);  // back, dripping
    EXPECT_EQ(hands->icon(3)->getOpacity(), 255);                                // the towel, 5 s after the drop
}

// Out of the milk and back, whatever lies on the hands goes with them: every frame of the bath,
// each piece that shows on screen keeps the place on the hands it had at the drop. The soap's
// arrows went with the soap; the towel picked while the hands are away swings its board in only
// when they are back.
TEST_F(HandsTest, WhatLiesOnTheHandsGoesWithThemThroughTheBath) {
    ASSERT_TRUE(playUntil([&] { return hands->bowlDropped(); }));
    plan = autoplay::Plan();
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(hands->hintHand(k - 1)->getArrow()->getPosition(), HintAnimation::kParked) << "dirt arrow " << k;
    struct Piece {
        eng::Sprite* sprite;
        Vec2 onHand;
        std::string name;
    };
    std::vector<Piece> pieces;
    auto add = [&](eng::Sprite* s, const std::string& name) {
        pieces.push_back({s, s->getPosition() - hands->hand()->getPosition(), name});
    };
    for (int k = 0; k < 3; ++k) add(hands->dirt(k), "dirt " + std::to_string(k));
    for (int k = 0; k < 4; ++k) {
        add(hands->deadSkin(k), "dead skin " + std::to_string(k));
        add(hands->longNail(k), "long nail " + std::to_string(k));
        add(hands->oldPolish(k), "old polish " + std::to_string(k));
    }
    for (int k = 0; k < phase_5_handSpa::kSpots; ++k) add(hands->drop(k), "drop " + std::to_string(k));
    const eng::Rect screen(0, 0, 768, 1024);
    bool towelPicked = false, wentAway = false;
    int framesChecked = 0, boardWithoutHands = 0;
    std::string leftBehind;  // each piece the first time it is seen off the hands
    for (int frame = 0; frame < 7 * 60 && (hands->handsAway() || !towelPicked); ++frame) {
        h.step(1);
        const Vec2 hand = hands->hand()->getPosition();
        wentAway = wentAway || hand.y > 1400;
        for (const Piece& p : pieces) {
            eng::Sprite* s = p.sprite;
            if (!s->isVisible() || s->getOpacity() == 0 || !screen.intersectsRect(s->getBoundingBox())) continue;
            ++framesChecked;
            // the drops drip 12 units down and back on their own
            const float slack = p.name.rfind("drop", 0) == 0 ? 12.5f : 0.5f;
            if ((s->getPosition() - hand).distance(p.onHand) > slack &&
                leftBehind.find(p.name + " ") == std::string::npos)
                leftBehind += p.name + " at " + std::to_string(h.now()) + " s; ";
        }
        if (!towelPicked && open(3)) {  // 5 s after the drop, while the hands are still away
            EXPECT_TRUE(hands->handsAway());
            h.touchDown(iconAt(3));
            h.step();
            towelPicked = true;
            ASSERT_TRUE(hands->toolHeld());
        }
        if (towelPicked && hands->handsAway() && hands->hintBoard()->getRotation() < 80) ++boardWithoutHands;
    }
    EXPECT_EQ(leftBehind, "") << "left behind by the hands";
    EXPECT_EQ(boardWithoutHands, 0) << "frames of the towel's board over an empty wall";
    EXPECT_TRUE(wentAway);
    EXPECT_TRUE(towelPicked);
    EXPECT_GT(framesChecked, 60);
    EXPECT_FALSE(hands->handsAway());
    h.stepSeconds(0.6);
    EXPECT_NEAR(hands->hintBoard()->getRotation(), 0, 1) << "with the hands back, the towel's board";
    for (const Piece& p : pieces) {
        if (p.name.rfind("drop", 0) != 0) {
            EXPECT_EQ(p.sprite->getPosition() - hands->hand()->getPosition(), p.onHand) << p.name << " where it lay";
        }
    }
}

TEST_F(HandsTest, TheFourthCutLocksTouchesAndTheShelfSwitchesAtTheNextFourSecondTick) {
    ASSERT_TRUE(playUntil([&] { return hands->cutCount() == 1; }));
    const double firstCut = h.now();
    ASSERT_TRUE(playUntil([&] { return hands->cutCount() == 4; }));
    const double fourthCut = h.now();
    plan = autoplay::Plan();
    h.step();
    EXPECT_FALSE(hands->isTouchEnabled());
    // the switch: the first multiple of 4 s after the first cut that comes after the fourth
    double tick = firstCut;
    while (tick < fourthCut) tick += 4.0;
    ASSERT_TRUE(waitUntil([&] { return hands->cutCount() == 5; }));
    EXPECT_NEAR(h.now(), tick, 0.05);
    h.stepSeconds(2.3);
    for (int t = 1; t <= 4; ++t) EXPECT_GT(hands->icon(t)->getPositionX(), 900) << t;
    for (int t = 5; t <= 8; ++t) EXPECT_EQ(hands->icon(t)->getPosition(), hands->slotPoint(t) - Vec2(0, 44)) << t;
    EXPECT_EQ(hands->icon(5)->getOpacity(), 155);
    h.stepSeconds(0.3);
    EXPECT_EQ(hands->icon(5)->getOpacity(), 255);
    for (int t = 6; t <= 8; ++t) EXPECT_EQ(hands->icon(t)->getOpacity(), 155) << t;
}

TEST_F(HandsTest, WhereBothThumbNailsMeetTheBrushTheLeftOneIsPaintedFirst) {
    ASSERT_TRUE(playUntil([&] { return open(7) && hands->icon(7)->getPositionX() == hands->slotPoint(7).x; }));
    plan = autoplay::Plan();
    // The thumbs' nails overlap at x 387-391: the 5 x 5 brush 190 above the finger meets both.
    h.touchDown(iconAt(7));
    h.step();
    h.touchMove(world(Vec2(387, 476 - 190)));
    h.step();
    EXPECT_TRUE(hands->leftPainted(4));
    EXPECT_FALSE(hands->rightPainted(4));
    EXPECT_EQ(hands->leftPaintCount(), 1);
    EXPECT_EQ(hands->currentTool(), 0);
    EXPECT_FALSE(hands->isTouchEnabled());  // until the brush is back in its slot
    ASSERT_TRUE(waitUntil([&] { return open(7); }));
    EXPECT_EQ(hands->icon(7)->getTexture()->getFileName().find("ph5_nailpolish"), std::string::npos);
    // the next stroke on the same spot takes the right thumb
    h.touchDown(iconAt(7));
    h.step();
    h.touchMove(world(Vec2(387, 476 - 190)));
    h.step();
    EXPECT_TRUE(hands->rightPainted(4));
    EXPECT_EQ(hands->rightPaintCount(), 1);
}

TEST_F(HandsTest, CreamRubsInOnlyAfterTheSecondTubeAndTheSceneEndsAfterBoth) {
    ASSERT_TRUE(playUntil([&] { return hands->firstTubeApplied(); }));
    // Before the second tube, rubbing the first hand does nothing.
    playUntil([] { return false; }, 3);  // the autoplay lifts its finger
    h.drag(world(Vec2(223, 555)), world(Vec2(226, 556)), 20);
    EXPECT_EQ(hands->firstRubCount(), 0);

    ASSERT_TRUE(playUntil([&] { return hands->secondTubeApplied(); }));
    const double secondTube = h.now();
    ASSERT_TRUE(waitUntil([&] { return hands->firstRubAllowed(); }));
    EXPECT_NEAR(h.now() - secondTube, 1.5, 0.05);

    ASSERT_TRUE(playUntil([&] { return hands->firstRubCount() == 30; }));
    h.stepSeconds(0.5);
    EXPECT_EQ(hands->creamSpread(0)->getOpacity(), 150);
    // Rubbed in at the 60th hit, not before.
    ASSERT_TRUE(playUntil([&] { return hands->firstRubCount() == 59; }));
    EXPECT_FALSE(hands->firstRubDone());
    ASSERT_TRUE(playUntil([&] { return hands->firstRubDone(); }));
    EXPECT_EQ(hands->firstRubCount(), 61);
    EXPECT_EQ(hands->creamSpread(0)->getScale(), 0);
    EXPECT_FALSE(hands->secondRubAllowed());

    ASSERT_TRUE(playUntil([&] { return hands->secondRubCount() == 59; }));
    EXPECT_FALSE(hands->secondRubDone());
    ASSERT_TRUE(playUntil([&] { return hands->secondRubDone(); }));
    const double secondDone = h.now();
    EXPECT_FALSE(hands->isCompleted());
    ASSERT_TRUE(waitUntil([&] { return hands->isCompleted(); }));
    EXPECT_NEAR(h.now() - secondDone, 1.5, 0.05);
    int completes = 0;
    for (auto& e : h.events("milestone")) completes += e.value("what", "") == "complete";
    EXPECT_EQ(completes, 1);
    for (int t = 1; t <= 8; ++t) EXPECT_FALSE(hands->icon(t)->isVisible()) << t;
    EXPECT_FALSE(hands->panelSprite()->isVisible());
    EXPECT_TRUE(hands->doneButton()->isVisible());
    EXPECT_TRUE(hands->paintButton()->isVisible());
    EXPECT_FALSE(hands->firstRubAllowed());
    EXPECT_FALSE(hands->secondRubAllowed());
}

TEST_F(HandsTest, TheFallbackPictureIsStretchedOnlyOnTallPhones) {
    for (bool tall : {false, true}) {
        isIphone5 = tall;
        hands->Photo_Save();
        eng::Sprite* bg = hands->background();
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->getLocalZOrder(), 51);
        EXPECT_FLOAT_EQ(bg->getScaleY(), tall ? 1.3f : 1.0f) << tall;
        EXPECT_TRUE(hands->doneButton()->isVisible());
        EXPECT_TRUE(hands->paintButton()->isVisible());
    }
}

}  // namespace
