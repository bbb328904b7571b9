// Timers: one-shots, repeats that keep their remainder, per-frame, re-scheduling, unscheduling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace eng;

// Drives the scheduler through nodes in a running scene on a clock that moves only when the test
// steps it. A test schedules callbacks on a node, advances the harness by a counted number of
// frames, then compares how often, when or in what order they fired. Sixty frames make one second,
// so an interval in seconds becomes a frame count. Times are taken as differences from a start
// read before scheduling, so the clock's origin does not matter.
class SchedulerTest : public gdtest::HarnessTest {
protected:
    void SetUp() override {
        scene = Scene::create();
        h.run(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // The callback ignores its dt and notes the clock itself, so a test sees the moment of firing.
    // It writes to the fixture's own list, which OneShotAtDelayZero empties between its two parts.
    Selector recorder(const char* key) {
        return Selector{[this](float) { times.push_back(h.now()); }, key};
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
    std::vector<double> times;
};

TEST_F(SchedulerTest, RepeatingTimerFiresOnItsOwnBeatWithTheRemainderKept) {
    const double start = h.now();
    node->schedule(recorder("beat"), 1.5f);
    // 1.5 s is 90 frames: firings fall on frames 90, 180 and 270, and a fourth would need frame
    // 360.
    h.step(280);  // 4.67 s
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0] - start, 1.5, 1e-9);
    EXPECT_NEAR(times[1] - start, 3.0, 1e-9);
    EXPECT_NEAR(times[2] - start, 4.5, 1e-9);
}

TEST_F(SchedulerTest, IntervalThatIsNotAWholeNumberOfFramesDoesNotDrift) {
    // 0.1 s is 6 frames and 0.7 s is 42; 0.125 s is seven and a half, so it fires after 8 frames,
    // then 7, then 8... Over 600 frames each count is exact.
    int a = 0, b = 0, c = 0;
    node->schedule(Selector{[&](float) { ++a; }, "a"}, 0.1f);
    node->schedule(Selector{[&](float) { ++b; }, "b"}, 0.125f);
    node->schedule(Selector{[&](float) { ++c; }, "c"}, 0.7f);
    // 600 frames are 10 s: 10 / 0.1 = 100, 10 / 0.125 = 80, and 10 / 0.7 = 14.3, so 14. A timer
    // that dropped its remainder would fire "b" once in 8 frames, 75 times.
    h.step(600);
    EXPECT_EQ(a, 100);
    EXPECT_EQ(b, 80);
    EXPECT_EQ(c, 14);
}

TEST_F(SchedulerTest, OneShotAtDelayZeroFiresOnTheNextFrameAndOnlyOnce) {
    node->scheduleOnce(recorder("soon"), 0);
    EXPECT_TRUE(times.empty());
    const double start = h.now();
    h.step();
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0] - start, 1.0 / 60, 1e-9);
    h.step(10);
    EXPECT_EQ(times.size(), 1u);
    EXPECT_FALSE(node->isScheduled("soon"));

    // Scheduled from inside a frame (here: a timer), it still waits for the next frame.
    times.clear();
    int inner = 0;
    node->scheduleOnce(Selector{[&](float) {
                                    node->scheduleOnce(Selector{[&](float) { ++inner; }, "inner"}, 0);
                                },
                                "outer"},
                       0);
    h.step();
    EXPECT_EQ(inner, 0);
    h.step();
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, RepeatCountAndFirstDelay) {
    const double start = h.now();
    // The count is of repeats after the first firing, so 2 gives three in all.
    node->schedule(recorder("r"), 0.5f, 2, 1.0f);  // at 1.0, then twice more every 0.5
    // 5 s leaves room for six more firings, at 2.5 to 5.0, so the exact count shows that the timer
    // stopped.
    h.step(300);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0] - start, 1.0, 1e-9);
    EXPECT_NEAR(times[1] - start, 1.5, 1e-9);
    EXPECT_NEAR(times[2] - start, 2.0, 1e-9);
}

TEST_F(SchedulerTest, PerFrameTimerGetsEachFramesDt) {
    std::vector<float> dts;
    node->schedule(Selector{[&](float dt) { dts.push_back(dt); }, "frame"});
    h.step(5);
    ASSERT_EQ(dts.size(), 5u);
    for (float dt : dts) EXPECT_FLOAT_EQ(dt, 1.0f / 60);
}

TEST_F(SchedulerTest, ReschedulingKeepsOneSchedule) {
    const double start = h.now();
    node->schedule(recorder("k"), 1.0f);
    node->schedule(recorder("k"), 1.0f);
    node->schedule(recorder("k"), 0.5f);  // updates the one schedule's interval
    EXPECT_EQ(Director::getInstance().getScheduler().timerCount(), 1u);
    // Three separate timers would fire four times in this second: once for each 1.0 and twice for
    // the 0.5.
    h.step(60);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0] - start, 0.5, 1e-9);
    EXPECT_NEAR(times[1] - start, 1.0, 1e-9);
}

TEST_F(SchedulerTest, OneShotReschedulingItselfFromItsCallbackStartsAgain) {
    int fired = 0;
    // The function has a name so that it can hand a copy of itself to the next one-shot under the
    // same key. Ending the old one-shot must not take the new one with it.
    std::function<void(float)> again = [&](float) {
        if (++fired < 3) node->scheduleOnce(Selector{again, "again"}, 0.5f);
    };
    node->scheduleOnce(Selector{again, "again"}, 0.5f);
    h.step(200);
    EXPECT_EQ(fired, 3);
}

TEST_F(SchedulerTest, UnscheduleOneOrAllEvenFromInsideACallback) {
    int a = 0, b = 0;
    node->schedule(Selector{[&](float) { ++a; }, "a"}, 0.1f);
    node->schedule(Selector{[&](float) {
                                if (++b == 2) node->unschedule("b");
                            },
                            "b"},
                   0.1f);
    h.step(60);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 2);
    node->unscheduleAllSelectors();
    h.step(60);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(Director::getInstance().getScheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, TimersFireInTheOrderTheyWereScheduled) {
    std::vector<int> order;
    Node* other = Node::create();
    scene->addChild(other);
    other->schedule(Selector{[&](float) { order.push_back(1); }, "x"}, 0.5f);
    node->schedule(Selector{[&](float) { order.push_back(2); }, "x"}, 0.5f);
    other->schedule(Selector{[&](float) { order.push_back(3); }, "y"}, 0.5f);
    // All three fall due on frame 30. Grouping by node would give 1, 3, 2.
    h.step(30);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(SchedulerTest, DirectorPauseStopsTimersButNotTheClock) {
    int fired = 0;
    node->schedule(Selector{[&](float) { ++fired; }, "p"}, 0.5f);
    Director::getInstance().pause();
    const double before = h.now();
    h.step(60);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(h.now() - before, 1.0, 1e-9);
    Director::getInstance().resume();
    // The paused second does not count towards the interval: 1.5 s of counted time would give
    // three firings.
    h.step(30);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, NodeRemovingItselfFromItsOwnTimerIsSafeAndSilencesTheRest) {
    Node* doomed = Node::create();
    scene->addChild(doomed);
    int other = 0, own = 0;
    doomed->schedule(Selector{[&, doomed](float) {
                                  ++own;
                                  doomed->removeFromParentAndCleanup(true);  // the last reference goes here
                              },
                              "self"},
                     0.1f);
    doomed->schedule(Selector{[&](float) { ++other; }, "later"}, 0.1f);
    h.step(30);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(other, 0);  // same frame, but its node is gone
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(Director::getInstance().getScheduler().timerCount(), 0u);
}
