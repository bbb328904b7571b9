#include "host/desktop/Runner.h"

#include <algorithm>
#include <cstdio>

#include "app/demoClass.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/Host.h"
#include "host/desktop/Hooks.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSlack = 1e-9;  // a replay time "reaches" a frame's time within this
constexpr double kDefaultSeconds = 10.0;

// Runs from the director's queue, not directly from the replay loop. Names were already checked by
// isReplayHostCallback; a new callback must be added in both places.
void callHost(const ReplayEvent& e) {
    if (e.name == "saveShareCallback") hostCallback_saveShareCallback();
    else if (e.name == "ScaleMyView") hostCallback_ScaleMyView(e.arg);
    else if (e.name == "isAdColonyAdAvailable") hostCallback_isAdColonyAdAvailable();
    else if (e.name == "AdColonyVideoShown") hostCallback_AdColonyVideoShown();
}

void deliver(const ReplayEvent& e) {
    eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 p(float(e.x), float(e.y));
    switch (e.kind) {
    case ReplayEvent::Kind::Down: d.queueTouchGL(eng::Touch::Phase::Began, 0, p); break;
    case ReplayEvent::Kind::Move: d.queueTouchGL(eng::Touch::Phase::Moved, 0, p); break;
    case ReplayEvent::Kind::Up: d.queueTouchGL(eng::Touch::Phase::Ended, 0, p); break;
    case ReplayEvent::Kind::Back: d.queueBackKey(); break;
    case ReplayEvent::Kind::Accel: {
        eng::Acceleration a;
        a.x = e.x;
        a.y = e.y;
        a.z = e.z;
        a.timestamp = e.time;
        d.queueAcceleration(a);
        break;
    }
    case ReplayEvent::Kind::Host: d.queueCall([e] { callHost(e); }); break;
    case ReplayEvent::Kind::Background:
        d.queueCall([] {
            if (eng::Application* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
        });
        break;
    case ReplayEvent::Kind::Foreground:
        d.queueCall([] {
            if (eng::Application* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
        });
        break;
    case ReplayEvent::Kind::End: break;
    }
}

}  // namespace

double FrameClock::unit() { return double(m_random() >> 11) * 0x1.0p-53; }

double FrameClock::next() {
    if (!m_jitter) return kFrame;
    if (unit() < 0.025) return kJitterStall;
    return kJitterShortest + (kJitterLongest - kJitterShortest) * unit();
}

int runHeadless(const Options& options, const std::vector<ReplayEvent>& replay) {
    bool autoplaying = false;
    if (!options.autoplay.empty()) {
        if (!startAutoplay(options.autoplay)) {
            // The autoplay has said which levels it knows.
            return 2;
        }
        autoplaying = true;
    }

    // How long to run: --seconds wins; else the replay's end (or its last event); else the
    // autoplay until it is done; else a short look at the first scene.
    double limit = options.seconds;
    if (limit < 0) {
        if (!replay.empty()) limit = replay.back().time;
        else if (autoplaying) limit = kRunTimeCap;
        else limit = kDefaultSeconds;
    }
    for (const ReplayEvent& e : replay)
        if (e.kind == ReplayEvent::Kind::End) {
            limit = std::min(limit, e.time);
            break;
        }

    std::vector<Screenshot> shots = options.screenshots;
    std::stable_sort(shots.begin(), shots.end(),
                     [](const Screenshot& a, const Screenshot& b) { return a.time < b.time; });
    size_t nextShot = 0;
    size_t nextEvent = 0;
    int exitCode = 0;

    FrameClock clock(options.jitterClock, options.seed);
    double jitterTime = 0;
    for (unsigned long long frame = 1;; ++frame) {
        // Virtual frames count exactly; jittered ones add up what the director is given.
        const float dt = float(clock.next());
        jitterTime += double(dt);
        const double t = options.jitterClock ? jitterTime : double(frame) * kFrame;
        if (t > limit + kFrame / 2) break;
        while (nextEvent < replay.size() && replay[nextEvent].time <= t + kSlack) deliver(replay[nextEvent++]);
        if (autoplaying) {
            AutoplayState state = autoplayTick();
            if (state != AutoplayState::Playing) {
                autoplaying = false;
                if (state == AutoplayState::Failed) exitCode = 1;
                if (options.seconds < 0) break;
            }
        }
        const bool shoot = nextShot < shots.size() && shots[nextShot].time <= t + kSlack;
        eng::runHostFrame(options.jitterClock ? dt : static_cast<float>(kFrame), shoot);
        while (nextShot < shots.size() && shots[nextShot].time <= t + kSlack) {
            if (!writeScreenshot(shots[nextShot].path)) exitCode = exitCode ? exitCode : 1;
            ++nextShot;
        }
        if (quitRequested()) break;
    }
    // Time ran out (--seconds, or the cap) with levels still to play: say where, and do not pass
    // for a finished run.
    if (autoplaying) {
        std::fprintf(stderr, "glimmerdale: the run ended at %g s before the autoplay was done; it stopped in %s\n",
                     limit, autoplayWhere().c_str());
        if (exitCode == 0) exitCode = kAutoplayUnfinished;
    }
    for (; nextShot < shots.size(); ++nextShot)
        std::fprintf(stderr, "glimmerdale: the run ended before the screenshot at %g s (%s)\n", shots[nextShot].time,
                     shots[nextShot].path.c_str());
    return exitCode;
}
