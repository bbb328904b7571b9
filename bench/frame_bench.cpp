// Drawing costs that are not a whole scene (scene_bench times the real scenes against their
// pixman floor). Keep the benchmark names: figures compare over time.
//   BM_FullFrameCopy    memcpy of one 768 x 1024 x 4 frame (the memory floor of any frame)
//   BM_BrushStroke500   500 stamps of a 48 px brush into a 768 x 1024 canvas (/0 paint, /1 erase)
#include <benchmark/benchmark.h>

#include "bench/BenchWork.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

constexpr int kW = 768, kH = 1024;

// A round, shaded picture with soft edges (premultiplied), like the game's props.
RefPtr<Texture> blob(int w, int h, uint32_t rgb) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            double a = std::clamp((1.0 - std::sqrt(dx * dx + dy * dy)) * 8.0, 0.0, 1.0);
            unsigned A = unsigned(a * 255), r = ((rgb >> 16) & 0xFF) * A / 255, g = ((rgb >> 8) & 0xFF) * A / 255,
                     b = (rgb & 0xFF) * A / 255;
            px[size_t(y) * size_t(w) + size_t(x)] = (A << 24) | (r << 16) | (g << 8) | b;
        }
    return RefPtr<Texture>(Texture::createWithPixels(w, h, std::move(px)));
}

void BM_FullFrameCopy(benchmark::State& state) {
    std::vector<uint32_t> a(size_t(kW) * kH, 0x12345678u), b(size_t(kW) * kH);
    benchwork::state(state, "pixels_copied", double(a.size()));
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    // Copied, as far as the last copy shows.
    benchwork::done(state, "pixels_copied", a == b ? double(a.size()) * double(state.iterations()) : 0);
}
BENCHMARK(BM_FullFrameCopy);

void BM_BrushStroke500(benchmark::State& state) {
    const bool erase = state.range(0) == 1;
    RefPtr<RenderTexture> canvas(RenderTexture::create(kW, kH));
    canvas->clear(0.2f, 0.4f, 0.6f, 1.0f);
    RefPtr<Texture> brushPicture = blob(48, 48, 0xFFFFFF);
    RefPtr<Sprite> brush(Sprite::createWithTexture(brushPicture.get()));
    if (erase) brush->setBlendFunc(BlendFunc::ERASE);
    else brush->setColor(Color3B{220, 60, 90});
    benchwork::state(state, "stamps_drawn", 500);
    benchwork::state(state, "pixels_composited", 500 * benchwork::colouredArea(brush.get()));
    benchwork::Drawn drawn;
    for (auto _ : state) {
        canvas->begin();
        for (int i = 0; i < 500; ++i) {
            float t = float(i) / 500.0f;
            brush->setPosition(100 + 560 * t, 200 + 600 * t + 80 * std::sin(t * 12));
            brush->visit();
        }
        canvas->end();
        benchmark::DoNotOptimize(canvas->getTexture()->data());
    }
    drawn.report(state);
    AutoreleasePool::instance().drain();
}
BENCHMARK(BM_BrushStroke500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
