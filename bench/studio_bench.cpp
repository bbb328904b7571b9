// The painting studio's hot path: one move event of the two-colour pen over 500 pixels, which
// stamps the halo 501 times into the under canvas and the brush 501 times into the main canvas.
// Measure with --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include "bench/BenchWork.h"

#include "app/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "studio/Design_Portrait.h"

namespace {

void BM_TwoColourStroke500(benchmark::State& state) {
    eng::Director::reset();
    eng::setLogToStderr(false);
    resetGlobals();
    eng::AudioEngine::install(eng::AudioEngine::createRecordingBackend());
    eng::FileUtils::instance().setAssetPaths({GD_TEST_ASSETS});
    eng::Director& director = eng::Director::getInstance();
    director.setFrameSize(768, 1024);
    director.setDesignResolutionSize(768, 1024);

    eng::Scene* scene = eng::Scene::create();
    Design_Portrait* studio = Design_Portrait::create();
    if (!scene || !studio) {
        state.SkipWithError("studio could not be created");
        return;
    }
    scene->addChild(studio);
    director.runWithScene(scene);
    director.step(1.0f / 60, false);
    // The two-colour pen with colour 4, panels closed.
    studio->Main_Button_Method(studio->getPenButton(Design_Portrait::kTwoColourTag));
    studio->TwoColor_Color_Menu_Method(studio->getColourButton(Design_Portrait::kTwoColourColourBase + 4));

    // The studio draws only with a finger that came down in it: down at the stroke's start,
    // then the same 500-pixel move again and again.
    eng::Touch touch;
    touch.set(0, eng::Vec2(134, 512), eng::Vec2(134, 512), eng::Vec2(134, 512), eng::Vec2(134, 512));
    const eng::TouchSet touches{&touch};
    studio->onTouchesBegan(touches);
    touch.set(0, eng::Vec2(634, 512), eng::Vec2(134, 512), eng::Vec2(134, 512), eng::Vec2(634, 512));
    // 501 stamps of each picture, each covering at least the brush's coloured part (the halo is
    // larger, but its faint rim is skipped where it would change nothing).
    benchwork::state(state, "stamps_drawn", 501 * 2);
    benchwork::state(state, "pixels_composited", 501 * 2 * benchwork::colouredArea(studio->getBrush()));
    benchwork::Drawn drawn;
    for (auto _ : state) {
        studio->onTouchesMoved(touches);
        benchmark::ClobberMemory();
    }
    drawn.report(state);
    state.SetItemsProcessed(state.iterations() * 501 * 2);
    eng::Director::reset();
}
BENCHMARK(BM_TwoColourStroke500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
