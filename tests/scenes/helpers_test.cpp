// Hint arrows and completion bursts, driven on the virtual clock.
#include "scenes/NavFixture.h"

#include "engine/fx/ParticleSystem.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"

using namespace navtest;

namespace {

// Wraps a bare layer in a scene so that start() can run it and the stepped clock can drive its
// actions.
eng::Scene* sceneWith(eng::Node* layer) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    scene->setTraceName("TestScene");
    return scene;
}

// Looks at direct children of the layer, in child order. The pointers are borrowed, so the tests
// take a fresh list after stepping the clock.
std::vector<eng::ParticleSystem*> bursts(eng::Node* layer) {
    std::vector<eng::ParticleSystem*> out;
    for (eng::Node* child : layer->getChildren())
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(child)) out.push_back(p);
    return out;
}

void expectAt(eng::Node* node, float x, float y) {
    EXPECT_NEAR(node->getPositionX(), x, 0.5f);
    EXPECT_NEAR(node->getPositionY(), y, 0.5f);
}

}  // namespace

// NavTest::SetUp must come first, because start() uses the harness it creates. start() also steps
// one frame, so each test begins with the layer already entered.
class HintAnimationTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        hint = HintAnimation::create();
        start(sceneWith(hint));
    }
    HintAnimation* hint = nullptr;
};

TEST_F(HintAnimationTest, StartsParkedAndHidingAnUnusedArrowChangesNothingVisible) {
    eng::Sprite* arrow = hint->getArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getOpacity(), 0);
    EXPECT_EQ(hint->getHand()->getOpacity(), 0);
    hint->hide_hint_fade();
    wait(0.5);
    EXPECT_EQ(arrow->getOpacity(), 0);
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 0u);
    EXPECT_GT(arrow->getPositionX(), 5000.0f);  // still out of view
}

// The second call comes 0.45 s into the first cycle. Had the old blink simply gone on, the check
// 0.35 s later would fall at 0.8 s of it, in the dark part, so full opacity there proves the
// restart.
TEST_F(HintAnimationTest, SecondHintFadeMovesTheArrowAndRestartsItsBlink) {
    eng::Sprite* arrow = hint->getArrow();
    hint->hint_fade({100, 100}, 0);
    wait(0.45);  // mid-wait of the first cycle: fully shown
    EXPECT_EQ(arrow->getOpacity(), 255);

    hint->hint_fade({300, 400}, 90);
    expectAt(arrow, 300, 400);
    EXPECT_FLOAT_EQ(arrow->getRotation(), 90.0f);
    // One action means the new blink replaced the old one; two would both be writing the opacity.
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 1u);
    // The restarted cycle: shown 0.2..0.5 s, faded out by 0.7 s, dark until 1.0 s, back at 1.2 s.
    wait(0.35);
    EXPECT_EQ(arrow->getOpacity(), 255);
    wait(0.45);  // 0.8 s into the new cycle
    EXPECT_EQ(arrow->getOpacity(), 0);
    wait(0.45);  // 1.25 s
    EXPECT_EQ(arrow->getOpacity(), 255);
    expectAt(arrow, 300, 400);

    // No frame is stepped before the checks, so hiding has to take effect within the call itself.
    hint->hide_hint_fade();
    EXPECT_EQ(arrow->getOpacity(), 0);
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 0u);
}

TEST_F(HintAnimationTest, OneWayGlideFollowsItsTimetable) {
    eng::Sprite* hand = hint->getHand();
    hint->setHandRotation(30);
    hint->OneWayHintAnimation(0.2f, 100, 200, 300, 200, -1, 1);
    EXPECT_FLOAT_EQ(hand->getRotation(), 30.0f);
    expectAt(hand, 150, 200);
    EXPECT_EQ(hand->getOpacity(), 0);  // not before the delay

    struct Sample {
        double at;
        float x;
        bool visible;
    };
    // Times since the call: appears at 0.2, glides 1 s to x 350, vanishes, back at 150 by 1.4.
    const Sample table[] = {{0.25, 160, true}, {0.70, 250, true}, {1.10, 330, true},  {1.30, 150, false},
                            {1.45, 160, true}, {1.90, 250, true}, {2.50, 150, false}, {2.70, 170, true}};
    double elapsed = 0;
    for (const Sample& s : table) {
        wait(s.at - elapsed);
        elapsed = s.at;
        SCOPED_TRACE(testing::Message() << "at " << s.at << " s");
        EXPECT_NEAR(hand->getPositionX(), s.x, 6.0f);
        EXPECT_NEAR(hand->getPositionY(), 200.0f, 0.5f);
        EXPECT_EQ(hand->isVisible(), s.visible);
        if (s.visible) {
            EXPECT_EQ(hand->getOpacity(), 255);
        }
    }
}

TEST_F(HintAnimationTest, HideHintStopsAGlideAndTheNextStartsFromItsOwnPoint) {
    eng::Sprite* hand = hint->getHand();
    hint->hint_fade({50, 60}, 0);
    hint->OneWayHintAnimation(0.1f, 100, 200, 300, 200, -1, 1);
    wait(0.6);
    hint->HideHint();
    EXPECT_EQ(hand->getOpacity(), 0);
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
    const eng::Vec2 parked = hand->getPosition();
    wait(0.5);
    EXPECT_EQ(hand->getPosition(), parked);
    // The arrow is independent of the hand.
    EXPECT_EQ(hint->getArrow()->getNumberOfRunningActions(), 1u);
    expectAt(hint->getArrow(), 50, 60);

    hint->OneWayHintAnimation(0.1f, 400, 500, 400, 700, 2, 1);
    // The new glide starts from its own point, again shifted by 50 in x, and not from where the
    // last one was stopped. After 0.6 s, less the 0.1 s delay, it is halfway from 500 to 700.
    expectAt(hand, 450, 500);
    wait(0.6);
    EXPECT_NEAR(hand->getPositionY(), 600.0f, 8.0f);
}

class ParticleSetupTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        particles = ParticleSetup::create();
        start(sceneWith(particles));
    }
    ParticleSetup* particles = nullptr;
};

// Even a zero delay goes through the scheduler: the layer has no burst when the call returns, and
// gets one in the next step.
TEST_F(ParticleSetupTest, ToolBurstWithoutDelayComesOnTheNextFrame) {
    particles->ResetParticle(false, {300, 400}, 0);
    EXPECT_TRUE(bursts(particles).empty());
    harness->step(1);
    auto made = bursts(particles);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->getFileName(), "toolComplete.plist");
    expectAt(made[0], 300, 400);
    EXPECT_EQ(made[0]->getLocalZOrder(), ParticleSetup::kBurstZ);
    EXPECT_EQ(count("effect", "file", "particle 1.mp3"), 1u);
    EXPECT_EQ(count("effect", "file", "SFX_fullScreen_Sparcle.mp3"), 0u);
}

TEST_F(ParticleSetupTest, FullScreenShowerIgnoresThePointAndWaitsForItsDelay) {
    particles->ResetParticle(true, {10, 20}, 1.5f);
    wait(1.4);
    EXPECT_TRUE(bursts(particles).empty());
    // 1.4 s and 0.15 s make 84 and 9 frames, which puts the clock at 1.55 s, just past the delay.
    wait(0.15);
    auto made = bursts(particles);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->getFileName(), "PhaseCompleteParticle.plist");
    expectAt(made[0], 512, 384);
    EXPECT_EQ(count("effect", "file", "SFX_fullScreen_Sparcle.mp3"), 1u);
    EXPECT_EQ(count("effect", "file", "particle 1.mp3"), 0u);
}

TEST_F(ParticleSetupTest, SecondCallWhilePendingGivesOneBurstAtTheFirstTimeWithTheNewValues) {
    particles->ResetParticle(true, {0, 0}, 1.0f);
    wait(0.5);
    particles->ResetParticle(false, {200, 250}, 0.1f);
    wait(0.3);  // the second call's own delay has passed: still nothing
    EXPECT_TRUE(bursts(particles).empty());
    wait(0.25);  // just past the first call's 1.0 s
    auto made = bursts(particles);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->getFileName(), "toolComplete.plist");
    expectAt(made[0], 200, 250);
    // Another second gives a wrongly queued second burst time to show up.
    wait(1.0);
    EXPECT_EQ(bursts(particles).size(), 1u);
    EXPECT_EQ(count("effect", "file", "particle 1.mp3"), 1u);

    // Once fired, the next call schedules a burst of its own.
    particles->ResetParticle(false, {10, 10}, 0);
    harness->step(2);
    // The first burst is still a child of the layer, so the new one makes two.
    EXPECT_EQ(bursts(particles).size(), 2u);
}
