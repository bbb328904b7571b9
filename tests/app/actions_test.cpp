// Timeline steps, stock movements and node factories, on a running scene stepped at 60 fps.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "AppFixture.h"
#include "app/EntryEffects.h"
#include "app/Globals.h"
#include "app/TimelineActions.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/fx/Skeleton.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"

using eng::Vec2;
using nlohmann::json;

namespace {

class ActionsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        My_ScreenSize = eng::Size(768, 1024);
        m_scene = runPlainScene();
        m_layer = eng::Layer::create();
        m_scene->addChild(m_layer);
        m_node = eng::Sprite::create();
        m_node->setPosition(100, 200);
        m_layer->addChild(m_node);
        step(1);
        eng::trace::clearMemory();
    }
    // A small picture of width x height pixels in the writable folder; returns its full path.
    std::string writePicture(const std::string& name, int width, int height) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xFF336699u);
        EXPECT_TRUE(eng::FileUtils::instance().writeToWritableFolder(
            name, eng::image::encodePNG(width, height, pixels.data())));
        return eng::FileUtils::instance().writablePathFor(name);
    }
    eng::Scene* m_scene = nullptr;
    eng::Layer* m_layer = nullptr;
    eng::Sprite* m_node = nullptr;
};

// Moves add up float fractions frame by frame, so end points are compared with a tolerance. Tests
// where nothing may have touched the node use exact equality instead.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST_F(ActionsTest, EntryActionKinds) {
    struct Case {
        int kind;
        Vec2 atStart;   // right after the call
        Vec2 midDelay;  // 0.3 s in, still waiting
        Vec2 atEnd;     // 1.0 s in
    } cases[] = {
        {EnterFromTop, {100, 1224}, {100, 1224}, {100, 200}},  {EnterFromBottom, {100, -824}, {100, -824}, {100, 200}},
        {EnterFromLeft, {-668, 200}, {-668, 200}, {100, 200}}, {EnterFromRight, {868, 200}, {868, 200}, {100, 200}},
        {ExitToTop, {100, 200}, {100, 200}, {100, 1224}},      {ExitToBottom, {100, 200}, {100, 200}, {100, -824}},
        {ExitToLeft, {100, 200}, {100, 200}, {-668, 200}},     {ExitToRight, {100, 200}, {100, 200}, {868, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_node->stopAllActions();
        m_node->setPosition(100, 200);
        EntryEffects::EntryAction(m_node, 0.2f, 0.5f, c.kind);
        expectNear(m_node->getPosition(), c.atStart);
        stepSeconds(0.3f);
        expectNear(m_node->getPosition(), c.midDelay);
        stepSeconds(0.7f);  // 0.5 s delay + 0.2 s move are over
        expectNear(m_node->getPosition(), c.atEnd);
    }
}

TEST_F(ActionsTest, PressPopAndJellyReturnToTheDesignScale) {
    struct Case {
        int kind;
        float peakX, peakY;  // furthest scale reached
        bool shrinks;
    } cases[] = {
        {PressIn, 0.8f, 0.8f, true},
        {PopOut, 1.1f, 1.1f, false},
        {Jelly, 1.2f, 1.2f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_node->setScale(1);
        EntryEffects::EntryAction(m_node, 0.1f, c.kind);
        // The peak starts at the resting scale and only moves in the direction the case expects.
        // An effect that went the wrong way would leave it at 1 and fail the check below.
        float peakX = 1, peakY = 1;
        for (int i = 0; i < 60; ++i) {
            step(1);
            const float sx = m_node->getScaleX(), sy = m_node->getScaleY();
            if (c.shrinks ? sx < peakX : sx > peakX) peakX = sx;
            if (c.shrinks ? sy < peakY : sy > peakY) peakY = sy;
        }
        // The scale is sampled once a frame, so the exact extreme can fall between two samples;
        // 0.02 allows for that. The resting scale afterwards has no such excuse and must be 1.
        EXPECT_NEAR(peakX, c.peakX, 0.02f);
        EXPECT_NEAR(peakY, c.peakY, 0.02f);
        EXPECT_FLOAT_EQ(m_node->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(m_node->getScaleY(), 1.0f);
        EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, PressInWaitsForItsDelay) {
    EntryEffects::EntryAction(m_node, 0.2f, 0.5f, PressIn);
    // 27 frames end inside the 0.5 s delay. 15 more make 42, which is 0.7 s: the delay plus the
    // 0.2 s press, the moment when the scale is smallest and has not yet come back.
    stepSeconds(0.45f);
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 1.0f);
    stepSeconds(0.25f);
    EXPECT_NEAR(m_node->getScaleX(), 0.8f, 0.02f);
}

TEST_F(ActionsTest, ShakeStopsOtherActionsAndSettlesWhereItStarted) {
    // A move far longer than the test: if the shake left it running, the node would drift towards
    // (700, 700) and the action count at the end would not be zero.
    m_node->runAction(eng::MoveTo::create(5.0f, Vec2(700, 700)));
    step(1);
    // Read after the step, so it is the place the shake begins from even if the long move has
    // already advanced.
    const Vec2 start = m_node->getPosition();
    EntryEffects::EntryAction(m_node, Shake);
    float furthest = 0;
    // 40 frames are about 0.67 s, enough for the shake to finish.
    for (int i = 0; i < 40; ++i) {  // the sixteen moves take 0.48 s
        step(1);
        const Vec2 off = m_node->getPosition() - start;
        furthest = std::max({furthest, std::fabs(off.x), std::fabs(off.y)});
    }
    EXPECT_GT(furthest, 1.0f);   // it did shake
    EXPECT_LE(furthest, 5.01f);  // within the offsets' reach
    expectNear(m_node->getPosition(), start);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);  // the long move is gone
}

TEST_F(ActionsTest, ShakeTwiceStartsFromWhereTheFirstLeftTheNode) {
    EntryEffects::EntryAction(m_node, Shake);
    step(2);
    const Vec2 mid = m_node->getPosition();
    // Without this guard the test could pass emptily: if the first shake had not displaced the
    // node yet, both possible resting places would be the same.
    ASSERT_NE(mid, Vec2(100, 200));
    EntryEffects::EntryAction(m_node, Shake);
    // The offsets of a complete shake cancel out, but the first one was cut off after two frames.
    // The second therefore settles at the displaced place, not at (100, 200).
    stepSeconds(1.0f);
    expectNear(m_node->getPosition(), mid);
    EXPECT_NE(m_node->getPosition(), Vec2(100, 200));
}

TEST_F(ActionsTest, UnknownKindsDoNothing) {
    for (int kind : {12, 13, 100, -1}) {
        EntryEffects::EntryAction(m_node, 0.5f, 0.1f, kind);
        stepSeconds(0.5f);
        EXPECT_EQ(m_node->getPosition(), Vec2(100, 200));
        EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    }
    EntryEffects::EntryAction(nullptr, Shake);  // no node: nothing, no crash
}

TEST_F(ActionsTest, SoundActionOfZeroSecondsStartsAndStopsInOneFrame) {
    // The trailing delay keeps the sequence alive after the sound step, so the stop event comes
    // from the step finishing and not from the whole sequence ending.
    m_node->runAction(eng::Sequence::create(SoundAction::create("Tap Button.mp3", 0), eng::DelayTime::create(1)));
    step(1);
    const auto started = events("effect");
    const auto stopped = events("stop_effect");
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(started[0]["file"], "Tap Button.mp3");
    EXPECT_EQ(started[0]["id"], stopped[0]["id"]);
    // Equal trace times show that start and stop fell in the same frame.
    EXPECT_EQ(started[0]["t"], stopped[0]["t"]);
}

TEST_F(ActionsTest, SoundActionStopsItsOwnEffectWhenItsTimeIsUp) {
    // A second, looping effect is playing, so stopping the wrong id or stopping everything would
    // show.
    const uint32_t other = eng::AudioEngine::getInstance().playEffect("Other button.mp3", true);
    SoundAction* sound = SoundAction::create("Tap Button.mp3", 1.0f);
    m_node->runAction(eng::Sequence::create(sound, eng::DelayTime::create(2)));
    // The effect id exists only once the action has started, so a frame must pass before it is
    // read.
    step(1);
    EXPECT_NE(sound->getID(), 0u);
    EXPECT_EQ(sound->getFileName(), "Tap Button.mp3");
    // 1 + 54 frames are about 0.92 s, just short of the sound's second; 12 more bring it to about
    // 1.12 s.
    stepSeconds(0.9f);
    EXPECT_TRUE(events("stop_effect").empty());
    stepSeconds(0.2f);
    const auto stopped = events("stop_effect");
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0]["id"], sound->getID());
    EXPECT_NE(stopped[0]["id"], other);
}

TEST_F(ActionsTest, SoundActionStoppedEarlyStopsItsEffect) {
    m_node->runAction(SoundAction::create("Tap Button.mp3", 3.0f));
    step(5);
    m_node->stopAllActions();
    EXPECT_EQ(events("stop_effect").size(), 1u);
}

TEST_F(ActionsTest, ImageChangeShowsThePictureAfterItsDurationAndTheSequenceGoesOn) {
    const std::string before = writePicture("before.png", 4, 4);
    const std::string after = writePicture("after.png", 6, 10);
    m_node->setTexture(before);
    float nextStepAt = -1;
    m_node->runAction(eng::Sequence::create(
        ImageChange::create(after, 1.0f),
        eng::CallFunc::create([&] { nextStepAt = static_cast<float>(eng::Director::getInstance().getTotalTime()); })));
    const double t0 = eng::Director::getInstance().getTotalTime();
    stepSeconds(0.95f);
    EXPECT_EQ(m_node->getContentSize(), eng::Size(4, 4));
    stepSeconds(0.1f);
    EXPECT_EQ(m_node->getContentSize(), eng::Size(6, 10));
    EXPECT_NEAR(nextStepAt - t0, 1.0f, 1.5f / 60);
}

TEST_F(ActionsTest, ImageChangeStoppedEarlyStillChangesThePicture) {
    writePicture("before.png", 4, 4);
    const std::string after = writePicture("after.png", 6, 10);
    m_node->setTexture(m_dir + "before.png");
    ImageChange* change = ImageChange::create(after, 0.5f);
    m_node->runAction(change);
    step(3);
    // Three frames are 0.05 s of the 0.5 s duration. The wait that follows outlasts the full
    // duration, so the check covers the final picture and not the moment at which it changes.
    m_node->stopAction(change);
    stepSeconds(0.6f);
    EXPECT_EQ(m_node->getContentSize(), eng::Size(6, 10));
}

TEST_F(ActionsTest, ZorderChangeReordersWithoutTakingTime) {
    eng::Sprite* other = eng::Sprite::create();
    m_layer->addChild(other, 5);
    bool ranAfter = false;
    // The node starts at order 0, behind its sibling at 5, and 9 must bring it to the end of the
    // child list. The callback running in the same single step shows that the change used no time.
    m_node->runAction(eng::Sequence::create(ZorderChange::create(9), eng::CallFunc::create([&] { ranAfter = true; })));
    step(1);
    EXPECT_EQ(m_node->getLocalZOrder(), 9);
    EXPECT_EQ(m_layer->getChildren().back(), m_node);
    EXPECT_TRUE(ranAfter);
}

TEST_F(ActionsTest, AddAnimationQueuesOnItsTrackAfterWhatPlays) {
    writeSkeleton("Fish");
    eng::SkeletonAnimation* fish = eng::SkeletonAnimation::createWithFile(m_dir + "Fish.json", m_dir + "Fish.atlas");
    ASSERT_TRUE(fish->hasData());
    m_layer->addChild(fish);
    fish->setAnimation(1, "swim", false);
    std::string name = "swim";
    AddAnimation* action = AddAnimation::create(fish, name.c_str(), true, 1);
    name = "gone";  // the step keeps its own copy of the name
    // The clone is what runs, so skeleton, name, loop flag and track must all survive copying. The
    // node running the step is not the skeleton it acts on.
    m_node->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), action->clone()));
    // 6 frames are 0.1 s, inside the 0.2 s delay; 10 more make about 0.27 s, when the queue call
    // has happened but the first one-second swim still plays.
    step(6);
    EXPECT_EQ(fish->queuedCount(1), 0u);
    EXPECT_FALSE(logged("Track No:1"));
    step(10);
    EXPECT_TRUE(logged("Track No:1"));
    EXPECT_EQ(fish->queuedCount(1), 1u);
    EXPECT_EQ(fish->queuedCount(0), 0u);
    stepSeconds(3.0f);  // the queued entry loops: still swimming
    EXPECT_EQ(fish->getCurrentAnimation(1), "swim");
}

TEST_F(ActionsTest, FactoriesScaleUnderLayersAndInheritUnderOtherNodes) {
    // The factors are 384 / 768 = 0.5 and 768 / 1024 = 0.75. They differ, so swapped axes would be
    // noticed.
    My_ScreenSize = eng::Size(384, 768);  // POSX 0.5, POSY 0.75: the rule shows
    eng::Sprite* underLayer = createSprite(m_layer, "nothing-here.png", 10, 20);
    ASSERT_NE(underLayer, nullptr);
    EXPECT_EQ(underLayer->getParent(), m_layer);
    EXPECT_EQ(underLayer->getPosition(), Vec2(10, 20));
    EXPECT_FLOAT_EQ(underLayer->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(underLayer->getScaleY(), 0.75f);
    EXPECT_EQ(underLayer->getLocalZOrder(), 0);

    m_node->setScale(2);
    // The parent's scale already applies to its children, so the child's own scale stays 1;
    // applying the screen factors again would count them twice.
    eng::Sprite* underSprite = createSprite(m_node, "nothing-here.png", Vec2(1, 2), 4);
    ASSERT_NE(underSprite, nullptr);
    EXPECT_FLOAT_EQ(underSprite->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(underSprite->getScaleY(), 1.0f);
    EXPECT_EQ(underSprite->getLocalZOrder(), 4);

    eng::Sprite* withZ = createSprite(m_layer, "nothing-here.png", 3, 4, 7);
    EXPECT_EQ(withZ->getLocalZOrder(), 7);

    eng::ParticleSystem* particles = createparticle(m_layer, "nothing-here.plist", 5, 6, 3);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getParent(), m_layer);
    EXPECT_EQ(particles->getPosition(), Vec2(5, 6));
    EXPECT_EQ(particles->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(particles->getScaleY(), 0.75f);

    EXPECT_EQ(createSprite(nullptr, "nothing-here.png", 1, 1), nullptr);
    EXPECT_EQ(createparticle(nullptr, "nothing-here.plist", 1, 1, 0), nullptr);
}

TEST_F(ActionsTest, MoveToPositionEffectTakesAFullSecondAfterItsDelay) {
    MoveToPositionEffect(m_node, Vec2(400, 500), 0);
    // 30 frames are half of the move; 33 more make 1.05 s. In the delayed case 27 frames stay
    // inside the 0.5 s wait, and 66 more reach 1.55 s, past the 1.5 s total.
    stepSeconds(0.5f);
    EXPECT_NE(m_node->getPosition(), Vec2(400, 500));
    EXPECT_GT(m_node->getPositionX(), 100);
    stepSeconds(0.55f);
    expectNear(m_node->getPosition(), Vec2(400, 500));

    MoveToPositionEffect(m_node, Vec2(100, 100), 0.5f);
    stepSeconds(0.45f);
    EXPECT_EQ(m_node->getPosition(), Vec2(400, 500));
    stepSeconds(1.1f);
    expectNear(m_node->getPosition(), Vec2(100, 100));
}

TEST_F(ActionsTest, TapSoundPlaysTheButtonEffectOnce) {
    // No frame is stepped: the effect must be traced during the call itself, under the id it
    // returns.
    const unsigned int id = TapSound();
    const auto played = events("effect");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0]["file"], "Other button.mp3");
    EXPECT_EQ(played[0]["loop"], false);
    EXPECT_EQ(played[0]["id"], id);
}
