// Headless engine harness shared by every test program: a clean director, the trace captured in
// memory, the test asset folder and a fresh temporary writable folder, frames of exactly 1/60 s,
// and touches / Back key / accelerometer injected in design units.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/base/Geometry.h"
#include "engine/base/Touch.h"

namespace eng {
class Scene;
}

namespace gdtest {

inline constexpr float kFrame = 1.0f / 60.0f;

class Harness {
public:
    Harness();  // resets everything (see reset())
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Director torn down, texture cache emptied, frame and design size 768 x 1024, trace cleared and captured to
    // memory, log kept off stderr, random seed 0, notifications cleared, assets = GD_TEST_ASSETS,
    // writable folder = a new temporary folder (the settings store closed, so it opens afresh
    // there), the recording audio backend.
    void reset();

    // Runs `scene` (immediately: the scene is running when this returns).
    void run(eng::Scene* scene);
    // Steps n frames of exactly 1/60 s (no drawing unless `draw`).
    void step(int frames = 1, bool draw = false);
    // One frame of `seconds` (uneven frames, as a real window's).
    void stepBy(double seconds, bool draw = false);
    // Steps round(seconds * 60) frames.
    void stepSeconds(double seconds);
    double now() const;  // the director's virtual time

    // Input in design units (origin bottom-left), delivered at the next step.
    void touchDown(eng::Vec2 p, int id = 0);
    void touchMove(eng::Vec2 p, int id = 0);
    void touchUp(eng::Vec2 p, int id = 0);
    // Down, one frame, up, one frame.
    void tap(eng::Vec2 p, int id = 0);
    // Down at `from`, `moves` moves on the way (a frame each), up at `to`.
    void drag(eng::Vec2 from, eng::Vec2 to, int moves = 10, int id = 0);
    void back();
    void accelerate(double x, double y, double z);

    // The trace so far.
    const std::vector<std::string>& traceLines() const;
    std::vector<nlohmann::json> events(const std::string& kind) const;
    size_t count(const std::string& kind) const { return events(kind).size(); }
    // The last event of that kind, or null json.
    nlohmann::json last(const std::string& kind) const;
    void clearTrace();

    const std::string& writablePath() const { return m_writable; }
    std::string assetsPath() const;

private:
    void removeWritable();
    std::string m_writable;
};

// A test fixture owning a Harness.
class HarnessTest : public ::testing::Test {
protected:
    Harness h;
};

}  // namespace gdtest
