// The engine core's per-frame cost: the scheduler and action manager with many running
// actions and timers, and one whole headless frame (input, timers, actions, no drawing).
#include <benchmark/benchmark.h>

#include "bench/BenchWork.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// A fixed step, so the simulated time per iteration does not depend on how fast the machine runs.
constexpr float kFrame = 1.0f / 60.0f;

// 200 nodes, each with 10 endless actions (2,000) and one repeating timer (200).
static void BM_SchedulerAndActionsStep(benchmark::State& state) {
    Director::reset();
    setLogToStderr(false);
    Director& d = Director::getInstance();
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    long fired = 0, timerFires = 0;
    double timerRate = 0;  // fires per frame the timers are set up for
    for (int i = 0; i < 200; ++i) {
        Node* n = Node::create();
        n->setContentSize(Size(10, 10));
        scene->addChild(n);
        for (int k = 0; k < 10; ++k) {
            float period = 0.5f + 0.1f * float(k);
            ActionInterval* loop = nullptr;
            switch (k % 5) {
            case 0:
                loop = Sequence::create(MoveBy::create(period, Vec2(5, 0)), MoveBy::create(period, Vec2(-5, 0)));
                break;
            case 1: loop = RotateBy::create(period, 30); break;
            case 2: loop = Sequence::create(FadeTo::create(period, 100), FadeTo::create(period, 255)); break;
            case 3: loop = EaseBackOut::create(ScaleTo::create(period, 1.1f)); break;
            default: loop = Sequence::create(DelayTime::create(period), CallFunc::create([&fired] { ++fired; })); break;
            }
            n->runAction(RepeatForever::create(loop));
        }
        const float period = 0.25f + 0.01f * float(i % 10);
        n->schedule(Selector{[&timerFires](float) { ++timerFires; }, "beat"}, period);
        timerRate += double(kFrame) / double(period);
    }
    Scheduler& scheduler = d.getScheduler();
    benchwork::state(state, "timers_fired", timerRate);
    for (auto _ : state) scheduler.update(kFrame);
    benchmark::DoNotOptimize(fired);
    benchwork::done(state, "timers_fired", double(timerFires));
    state.counters["actions"] = double(d.getActionManager().totalActions());
    state.counters["timers"] = double(scheduler.timerCount());
    Director::reset();
}
BENCHMARK(BM_SchedulerAndActionsStep)->Unit(benchmark::kMicrosecond);

class TouchLayer : public Layer {
public:
    static TouchLayer* create() {
        auto* l = new TouchLayer();
        l->init();
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    void onTouchesMoved(const TouchSet& t) override {
        sum += t[0]->getLocation().x;
        ++moves;
    }
    float sum = 0;
    long moves = 0;
};

// A scene of 300 nodes: layers, a menu, sprites-like nodes with some actions and timers; one
// touch move dispatched every frame.
static void BM_HeadlessFrame300Nodes(benchmark::State& state) {
    Director::reset();
    setLogToStderr(false);
    Director& d = Director::getInstance();
    Scene* scene = Scene::create();
    int nodes = 1;
    TouchLayer* layers[4];
    for (int l = 0; l < 4; ++l) {
        layers[l] = TouchLayer::create();
        scene->addChild(layers[l], l);
        ++nodes;
    }
    Menu* menu = Menu::create();
    menu->setPosition(Vec2(0, 0));
    layers[3]->addChild(menu);
    ++nodes;
    for (int i = 0; i < 10; ++i) {
        MenuItem* item = MenuItem::create([](Ref*) {});
        item->setContentSize(Size(60, 60));
        item->setPosition(Vec2(40 + 70 * float(i), 40));
        menu->addChild(item);
        ++nodes;
    }
    for (int i = 0; nodes < 300; ++i, ++nodes) {
        Node* n = Node::create();
        n->setContentSize(Size(20, 20));
        n->setPosition(Vec2(float(i % 30) * 25, float(i / 30) * 60 + 200));
        layers[i % 3]->addChild(n, i % 5);
        if (i % 4 == 0) n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        if (i % 10 == 0) n->schedule(Selector{[n](float) { n->setVisible(!n->isVisible()); }, "blink"}, 0.5f);
    }
    d.runWithScene(scene);
    d.queueTouchGL(Touch::Phase::Began, 0, Vec2(400, 600));
    d.step(kFrame, false);
    float x = 400;
    const long movesBefore = layers[0]->moves;
    const unsigned long long framesBefore = d.getTotalFrames();
    benchwork::state(state, "frames_stepped", 1);
    benchwork::state(state, "touches_dispatched", 1);
    for (auto _ : state) {
        x = x > 700 ? 100 : x + 1;
        d.queueTouchGL(Touch::Phase::Moved, 0, Vec2(x, 600));
        d.step(kFrame, false);
    }
    benchmark::DoNotOptimize(layers[0]->sum);
    benchwork::done(state, "frames_stepped", double(d.getTotalFrames() - framesBefore));
    benchwork::done(state, "touches_dispatched", double(layers[0]->moves - movesBefore));
    state.counters["nodes"] = nodes;
    Director::reset();
}
BENCHMARK(BM_HeadlessFrame300Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
