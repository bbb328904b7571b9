// Actions: exact timing of sequences, spawns, repeats and eases; tags; pause; waiting for the
// node to enter the running scene.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

using namespace eng;

// Each test starts with a running scene that holds one empty node. A harness step is one frame of
// 1/60 s on a virtual clock, so durations turn into exact frame counts: 0.25 s is 15 steps.
class ActionTest : public gdtest::HarnessTest {
protected:
    void SetUp() override {
        scene = Scene::create();
        // The scene is already running when the node joins it, so actions started by a test tick
        // from the very next step.
        h.run(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // Frames since `start`, from the virtual clock.
    int framesSince(double start) const { return int(std::lround((h.now() - start) * 60)); }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, SequenceFiresInstantStepsWhenItReachesThem) {
    const double start = h.now();
    std::vector<int> at;
    node->runAction(
        Sequence::create(MoveBy::create(0.5f, Vec2(60, 0)), CallFunc::create([&] { at.push_back(framesSince(start)); }),
                         DelayTime::create(0.25f), CallFunc::create([&] { at.push_back(framesSince(start)); }),
                         Place::create(Vec2(-1, -1)), Hide::create()));
    h.step(15);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    h.step(14);
    EXPECT_TRUE(at.empty());
    h.step(1);
    EXPECT_EQ(at, std::vector<int>{30});
    EXPECT_NEAR(node->getPositionX(), 60, 1e-4);
    h.step(15);
    EXPECT_EQ(at, (std::vector<int>{30, 45}));
    EXPECT_EQ(node->getPosition(), Vec2(-1, -1));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// At frame 30 the scale is done and the move is half-way, yet the count is still 1: the spawn
// counts as one action and stays until its longest part ends.
TEST_F(ActionTest, SpawnRunsTogetherAndEndsWithTheLongest) {
    node->runAction(Spawn::create(MoveBy::create(1, Vec2(60, 0)), ScaleTo::create(0.5f, 2)));
    h.step(30);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    h.step(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatAndRepeatForeverKeepTheirPeriodExactly) {
    const double start = h.now();
    std::vector<int> counted, forever;
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { counted.push_back(framesSince(start)); })),
        3));
    // 7.5 frames a loop: each loop must start with the time the last one left over, or the
    // beat drifts to one every 8 frames.
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.125f), CallFunc::create([&] { forever.push_back(framesSince(start)); }))));
    h.step(600);
    EXPECT_EQ(counted, (std::vector<int>{15, 30, 45}));
    ASSERT_EQ(forever.size(), 80u);
    for (size_t i = 0; i < forever.size(); ++i) EXPECT_EQ(forever[i], int(15 * (i + 1) + 1) / 2) << i;
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// Starting an action does not run any of it, even with no duration. The first tick finishes the
// move as well as the sequence, whose callback is reached in the same tick as its empty delay.
TEST_F(ActionTest, DurationZeroEndsOnTheFirstTick) {
    node->runAction(MoveTo::create(0, Vec2(5, 6)));
    int fired = 0;
    node->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++fired; })));
    EXPECT_EQ(fired, 0);  // not before a tick
    h.step();
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A step that waits for a value to reach its end must see the end itself, on uneven real frames
// as on 1/60 s ones: 0.33 + (0.95 - 0.33) is not 0.95 in floats.
TEST_F(ActionTest, MovesScalesAndTurnsLandExactlyOnTheirEndAtAnyFrameTimes) {
    node->setScale(0.33f);
    node->setRotation(0.33f);
    node->setPosition(Vec2(0.35f, 0.15f));
    node->runAction(ScaleTo::create(0.3f, 0.95f));
    node->runAction(RotateTo::create(0.3f, 0.95f));
    node->runAction(MoveTo::create(0.3f, Vec2(0.95f, 0.95f)));
    const double frames[] = {0.013, 0.029, 0.041, 0.008};
    for (int k = 0; k < 100 && node->getNumberOfRunningActions() > 0; ++k) h.stepBy(frames[k % 4]);
    ASSERT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(node->getScaleX(), 0.95f);
    EXPECT_EQ(node->getScaleY(), 0.95f);
    EXPECT_EQ(node->getRotation(), 0.95f);
    EXPECT_EQ(node->getPosition(), Vec2(0.95f, 0.95f));
}

// 720 degrees looks the same as 0, so a turn by the shortest way would not move at all; 360 at
// half time shows both full turns being made.
TEST_F(ActionTest, RotateToGoesAllTheWayWithoutWrapping) {
    node->setRotation(0);
    node->runAction(RotateTo::create(1, 720));
    h.step(30);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);
    h.step(30);
    EXPECT_FLOAT_EQ(node->getRotation(), 720);
}

TEST_F(ActionTest, EaseCurvesAtSampleValues) {
    struct Case {
        const char* what;
        float value, expected;
    };
    const Case cases[] = {
        {"elastic out 0.5", ease::elasticOut(0.5f, 0.3f), 1.015625f},
        {"elastic in 0.5", ease::elasticIn(0.5f, 0.3f), -0.015625f},
        {"elastic out ends", ease::elasticOut(1, 0.3f), 1},
        {"elastic in starts", ease::elasticIn(0, 0.3f), 0},
        {"back in 0.5 dips below 0", ease::backIn(0.5f), -0.0876975f},
        {"back out 0.5 overshoots", ease::backOut(0.5f), 1.0876975f},
        {"back in-out 0.25", ease::backInOut(0.25f), -0.0996818f},
        {"back out ends", ease::backOut(1), 1},
        {"bounce out 0.2", ease::bounceOut(0.2f), 0.3025f},
        {"bounce out 0.5", ease::bounceOut(0.5f), 0.765625f},
        {"bounce out ends", ease::bounceOut(1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.value, c.expected, 1e-5);
    }
    // An ease bends the time of the action it wraps; the end is exact.
    node->runAction(EaseBackOut::create(MoveTo::create(1, Vec2(100, 0))));
    h.step(30);
    // Half-way in time the eased progress is 1.0876975, so the target of 100 is overshot to
    // 108.76975 before the node comes back to it.
    EXPECT_NEAR(node->getPositionX(), 108.76975f, 1e-3);
    h.step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionTest, TagsStopAndRunningCount) {
    Action* move = node->runAction(MoveBy::create(1, Vec2(60, 0)));
    move->setTag(7);
    node->runAction(RotateBy::create(1, 90))->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    h.step(30);
    // The action may be released by this stop, so `move` is not used again afterwards.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    h.step(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);  // stopped half-way
    // Stopping tag 7 leaves the action with tag 8 to run its full second.
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    node->runAction(FadeOut::create(1));
    node->runAction(DelayTime::create(1));
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// One timer tick and half of the move happen in the first 30 frames. The 60 paused frames would be
// worth two more ticks and the rest of the move; instead both go on after resume from where they
// stood.
TEST_F(ActionTest, PauseHoldsActionsAndTimersTogether) {
    int ticks = 0;
    node->schedule(Selector{[&](float) { ++ticks; }, "t"}, 0.5f);
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    h.step(30);
    node->pause();
    h.step(60);
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    node->resume();
    h.step(30);
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
}

TEST_F(ActionTest, ActionsAndTimersWaitUntilTheNodeEnters) {
    // No parent holds this node during the first second, so the RefPtr keeps it alive until the
    // scene takes it.
    RefPtr<Node> later(Node::create());
    int fired = 0;
    later->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    later->scheduleOnce(Selector{[&](float) { ++fired; }, "once"}, 0.5f);
    h.step(60);
    EXPECT_EQ(later->getPositionX(), 0);
    EXPECT_EQ(fired, 0);
    scene->addChild(later.get());
    // The 60 frames before entering count for nothing: the half second starts here, so frame 29 is
    // still too early and frame 30 ends both the move and the timer.
    h.step(29);
    EXPECT_EQ(fired, 0);
    EXPECT_LT(later->getPositionX(), 60);
    h.step(1);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(later->getPositionX(), 60, 1e-4);
}

TEST_F(ActionTest, CallbackRemovingItsOwnNodeIsSafe) {
    Node* doomed = Node::create();
    scene->addChild(doomed);
    int after = 0;
    doomed->runAction(
        Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    h.step(10);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only `node` is left
    EXPECT_EQ(after, 0);                       // the removal stopped the rest of the sequence
}

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelayAndRestoresTheOriginal) {
    auto tex = [](uint32_t colour) { return Texture::createWithPixels(2, 2, std::vector<uint32_t>(4, colour)); };
    Texture* original = tex(0xFF000000u);
    Texture* frames[3] = {tex(0xFFFF0000u), tex(0xFF00FF00u), tex(0xFF0000FFu)};
    std::vector<SpriteFrame*> list;
    for (Texture* t : frames) list.push_back(SpriteFrame::createWithTexture(t, Rect(0, 0, 2, 2)));
    Animation* animation = Animation::createWithSpriteFrames(list, 0.1f);
    // Without this the sprite would keep the last frame of the animation when it ends.
    animation->setRestoreOriginalFrame(true);
    Sprite* sprite = Sprite::createWithTexture(original);
    scene->addChild(sprite);
    sprite->runAction(Animate::create(animation));
    // A frame lasts 6 steps, so the changes are due at 6 and 12. The checks at 3, 7 and 13 stay
    // off those borders, where float rounding could decide either way.
    h.step(3);
    EXPECT_EQ(sprite->getTexture(), frames[0]);
    h.step(4);  // 7 frames: past 0.1 s
    EXPECT_EQ(sprite->getTexture(), frames[1]);
    h.step(6);  // 13 frames: past 0.2 s
    EXPECT_EQ(sprite->getTexture(), frames[2]);
    h.step(5);  // 18 frames: 0.3 s, the end
    EXPECT_EQ(sprite->getTexture(), original);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}
