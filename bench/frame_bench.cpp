// How long one frame takes to draw. Keep the benchmark names: figures compare over time.
//   BM_FullFrameCopy    memcpy of one 768 x 1024 x 4 frame (the floor)
//   BM_RawPixmanFrame   a treatment-like frame as a list of composites issued straight to pixman
//   BM_TreatmentFrame   the same frame as a scene graph drawn by the engine
//   BM_BrushStroke500   500 stamps of a 48 px brush into a 768 x 1024 canvas (/0 paint, /1 erase)
// The treatment-like frame: a full-screen background scaled 1.0 x 1.3, one full-screen render
// texture, 80 sprites of 60 to 300 px (10 turned by arbitrary angles, 20 by quarter turns) and
// 300 additive particles.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"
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

RefPtr<Texture> opaque(int w, int h) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | uint32_t((x * 3) & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x80;
    return RefPtr<Texture>(Texture::createWithPixels(w, h, std::move(px)));
}

struct SpriteSpec {
    int w, h;
    float x, y, rotation;
};

// The fixed layout both frame benchmarks draw.
struct Layout {
    RefPtr<Texture> background = opaque(kW, 788);  // 788 * 1.3 covers the screen
    RefPtr<Texture> mask;                           // the full-screen painted canvas
    std::vector<RefPtr<Texture>> pictures;
    std::vector<SpriteSpec> sprites;
    RefPtr<Texture> dot = blob(32, 32, 0xFFFFFF);

    Layout() {
        std::vector<uint32_t> m(size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) m[size_t(y) * kW + size_t(x)] = ((x / 64 + y / 64) % 2) ? 0x80402010u : 0u;
        mask = RefPtr<Texture>(Texture::createWithPixels(kW, kH, std::move(m)));
        random::seed(7);
        for (int i = 0; i < 80; ++i) {
            int w = 60 + int(random::arc4random_uniform(241)), h = 60 + int(random::arc4random_uniform(241));
            pictures.push_back(blob(w, h, 0x3080C0 + uint32_t(i) * 0x010203));
            float rotation = 0;
            if (i < 10) rotation = 7.0f + 33.0f * float(i);     // arbitrary angles
            else if (i < 30) rotation = 90.0f * float(i % 4 + 1);  // quarter turns
            sprites.push_back({w, h, float(random::arc4random_uniform(kW)), float(random::arc4random_uniform(kH)), rotation});
        }
    }
};

Layout& layout() {
    static Layout* l = [] {
        setLogToStderr(false);
        return new Layout();
    }();
    return *l;
}

// Particle placements, the same for both frame benchmarks.
struct ParticleSpec {
    float x, y, size, rotation;
    Color3B color;
    uint8_t opacity;
};
std::vector<ParticleSpec> particleSpecs() {
    std::vector<ParticleSpec> out;
    random::seed(11);
    for (int i = 0; i < 300; ++i)
        out.push_back({384 + 200 * random::randomMinus1To1(), 300 + 150 * random::randomMinus1To1(),
                       16 + 24 * random::random01(), 360 * random::random01(),
                       Color3B{255, uint8_t(100 + i % 150), 40}, uint8_t(120 + i % 130)});
    return out;
}

void BM_FullFrameCopy(benchmark::State& state) {
    std::vector<uint32_t> a(size_t(kW) * kH, 0x12345678u), b(size_t(kW) * kH);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullFrameCopy);

// ---- the frame as hand-written pixman calls

pixman_transform_t affine(double a, double b, double c, double d, double tx, double ty) {
    pixman_f_transform_t f = {{{a, c, tx}, {b, d, ty}, {0, 0, 1}}};
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    return t;
}

// A copy of `src` turned clockwise by `quarters` quarter turns.
std::vector<uint32_t> turned(const Texture& src, int quarters, int& w, int& h) {
    const int sw = src.getPixelsWide(), sh = src.getPixelsHigh();
    quarters = ((quarters % 4) + 4) % 4;
    w = (quarters % 2) ? sh : sw;
    h = (quarters % 2) ? sw : sh;
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x, sy = y;
            if (quarters == 1) { sx = y; sy = sh - 1 - x; }
            if (quarters == 2) { sx = sw - 1 - x; sy = sh - 1 - y; }
            if (quarters == 3) { sx = sw - 1 - y; sy = x; }
            out[size_t(y) * size_t(w) + size_t(x)] = src.pixelAt(sx, sy);
        }
    return out;
}

void BM_RawPixmanFrame(benchmark::State& state) {
    Layout& L = layout();
    std::vector<uint32_t> fb(size_t(kW) * kH);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, fb.data(), kW * 4);
    pixman_image_t* bg = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, 788, L.background->data(), kW * 4);
    pixman_transform_t bgT = affine(1, 0, 0, 1 / 1.3, 0, 0);
    pixman_image_set_transform(bg, &bgT);
    pixman_image_set_filter(bg, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(bg, PIXMAN_REPEAT_PAD);

    struct Item {
        pixman_image_t* image;
        int x, y, w, h;
        bool transformed;
    };
    std::vector<std::vector<uint32_t>> keep;
    std::vector<Item> items;
    for (size_t i = 0; i < L.sprites.size(); ++i) {
        const SpriteSpec& s = L.sprites[i];
        Texture& t = *L.pictures[i];
        if (s.rotation != 0 && std::fmod(s.rotation, 90.0f) == 0) {
            int w = 0, h = 0;
            keep.push_back(turned(t, int(s.rotation / 90), w, h));
            pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, keep.back().data(), w * 4);
            items.push_back({img, int(std::floor(s.x - w / 2.0 + 0.5)), int(std::floor(kH - s.y - h / 2.0 + 0.5)), w, h, false});
        } else if (s.rotation != 0) {
            // Centre of the picture at (x, y); clockwise on screen is clockwise in pixels too.
            double r = s.rotation * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
            double cx = s.x, cy = kH - s.y;
            // destination -> source: rotate back about the centre.
            pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.w, s.h, t.data(), s.w * 4);
            double ox = s.w / 2.0 - (cs * cx + sn * cy), oy = s.h / 2.0 - (-sn * cx + cs * cy);
            pixman_transform_t tr = affine(cs, -sn, sn, cs, ox, oy);
            pixman_image_set_transform(img, &tr);
            double half = (std::fabs(cs) * s.w + std::fabs(sn) * s.h) / 2, halfH = (std::fabs(sn) * s.w + std::fabs(cs) * s.h) / 2;
            int x0 = int(std::floor(cx - half)), y0 = int(std::floor(cy - halfH));
            int w = int(std::ceil(cx + half)) - x0, h = int(std::ceil(cy + halfH)) - y0;
            pixman_image_set_filter(img, double(w) * h < 96.0 * 96.0 ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
            items.push_back({img, x0, y0, w, h, true});
        } else {
            pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.w, s.h, t.data(), s.w * 4);
            items.push_back({img, int(std::floor(s.x - s.w / 2.0 + 0.5)), int(std::floor(kH - s.y - s.h / 2.0 + 0.5)), s.w, s.h, false});
        }
    }
    pixman_image_t* dot = pixman_image_create_bits(PIXMAN_a8r8g8b8, 32, 32, L.dot->data(), 32 * 4);
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, L.mask->data(), kW * 4);
    std::vector<ParticleSpec> parts = particleSpecs();

    auto clip = [](int& x, int& y, int& w, int& h, int& sx, int& sy) {
        if (x < 0) { sx -= x; w += x; x = 0; }
        if (y < 0) { sy -= y; h += y; y = 0; }
        w = std::min(w, kW - x);
        h = std::min(h, kH - y);
        return w > 0 && h > 0;
    };
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, bg, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        for (const Item& it : items) {
            int x = it.x, y = it.y, w = it.w, h = it.h, sx = 0, sy = 0;
            if (it.transformed) {
                sx = x; sy = y;
                if (!clip(x, y, w, h, sx, sy)) continue;
                pixman_image_composite32(PIXMAN_OP_OVER, it.image, nullptr, dst, x, y, 0, 0, x, y, w, h);
            } else {
                if (!clip(x, y, w, h, sx, sy)) continue;
                pixman_image_composite32(PIXMAN_OP_OVER, it.image, nullptr, dst, sx, sy, 0, 0, x, y, w, h);
            }
        }
        pixman_image_composite32(PIXMAN_OP_OVER, mask, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        for (const ParticleSpec& p : parts) {
            double s = p.size / 32.0, r = p.rotation * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
            double cx = p.x, cy = kH - p.y;
            double ia = cs / s, ib = -sn / s, ic = sn / s, id = cs / s;
            pixman_transform_t tr = affine(ia, ib, ic, id, 16 - (ia * cx + ic * cy), 16 - (ib * cx + id * cy));
            pixman_image_set_transform(dot, &tr);
            pixman_image_set_filter(dot, PIXMAN_FILTER_NEAREST, nullptr, 0);
            int half = int(std::ceil(p.size * 0.75)) + 1;
            int x = int(cx) - half, y = int(cy) - half, w = 2 * half, h = 2 * half, sx = x, sy = y;
            if (!clip(x, y, w, h, sx, sy)) continue;
            pixman_image_composite32(PIXMAN_OP_ADD, dot, nullptr, dst, x, y, 0, 0, x, y, w, h);
        }
        benchmark::DoNotOptimize(fb.data());
    }
    for (Item& it : items) pixman_image_unref(it.image);
    pixman_image_unref(dot);
    pixman_image_unref(mask);
    pixman_image_unref(bg);
    pixman_image_unref(dst);
}
BENCHMARK(BM_RawPixmanFrame)->Unit(benchmark::kMillisecond);

// ---- the same frame through the engine

void BM_TreatmentFrame(benchmark::State& state) {
    Layout& L = layout();
    RefPtr<Texture> fb(Texture::createWithPixels(kW, kH, std::vector<uint32_t>(size_t(kW) * kH)));
    std::unique_ptr<Renderer> renderer = createPixmanRenderer(fb.get());

    RefPtr<Node> root(Node::create());
    Sprite* bg = Sprite::createWithTexture(L.background.get());
    bg->setAnchorPoint(Vec2::ZERO);
    bg->setScale(1.0f, 1.3f);
    root->addChild(bg);
    for (size_t i = 0; i < L.sprites.size(); ++i) {
        Sprite* s = Sprite::createWithTexture(L.pictures[i].get());
        s->setPosition(L.sprites[i].x, L.sprites[i].y);
        s->setRotation(L.sprites[i].rotation);
        root->addChild(s);
    }
    RenderTexture* canvas = RenderTexture::create(kW, kH);
    std::memcpy(canvas->getTexture()->data(), L.mask->data(), size_t(kW) * kH * 4);
    canvas->setPosition(kW / 2.0f, kH / 2.0f);
    root->addChild(canvas);

    // Particles: a system whose live particles are placed like the raw frame's.
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(300);
    ps->setTexture(L.dot.get());
    ps->setBlendFunc(BlendFunc::ADDITIVE);
    ps->setEmissionRate(100000);
    ps->setLife(100);
    ps->update(1.0f);
    std::vector<ParticleSpec> specs = particleSpecs();
    auto& live = const_cast<std::vector<ParticleSystem::Particle>&>(ps->particles());
    for (size_t i = 0; i < live.size() && i < specs.size(); ++i) {
        live[i].start = Vec2::ZERO;
        live[i].pos = Vec2(specs[i].x, specs[i].y);
        live[i].size = specs[i].size;
        live[i].rotation = specs[i].rotation;
        live[i].color = Color4F{specs[i].color.r / 255.0f, specs[i].color.g / 255.0f, specs[i].color.b / 255.0f,
                                specs[i].opacity / 255.0f};
    }
    root->addChild(ps);
    if (ps->getParticleCount() != 300) state.SkipWithError("particle system did not fill");

    for (auto _ : state) {
        root->visit(*renderer, AffineTransform::identity(), 255);
        benchmark::DoNotOptimize(fb->data());
    }
    AutoreleasePool::instance().drain();
}
BENCHMARK(BM_TreatmentFrame)->Unit(benchmark::kMillisecond);

void BM_BrushStroke500(benchmark::State& state) {
    const bool erase = state.range(0) == 1;
    RefPtr<RenderTexture> canvas(RenderTexture::create(kW, kH));
    canvas->clear(0.2f, 0.4f, 0.6f, 1.0f);
    RefPtr<Texture> brushPicture = blob(48, 48, 0xFFFFFF);
    RefPtr<Sprite> brush(Sprite::createWithTexture(brushPicture.get()));
    if (erase) brush->setBlendFunc(BlendFunc::ERASE);
    else brush->setColor(Color3B{220, 60, 90});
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
    AutoreleasePool::instance().drain();
}
BENCHMARK(BM_BrushStroke500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
