// Pictures scaled once: drawing from the scaled copy gives the pixels of a direct draw (within
// one colour step), the copies stay within their memory budget and go with their texture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScaledPictures.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

using namespace eng;
using detail::ScaledPictures;

namespace {

// Soft-edged, translucent, with detail in every channel: scaling shows in every pixel.
Texture* picture(int w, int h, unsigned seed) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned a = (x * 7 + y * 3 + seed) % 256, r = (x * 13 + seed) % (a + 1), g = (y * 5) % (a + 1),
                     b = ((x ^ y) + seed) % (a + 1);
            px[size_t(y) * size_t(w) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    return Texture::createWithPixels(w, h, std::move(px));
}

Texture* filled(int w, int h, uint32_t argb) {
    return Texture::createWithPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
}

// A w x h sheet, clear but for an opaque green patch at (x, y).
Texture* patchOnClearSheet(int w, int h, int x, int y, int pw, int ph) {
    std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
    for (int j = y; j < y + ph; ++j)
        for (int i = x; i < x + pw; ++i) px[size_t(j) * size_t(w) + size_t(i)] = 0xFF40A020u;
    return Texture::createWithPixels(w, h, std::move(px));
}

struct Target {
    RefPtr<Texture> texture;
    std::unique_ptr<Renderer> renderer;
    Target() : texture(filled(300, 260, 0xFF336699u)), renderer(createPixmanRenderer(texture.get())) {}
};

int largestStep(const Texture& a, const Texture& b) {
    int worst = 0;
    for (int i = 0; i < a.getPixelsWide() * a.getPixelsHigh(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int(a.data()[i] >> shift & 255) - int(b.data()[i] >> shift & 255)));
    return worst;
}

class ScaledPicturesTest : public gdtest::HarnessTest {
protected:
    void TearDown() override { ScaledPictures::instance().clear(); }
};

TEST_F(ScaledPicturesTest, DrawingFromTheScaledCopyGivesTheDirectPixels) {
    RefPtr<Texture> art(picture(90, 70, 1)), brush(filled(40, 40, 0x80808080u)),
        backdrop(filled(256, 256, 0xFF204060u));
    RefPtr<Texture> margins(patchOnClearSheet(90, 70, 31, 17, 23, 29));  // its copy keeps only the patch
    struct Case {
        const char* what;
        std::function<void(Sprite*)> set;
    };
    const Case cases[] = {
        {"squeezed", [](Sprite* s) { s->setScale(1.0f, 0.8f); }},
        {"stretched at a fraction of a pixel",
         [](Sprite* s) {
             s->setScale(1.3f);
             s->setPosition(120.37f, 99.81f);
         }},
        {"faded",
         [](Sprite* s) {
             s->setScale(0.7f, 1.1f);
             s->setOpacity(140);
         }},
        {"tinted",
         [](Sprite* s) {
             s->setScale(1.25f, 0.8f);
             s->setColor(Color3B{255, 120, 30});
         }},
        {"turned a quarter",
         [](Sprite* s) {
             s->setScale(0.9f, 1.2f);
             s->setRotation(90);
         }},
        {"mirrored",
         [](Sprite* s) {
             s->setScale(1.6f, 0.8f);
             s->setFlippedX(true);
         }},
        {"part of the picture",
         [](Sprite* s) {
             s->setTextureRect(Rect(10, 5, 50, 40));
             s->setScale(2.1f, 1.7f);
         }},
        {"added",
         [](Sprite* s) {
             s->setScale(1.4f, 0.9f);
             s->setBlendFunc(BlendFunc::ADDITIVE);
         }},
        {"erasing",
         [](Sprite* s) {
             s->setScale(1.4f, 0.9f);
             s->setBlendFunc(BlendFunc::ERASE);
         }},
        {"half off the target",
         [](Sprite* s) {
             s->setScale(3.0f, 2.5f);
             s->setPosition(280, 20);
         }},
    };
    for (Texture* tex : {art.get(), brush.get(), margins.get()}) {
        for (const Case& c : cases) {
            RefPtr<Sprite> s(Sprite::createWithTexture(tex));
            s->setPosition(150, 130);
            c.set(s.get());
            if (tex == brush.get()) s->setColor(Color3B{200, 50, 90});  // a white brush: drawn through its alpha
            // An opaque backdrop, stretched (drawn with SRC), under every case.
            RefPtr<Sprite> under(Sprite::createWithTexture(backdrop.get()));
            under->setAnchorPoint(Vec2::ZERO);
            under->setScale(1.2f, 1.05f);

            Target direct, cached;
            ScaledPictures::instance().clear();
            for (Node* n : {static_cast<Node*>(under.get()), static_cast<Node*>(s.get())}) {
                ScaledPictures::instance().clear();  // never seen before: drawn directly
                n->visit(*direct.renderer, AffineTransform::identity(), 255);
            }
            ScaledPictures::instance().clear();
            for (int frame = 0; frame < 3; ++frame) {  // seen, then scaled once and drawn from the copy
                ScaledPictures::instance().nextFrame();
                cached.renderer->clear(Color4F{0.2f, 0.4f, 0.6f, 1});
                under->visit(*cached.renderer, AffineTransform::identity(), 255);
                s->visit(*cached.renderer, AffineTransform::identity(), 255);
            }
            EXPECT_EQ(ScaledPictures::instance().pictures(), 2u) << c.what;
            EXPECT_LE(largestStep(*direct.texture, *cached.texture), 1) << c.what;
        }
    }
}

TEST_F(ScaledPicturesTest, ACopyKeepsOnlyThePartThatIsNotClear) {
    // A 23 x 29 patch on a 300 x 260 sheet, doubled: the copy is the patch's 46 x 58 (plus the
    // filter's edge), not the sheet's 600 x 520, and where it lies is where it is drawn.
    RefPtr<Texture> sheet(patchOnClearSheet(300, 260, 101, 73, 23, 29)), clear(filled(200, 200, 0));
    RefPtr<Texture> big(filled(700, 600, 0xFF000000u));
    std::unique_ptr<Renderer> r = createPixmanRenderer(big.get());
    ScaledPictures& cache = ScaledPictures::instance();
    for (Texture* tex : {sheet.get(), clear.get()}) {
        cache.clear();
        RefPtr<Sprite> s(Sprite::createWithTexture(tex));
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(10, 20);
        s->setScale(2.0f);
        for (int frame = 0; frame < 2; ++frame) {
            cache.nextFrame();
            s->visit(*r, AffineTransform::identity(), 255);
        }
        EXPECT_EQ(cache.pictures(), 1u);
        if (tex == sheet.get()) {
            EXPECT_GE(cache.bytes(), size_t(46 * 58 * 4));
            EXPECT_LE(cache.bytes(), size_t(50 * 62 * 4));
        } else {
            EXPECT_EQ(cache.bytes(), 0u) << "a clear picture keeps no pixels";
        }
    }
    // The doubled patch's top-left corner lands at target pixel (10 + 202, 600 - 20 - 520 + 146).
    EXPECT_EQ(big->pixelAt(212 + 3, 206 + 3), 0xFF40A020u);
    EXPECT_EQ(big->pixelAt(212 - 3, 206 + 3), 0xFF000000u);
    EXPECT_EQ(big->pixelAt(212 + 3, 206 - 3), 0xFF000000u);
    EXPECT_EQ(big->pixelAt(212 + 46 - 3, 206 + 58 - 3), 0xFF40A020u);
}

TEST_F(ScaledPicturesTest, TheCopiesStayWithinTheirBudgetAndGoWithTheirTexture) {
    // Each copy is 1800 x 1800 pixels, 12.4 MB: more than the budget holds.
    RefPtr<Texture> tex(picture(600, 600, 3));
    RefPtr<Texture> big(filled(1800, 1800, 0));
    std::unique_ptr<Renderer> r = createPixmanRenderer(big.get());
    RefPtr<Sprite> s(Sprite::createWithTexture(tex.get()));
    s->setAnchorPoint(Vec2::ZERO);
    ScaledPictures& cache = ScaledPictures::instance();
    for (int i = 0; i < 12; ++i) {
        s->setScale(3.0f + 0.001f * float(i));  // each a new scale: a picture of its own
        for (int frame = 0; frame < 2; ++frame) {
            cache.nextFrame();
            s->visit(*r, AffineTransform::identity(), 255);
        }
        EXPECT_LE(cache.bytes(), ScaledPictures::kMinBudgetBytes);
    }
    // As many as fit (the newest), not fewer.
    const size_t kept = cache.pictures();
    EXPECT_GE(kept, ScaledPictures::kMinBudgetBytes / (size_t(1800) * 1800 * 4));
    // Emptying the texture cache keeps the copies of a picture still drawn: they would be made
    // again at once. They go with the texture.
    TextureCache::instance().removeAllTextures();
    EXPECT_EQ(cache.pictures(), kept);
    s = nullptr;
    tex = nullptr;
    AutoreleasePool::instance().drain();
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(cache.pictures(), 0u);
}

}  // namespace
