// The autoplay's finger as a window sees it: a window's events are whole pixels, so a finger held
// still must tremble by at least a pixel of the frame, or the window sends no move and a tool
// that shows on the first move never comes to the finger.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "support/Harness.h"

using eng::Vec2;

TEST(AutoplayFinger, AFingerHeldStillMovesByWholePixelsAtAnyFrameSize) {
    struct Frame {
        float w, h;
    };
    for (Frame frame : {Frame{768, 1024}, Frame{1600, 1200}, Frame{2048, 1536}, Frame{540, 720}}) {
        for (int start = 0; start < 10; ++start) {
            gdtest::Harness h;
            eng::Director& director = eng::Director::getInstance();
            director.setResolutionPolicy(eng::ResolutionPolicy::ShowAll);
            director.setFrameSize(frame.w, frame.h);
            h.run(eng::Scene::create());
            std::vector<Vec2> pixels;
            autoplay::setTouchSink([&](eng::Touch::Phase phase, Vec2 at) {
                if (phase != eng::Touch::Phase::Moved) return;
                const Vec2 view = director.convertToUI(at);
                pixels.emplace_back(std::round(view.x), std::round(view.y));
            });
            autoplay::Plan plan;
            const Vec2 at(400 + 0.1f * float(start), 500);
            plan.drag([at]() -> std::optional<Vec2> { return at; }, [](Vec2 finger) { return finger; }, nullptr, 12,
                      12);
            while (plan.tick()) h.step();
            autoplay::setTouchSink(nullptr);
            ASSERT_GE(pixels.size(), 10u);
            for (size_t k = 1; k < pixels.size(); ++k)
                EXPECT_NE(pixels[k].x, pixels[k - 1].x)
                    << frame.w << "x" << frame.h << ", from x " << at.x << ": move " << k << " stays on its pixel";
        }
    }
}
