// Damage tracking on the real game: levels played by the autoplay from the splash (title,
// level screen, story card, round fades, the treatment, the painting studio), every frame drawn
// by redrawing only what changed and compared with a full redraw of the same frame.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/SkeletonCache.h"
#include "app/demoClass.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/FramePainter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "autoplay/AutoplayRun.h"
#include "support/Harness.h"

using namespace eng;

namespace {

struct PlayCase {
    std::string level;
    int frameW, frameH;
    double from, to;  // the seconds of the run to check (played undrawn up to `from`)
    int threads = 0;  // drawing threads (0: as many as the machine gives, up to four)
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.level << " at " << c.frameW << "x" << c.frameH << " from " << c.from << " s";
    if (c.threads) *os << " on " << c.threads << " thread(s)";
}

class FrameDamageTest : public ::testing::TestWithParam<PlayCase> {
protected:
    void SetUp() override {
        resetGlobals();
        clearSkeletonCacheForTests();
        setHostBridge(nullptr);
    }
    void TearDown() override {
        Director::reset();
        FramePainter::setThreads(m_threads);
    }

    // Launches the game on a frame of w x h pixels, letterboxed as on the desktop.
    void launch(int w, int hgt) {
        Director& d = Director::getInstance();
        d.setResolutionPolicy(ResolutionPolicy::ShowAll);
        if (!gameApplication()) {
            gameOnRendererInit(w, hgt);
        } else {
            d.setFrameSize(float(w), float(hgt));
            gameApplication()->applicationDidFinishLaunching();
        }
    }

    gdtest::Harness h;
    int m_threads = FramePainter::threads();
};

// A full redraw of the running scene, into a target of its own.
class FullRedraw {
public:
    const std::vector<uint32_t>& draw() {
        Director& d = Director::getInstance();
        const Viewport v = d.getViewport();
        const size_t n = size_t(v.frameWidth()) * size_t(v.frameHeight());
        if (!m_target || m_target->getPixelsWide() != v.frameWidth() || m_target->getPixelsHigh() != v.frameHeight()) {
            m_target = Texture::createWithPixels(v.frameWidth(), v.frameHeight(), std::vector<uint32_t>(n));
            m_renderer = createPixmanRenderer(m_target.get());
        }
        m_renderer->setClip(nullptr);
        m_renderer->clear(Color4F{0, 0, 0, 1});
        const PixelRect design = v.designArea();  // the bars stay black
        m_renderer->setClip(&design);
        if (Scene* s = d.getRunningScene()) s->visit(*m_renderer, v.designToTarget(), 255);
        m_pixels.assign(m_target->data(), m_target->data() + n);
        return m_pixels;
    }

private:
    RefPtr<Texture> m_target;
    std::unique_ptr<Renderer> m_renderer;
    std::vector<uint32_t> m_pixels;
};

// Equal pixels, or where they differ and what was redrawn.
::testing::AssertionResult samePixels(const uint32_t* got, const std::vector<uint32_t>& want, int width,
                                      const FrameDamage& damage) {
    if (std::memcmp(got, want.data(), want.size() * 4) == 0) return ::testing::AssertionSuccess();
    size_t first = 0, count = 0;
    for (size_t i = 0; i < want.size(); ++i)
        if (got[i] != want[i] && count++ == 0) first = i;
    auto result = ::testing::AssertionFailure();
    result << count << " pixels differ, the first at (" << first % size_t(width) << ", " << first / size_t(width)
           << "): " << std::hex << got[first] << " instead of " << want[first] << std::dec << "; redrawn:";
    for (const PixelRect& r : damage.rects) result << " " << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
    return result;
}

TEST_P(FrameDamageTest, EveryFrameEqualsAFullRedraw) {
    const PlayCase& c = GetParam();
    if (c.threads) FramePainter::setThreads(c.threads);
    launch(c.frameW, c.frameH);
    ASSERT_TRUE(startAutoplay(c.level));
    Director& d = Director::getInstance();
    FullRedraw reference;
    int partial = 0, unchanged = 0, checked = 0, whole = 0, steady = 0;
    for (int f = 0; f < int(c.to * 60) && autoplayTick() == AutoplayState::Playing; ++f) {
        const bool check = f >= int(c.from * 60);
        d.step(gdtest::kFrame, check);
        if (!check) continue;
        const FrameDamage& damage = d.getFrameDamage();
        long long area = 0;
        for (const PixelRect& r : damage.rects) area += r.area();
        if (!damage.changed) ++unchanged;
        else if (area < (long long)c.frameW * c.frameH) ++partial;
        // Outside scene changes a frame redraws what its pictures changed: a canvas painted,
        // a mask spread or wiped away redraws the strokes, not the canvas.
        if (!d.isInTransition() && !ispaintpopupopen) {
            ++steady;
            whole += area * 100 >= (long long)c.frameW * c.frameH * 95;
        }
        const Texture* fb = d.getFramebuffer();
        ASSERT_NE(fb, nullptr);
        ASSERT_TRUE(samePixels(fb->data(), reference.draw(), c.frameW, damage))
            << c.level << ": frame " << f << " at " << d.getTotalTime() << " s differs from a full redraw";
        ++checked;
    }
    // The run really exercised partial redraws, and frames with nothing to draw.
    EXPECT_GT(checked, 600);
    EXPECT_GT(partial, checked / 4);
    EXPECT_GT(unchanged, 0);
    EXPECT_LE(whole, steady / 50) << whole << " of " << steady << " frames of play redrawn whole";
}

// Every level, studio included, at an odd letterbox (1000 x 1100: a scale that puts no picture
// on whole pixels) and at twice the design size; at the design size the underarm level in two
// halves, the legs' masks spread and wiped away, and the face's masks and cream; a tablet's
// frame, drawn in many bands, on one thread and on four (the same pixels). Each case is a test
// of its own, so ctest runs them side by side.
std::vector<PlayCase> playCases() {
    std::vector<PlayCase> cases = {{"underarms", 768, 1024, 0, 34}, {"underarms", 768, 1024, 34, 3600},
                                   {"legs", 768, 1024, 20, 62},     {"face", 768, 1024, 25, 70},
                                   {"legs", 1200, 1600, 0, 24, 1},  {"legs", 1200, 1600, 0, 24, 4}};
    for (const char* level : {"legs", "back", "face", "feet", "hands", "underarms"})
        for (auto [w, h] : {std::pair{1000, 1100}, std::pair{1536, 2048}}) cases.push_back({level, w, h, 0, 3600});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, FrameDamageTest, ::testing::ValuesIn(playCases()), [](const auto& test) {
    const PlayCase& c = test.param;
    return c.level + "_" + std::to_string(c.frameW) + "x" + std::to_string(c.frameH) + "_from_" +
           std::to_string(int(c.from)) + (c.threads ? "_threads_" + std::to_string(c.threads) : "");
});

}  // namespace
