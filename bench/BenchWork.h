// What a benchmark says it does, beside what was really done while it ran, as counters per
// iteration: `stated_<work>` is the benchmark's own claim (500 stamps, one whole frame), and
// `<work>` what the engine reports back (the renderer's quads and pixels, the frames the
// director drew). bench/work_check.py fails a run where a stated work is missing, zero or far
// below the claim, so a benchmark that quietly stopped drawing cannot flatter.
//   stamps_drawn       quads the renderer composited (a brush stamp, a picture of a scene)
//   pixels_composited  pixels those quads touched
//   frames_drawn       frames the director drew (and reported changed)
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

namespace benchwork {

// The claim: `perIteration` units of `work` each iteration.
inline void state(benchmark::State& s, const std::string& work, double perIteration) {
    s.counters["stated_" + work] = perIteration;
}

// Measured work: `total` units over the whole run, reported per iteration.
inline void done(benchmark::State& s, const std::string& work, double total) {
    s.counters[work] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}

// The pixels a stamp of `s` covers as drawn: the box of its picture's coloured (not clear)
// pixels at the sprite's scale; clear margins are not composited.
inline double colouredArea(const eng::Sprite* s) {
    const eng::Texture* t = s ? s->getTexture() : nullptr;
    if (!t) return 0;
    int x0 = t->getPixelsWide(), y0 = t->getPixelsHigh(), x1 = -1, y1 = -1;
    for (int y = 0; y < t->getPixelsHigh(); ++y)
        for (int x = 0; x < t->getPixelsWide(); ++x)
            if (t->pixelAt(x, y) >> 24) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < x0) return 0;
    return double(x1 - x0 + 1) * double(y1 - y0 + 1) * double(s->getScaleX()) * double(s->getScaleY());
}

// What the renderer composited from construction to report().
class Drawn {
public:
    Drawn() : m_start(eng::drawCounts()) {}
    void report(benchmark::State& s) const {
        const eng::DrawCounts now = eng::drawCounts();
        done(s, "stamps_drawn", double(now.quads - m_start.quads));
        done(s, "pixels_composited", double(now.pixels - m_start.pixels));
    }

private:
    eng::DrawCounts m_start;
};

}  // namespace benchwork
