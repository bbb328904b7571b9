// One frame of each real scene, drawn whole, against a floor.
//   BM_Scene/<scene>/<W>x<H>       the director redrawing the whole frame (scene graph visited,
//                                  draw calls recorded, then drawn) at W x H pixels
//   BM_SceneStill/<scene>/768x1024 a frame where nothing changed (nothing is drawn)
//   BM_SceneFloor/<scene>/<W>x<H>  the same frame's pictures issued straight to pixman along its
//                                  best path for each: a plain copy or OVER of a picture already
//                                  scaled, tinted and turned the way it is drawn (opacity as a
//                                  solid mask), cropped to its coloured part, pixman's affine
//                                  path for true rotations
// Scenes: the six treatments, the studio over the face, the title and the level screen, each
// at a fixed moment of the autoplay with seed 0 (the same run as `--autoplay LEVEL`). Whole
// redraws on purpose: with damage tracking an unchanged frame costs nearly nothing, so this is
// the cost of a frame where everything changed. Counters: quads drawn, MB of scaled pictures.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "bench/BenchWork.h"
#include "app/Globals.h"
#include "app/SkeletonCache.h"
#include "app/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScaledPictures.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureVariants.h"
#include "engine/scene/Scene.h"
#include "autoplay/AutoplayRun.h"

using namespace eng;

namespace {

struct Moment {
    const char* scene;  // benchmark name
    const char* level;  // the autoplay run it is taken from
    std::function<bool()> reached;
    double after;  // seconds after `reached` first holds
};

bool running(const char* traceName) {
    Scene* s = Director::getInstance().getRunningScene();
    return s && s->getTraceName() == traceName && !Director::getInstance().isInTransition();
}

const std::vector<Moment>& moments() {
    static const std::vector<Moment> list = {
        {"legs", "legs", [] { return running("Phase_1_legView"); }, 12},
        {"back", "back", [] { return running("phase_2"); }, 12},
        {"face", "face", [] { return running("Face_Spa"); }, 12},
        {"feet", "feet", [] { return running("Leg_Spa"); }, 12},
        {"hands", "hands", [] { return running("phase_5_handSpa"); }, 12},
        {"underarms", "underarms", [] { return running("UnderArm"); }, 12},
        {"studio", "face", [] { return ispaintpopupopen; }, 3},
        {"title", "face", [] { return running("Main_Screen"); }, 2.5},
        {"levels", "face", [] { return running("Level_Screen"); }, 0.4},
    };
    return list;
}

// Plays the autoplay of the moment's level from launch to the moment (undrawn frames).
bool playTo(const Moment& m) {
    static const std::string writable = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "gd_scene_bench").string() + "/";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    setLogToStderr(false);
    Director::reset();
    TextureCache::instance().removeAllTextures();
    resetGlobals();
    clearSkeletonCacheForTests();
    random::seed(0);
    AudioEngine::install(AudioEngine::createRecordingBackend());
    FileUtils::instance().setAssetPaths({GD_TEST_ASSETS});
    FileUtils::instance().setWritablePath(writable);
    Director& d = Director::getInstance();
    d.setResolutionPolicy(ResolutionPolicy::ShowAll);
    if (!gameApplication()) {
        gameOnRendererInit(768, 1024);
    } else {
        d.setFrameSize(768, 1024);
        gameApplication()->applicationDidFinishLaunching();
    }
    if (!startAutoplay(m.level)) return false;
    double since = -1;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        if (autoplayTick() != AutoplayState::Playing) return false;
        d.step(1.0f / 60, false);
        if (since < 0 && m.reached()) since = d.getTotalTime();
        if (since >= 0 && d.getTotalTime() >= since + m.after - 1e-9) return true;
    }
    return false;
}

// ---- the floor

// Records the frame's quads instead of drawing them.
class QuadRecorder final : public Renderer {
public:
    QuadRecorder(Texture* target, int w, int h) : m_target(target), m_w(w), m_h(h) {}
    int width() const override { return m_w; }
    int height() const override { return m_h; }
    Texture* target() const override { return m_target; }
    void clear(const Color4F&) override {}
    void applyCircleMask(Vec2, float) override { ++masks; }
    void drawQuad(const Quad& q) override {
        // Pictures that draw nothing (faded out, or an empty canvas) are not composites.
        if (q.opacity > 0 && !(q.texture && detail::isTransparent(*q.texture))) quads.push_back(q);
    }
    std::vector<Quad> quads;
    int masks = 0;

private:
    Texture* m_target;
    int m_w, m_h;
};

pixman_op_t operatorFor(const BlendFunc& b) {
    if (b.dst == BlendFunc::ONE) return PIXMAN_OP_ADD;
    if (b.src == BlendFunc::ZERO) return PIXMAN_OP_OUT_REVERSE;
    return PIXMAN_OP_OVER;
}

// One composite of the floor, with everything it reads prepared beforehand.
struct Composite {
    pixman_op_t op = PIXMAN_OP_OVER;
    pixman_image_t* src = nullptr;
    pixman_image_t* mask = nullptr;
    int srcX = 0, srcY = 0, x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;  // replaces every pixel of its box
};

class Floor {
public:
    Floor(const std::vector<Quad>& quads, int W, int H) : m_w(W), m_h(H), m_pixels(size_t(W) * size_t(H)) {
        m_dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, m_pixels.data(), W * 4);
        for (const Quad& q : quads) add(q);
        // What the engine skips, the floor skips too: everything under the topmost opaque
        // picture that fills the frame, and clearing under the largest opaque picture.
        for (size_t i = m_composites.size(); i-- > 0;) {
            const Composite& c = m_composites[i];
            if (c.opaque && c.x == 0 && c.y == 0 && c.w == W && c.h == H) {
                m_composites.erase(m_composites.begin(), m_composites.begin() + long(i));
                break;
            }
        }
        const Composite* largest = nullptr;
        for (const Composite& c : m_composites)
            if (c.opaque && (!largest || c.w * c.h > largest->w * largest->h)) largest = &c;
        if (!largest) {
            m_clear.push_back({0, 0, W, H});
        } else {
            const Composite& b = *largest;
            for (PixelRect r : {PixelRect{0, 0, W, b.y}, PixelRect{0, b.y + b.h, W, H - b.y - b.h},
                                PixelRect{0, b.y, b.x, b.h}, PixelRect{b.x + b.w, b.y, W - b.x - b.w, b.h}})
                if (!r.empty()) m_clear.push_back(r);
        }
    }
    ~Floor() {
        for (pixman_image_t* i : m_owned) pixman_image_unref(i);
        pixman_image_unref(m_dst);
    }
    // Returns the pixels written: cleared or composited.
    long long draw() {
        long long written = 0;
        for (const PixelRect& r : m_clear) {
            written += r.area();
            for (int y = r.y; y < r.bottom(); ++y)
                std::fill_n(m_pixels.data() + size_t(y) * size_t(m_w) + size_t(r.x), size_t(r.w), 0xFF000000u);
        }
        for (const Composite& c : m_composites) {
            pixman_image_composite32(c.op, c.src, c.mask, m_dst, c.srcX, c.srcY, 0, 0, c.x, c.y, c.w, c.h);
            written += (long long)c.w * c.h;
        }
        return written;
    }
    size_t size() const { return m_composites.size(); }
    const uint32_t* pixels() const { return m_pixels.data(); }

private:
    pixman_image_t* own(pixman_image_t* i) {
        m_owned.push_back(i);
        return i;
    }
    pixman_image_t* opacityMask(uint8_t opacity) {
        if (opacity == 255) return nullptr;
        pixman_color_t c = {0, 0, 0, uint16_t(opacity * 257)};
        return own(pixman_image_create_solid_fill(&c));
    }

    void add(const Quad& q) {
        // Where it lands, in target pixels (top-left origin).
        const float w = q.texRect.size.width, h = q.texRect.size.height;
        AffineTransform toPixels = AffineTransform{1, 0, 0, -1, 0, float(m_h)} * q.transform;
        const Rect box = toPixels.applyToRect(Rect(0, 0, w, h));
        const int x0 = std::max(0, int(std::lround(box.getMinX()))), y0 = std::max(0, int(std::lround(box.getMinY())));
        const int x1 = std::min(m_w, int(std::lround(box.getMaxX()))),
                  y1 = std::min(m_h, int(std::lround(box.getMaxY())));
        if (x1 <= x0 || y1 <= y0) return;
        Composite c;
        c.op = operatorFor(q.blend);
        c.x = x0, c.y = y0, c.w = x1 - x0, c.h = y1 - y0;
        c.mask = opacityMask(q.opacity);
        if (!q.texture) {  // a coloured rectangle
            const unsigned a = q.opacity;
            pixman_color_t col = {uint16_t(q.color.r * a / 255 * 257), uint16_t(q.color.g * a / 255 * 257),
                                  uint16_t(q.color.b * a / 255 * 257), uint16_t(a * 257)};
            c.src = own(pixman_image_create_solid_fill(&col));
            c.mask = nullptr;
            c.opaque = q.opacity == 255 && c.op == PIXMAN_OP_OVER;
            m_composites.push_back(c);
            return;
        }
        const bool axisAligned = std::fabs(toPixels.b) < 1e-5f && std::fabs(toPixels.c) < 1e-5f;
        const bool quarterTurn = std::fabs(toPixels.a) < 1e-5f && std::fabs(toPixels.d) < 1e-5f;
        // The picture as it lands (scaled, tinted, turned, full opacity), drawn once by the
        // engine into a picture of the box: the copy the floor composites.
        Quad solo = q;
        solo.opacity = 255;
        solo.blend = BlendFunc::ALPHA_PREMULTIPLIED;
        solo.transientTint = false;
        solo.transform = AffineTransform::translation(-float(x0), -float(m_h - y1)) * q.transform;
        RefPtr<Texture> drawn(Texture::createWithPixels(c.w, c.h, std::vector<uint32_t>(size_t(c.w) * size_t(c.h))));
        createPixmanRenderer(drawn.get())->drawQuad(solo);
        if (axisAligned || quarterTurn) {
            // Only the part with any colour, in a block of its own: a clear pixel changes nothing
            // under OVER, ADD or OUT_REVERSE, so the best composite leaves the margins out.
            int vx0 = c.w, vx1 = 0, vy0 = c.h, vy1 = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    if (drawn->pixelAt(x, y) != 0) {
                        vx0 = std::min(vx0, x), vx1 = std::max(vx1, x + 1), vy0 = std::min(vy0, y), vy1 = y + 1;
                    }
            if (!(vx0 == 0 && vy0 == 0 && vx1 == c.w && vy1 == c.h)) {
                if (vx1 <= vx0) return;  // nothing of it shows
                std::vector<uint32_t> part(size_t(vx1 - vx0) * size_t(vy1 - vy0));
                for (int y = vy0; y < vy1; ++y)
                    std::copy_n(drawn->data() + size_t(y) * size_t(c.w) + size_t(vx0), vx1 - vx0,
                                part.data() + size_t(y - vy0) * size_t(vx1 - vx0));
                drawn = Texture::createWithPixels(vx1 - vx0, vy1 - vy0, std::move(part));
                c.x += vx0, c.y += vy0, c.w = vx1 - vx0, c.h = vy1 - vy0;
            }
            m_keep.push_back(drawn);
            c.src = own(pixman_image_create_bits(PIXMAN_a8r8g8b8, c.w, c.h, drawn->data(), c.w * 4));
            bool opaque = true;
            for (int i = 0; i < c.w * c.h && opaque; ++i) opaque = (drawn->data()[i] >> 24) == 0xFF;
            if (opaque && c.op == PIXMAN_OP_OVER && !c.mask) c.op = PIXMAN_OP_SRC;
            c.opaque = c.op == PIXMAN_OP_SRC;
            m_composites.push_back(c);
            return;
        }
        // A true rotation: pixman's affine path from the (tinted) picture itself.
        const Texture& t = *q.texture;
        const int rx = int(q.texRect.origin.x), ry = int(q.texRect.origin.y), rw = int(w), rh = int(h);
        std::vector<uint32_t> px(size_t(rw) * size_t(rh));
        for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x) {
                const uint32_t p =
                    t.pixelAt(std::min(rx + x, t.getPixelsWide() - 1), std::min(ry + y, t.getPixelsHigh() - 1));
                const unsigned a = p >> 24, r = ((p >> 16) & 255) * q.color.r / 255,
                               g = ((p >> 8) & 255) * q.color.g / 255, b = (p & 255) * q.color.b / 255;
                px[size_t(y) * size_t(rw) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
            }
        RefPtr<Texture> tinted(Texture::createWithPixels(rw, rh, std::move(px)));
        m_keep.push_back(tinted);
        // Texture pixel (top-left origin) -> quad space (y up) -> target pixels.
        const AffineTransform M = toPixels * AffineTransform{1, 0, 0, -1, 0, float(rh)};
        const AffineTransform inv = M.inverse();
        pixman_f_transform_t f = {{{inv.a, inv.c, inv.tx}, {inv.b, inv.d, inv.ty}, {0, 0, 1}}};
        pixman_transform_t pt;
        pixman_transform_from_pixman_f_transform(&pt, &f);
        c.src = own(pixman_image_create_bits(PIXMAN_a8r8g8b8, rw, rh, tinted->data(), rw * 4));
        pixman_image_set_transform(c.src, &pt);
        const bool large = double(c.w) * double(c.h) >= 96.0 * 96.0;
        pixman_image_set_filter(c.src, large ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        c.srcX = c.x;
        c.srcY = c.y;
        m_composites.push_back(c);
    }

    int m_w, m_h;
    std::vector<uint32_t> m_pixels;
    pixman_image_t* m_dst = nullptr;
    std::vector<pixman_image_t*> m_owned;
    std::vector<RefPtr<Texture>> m_keep;
    std::vector<Composite> m_composites;
    std::vector<PixelRect> m_clear;  // what is cleared to black first
};

// ---- the benchmarks

// The director at the moment, on a frame of w x h pixels drawn once; null (and the benchmark
// skipped) when the autoplay does not get there.
Director* openMoment(benchmark::State& state, const Moment& m, int w, int h) {
    if (!playTo(m)) {
        state.SkipWithError("the autoplay did not reach the moment");
        return nullptr;
    }
    Director& d = Director::getInstance();
    d.setFrameSize(float(w), float(h));
    d.invalidateFrame();
    d.drawFrame();
    return &d;
}

// The running scene's quads as drawn on the frame.
QuadRecorder recordQuads(Director& d, int w, int h) {
    QuadRecorder rec(d.getFramebuffer(), w, h);
    d.getRunningScene()->visit(rec, d.getViewport().designToTarget(), 255);
    return rec;
}

void BM_Scene(benchmark::State& state, const Moment* m, int w, int h) {
    Director* director = openMoment(state, *m, w, h);  // pictures seen once,
    if (!director) return;
    Director& d = *director;
    d.invalidateFrame();
    d.drawFrame();  // then scaled once
    // One whole frame an iteration: its pictures cover the frame at least once.
    benchwork::state(state, "frames_drawn", 1);
    benchwork::state(state, "pixels_composited", double(w) * double(h));
    benchwork::Drawn drawn;
    long long frames = 0;
    for (auto _ : state) {
        d.invalidateFrame();
        frames += d.drawFrame().changed;
    }
    drawn.report(state);
    benchwork::done(state, "frames_drawn", double(frames));
    state.counters["quads"] = double(recordQuads(d, w, h).quads.size());
    state.counters["scaledMB"] = double(detail::ScaledPictures::instance().bytes()) / (1 << 20);
}

// A frame where nothing changed: the scene visited and its draw calls matched, nothing drawn
// (what a still screen costs the window each frame).
void BM_SceneStill(benchmark::State& state, const Moment* m, int w, int h) {
    Director* d = openMoment(state, *m, w, h);
    if (!d) return;
    benchwork::state(state, "frames_still", 1);
    long long still = 0;
    for (auto _ : state) {
        if (d->drawFrame().changed) state.SkipWithError("a still frame reported a change");
        else ++still;
    }
    benchwork::done(state, "frames_still", double(still));
}

void BM_SceneFloor(benchmark::State& state, const Moment* m, int w, int h) {
    Director* d = openMoment(state, *m, w, h);
    if (!d) return;
    const QuadRecorder rec = recordQuads(*d, w, h);
    if (rec.masks) state.SkipWithError("a transition is running at this moment");
    Floor floor(rec.quads, w, h);
    benchwork::state(state, "pixels_written", double(w) * double(h));  // the frame, at least once
    long long written = 0;
    for (auto _ : state) {
        written += floor.draw();
        benchmark::DoNotOptimize(floor.pixels());
    }
    benchwork::done(state, "pixels_written", double(written));
    state.counters["quads"] = double(floor.size());
}

const int kSizes[][2] = {{768, 1024}, {1536, 2048}, {2048, 2732}};

int registerAll() {
    for (const Moment& m : moments())
        for (const auto& s : kSizes) {
            const std::string size = std::to_string(s[0]) + "x" + std::to_string(s[1]);
            benchmark::RegisterBenchmark(("BM_Scene/" + std::string(m.scene) + "/" + size).c_str(), BM_Scene, &m, s[0],
                                         s[1])
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_SceneFloor/" + std::string(m.scene) + "/" + size).c_str(), BM_SceneFloor,
                                         &m, s[0], s[1])
                ->Unit(benchmark::kMillisecond);
            if (s[0] == 768)
                benchmark::RegisterBenchmark(("BM_SceneStill/" + std::string(m.scene) + "/" + size).c_str(),
                                             BM_SceneStill, &m, s[0], s[1])
                    ->Unit(benchmark::kMicrosecond);
        }
    return 0;
}
[[maybe_unused]] const int registered = registerAll();

}  // namespace

BENCHMARK_MAIN();
