// Pixel checks of the pixman renderer on small canvases, the image codecs and the texture cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// The pixel is 0xAARRGGBB with the colour already multiplied by alpha, the form used by all the
// expected values in these tests.
RefPtr<Texture> solidTexture(int w, int h, uint32_t pixel) {
    return RefPtr<Texture>(Texture::createWithPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), pixel)));
}

struct Canvas {
    RefPtr<Texture> texture;
    std::unique_ptr<Renderer> renderer;
    Canvas(int w, int h, uint32_t fill)
        : texture(solidTexture(w, h, fill)), renderer(createPixmanRenderer(texture.get())) {}
    uint32_t at(int x, int y) const { return texture->pixelAt(x, y); }
};

// Takes in the whole texture, one unit per pixel, and leaves colour, opacity, blend and flips at
// their defaults for the test to change.
Quad quadOf(Texture* t, AffineTransform m) {
    Quad q;
    q.texture = t;
    q.texRect = Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh()));
    q.transform = m;
    return q;
}

// Shift 24 picks alpha, 16 red, 8 green and 0 blue.
int channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

// Each channel within `tol` of the expected premultiplied ARGB value.
::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tol = 2) {
    for (int s : {24, 16, 8, 0})
        if (std::abs(channel(actual, s) - channel(expected, s)) > tol) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X != 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    return ::testing::AssertionSuccess();
}

class TempFolder {
public:
    TempFolder() {
        char tmpl[] = "/tmp/gd_render_XXXXXX";
        path = mkdtemp(tmpl);
        path += "/";
    }
    ~TempFolder() { fs::remove_all(path); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(path + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string path;
};

// The trace buffer, the texture cache and the autorelease pool are shared by the whole process, so
// they are cleared around each test to keep event counts and cached pictures from carrying over.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        trace::captureToMemory(true);
        trace::clearMemory();
    }
    void TearDown() override {
        // The cache lets go of its textures first; the drain then releases those the pool still
        // holds.
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
        trace::captureToMemory(false);
        trace::clearMemory();
        setLogToStderr(true);
    }
    // Counts matching lines, not occurrences: a line that holds the needle twice still adds one.
    static int countEvents(const std::string& needle) {
        int n = 0;
        for (const std::string& line : trace::memoryLines()) n += line.find(needle) != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(RenderTest, HalfTransparentSpriteOverColourBlendsOnlyWhereItLands) {
    Canvas c(4, 4, 0xFF0000FFu);                          // opaque blue
    RefPtr<Texture> t = solidTexture(2, 2, 0x80800000u);  // red at half alpha, premultiplied
    c.renderer->drawQuad(quadOf(t.get(), AffineTransform::translation(1, 1)));
    // Design y 1..3 is pixel rows 1..2 counted from the top of a 4-high canvas.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_TRUE(near(c.at(x, y), inside ? 0xFF80007Fu : 0xFF0000FFu)) << x << "," << y;
        }
}

TEST_F(RenderTest, ColourTimesOpacity) {
    // The texel, tint and opacity go into the quad, and transient marks the tint as one used for a
    // single draw, as particles do. The expected result must not depend on which path handles the
    // tint.
    struct Case {
        const char* what;
        uint32_t texel;
        Color3B color;
        uint8_t opacity;
        bool transient;
        uint32_t expected;  // over opaque black
    };
    const Case cases[] = {
        {"plain", 0xFF808080u, Color3B::WHITE, 255, false, 0xFF808080u},
        {"opacity only", 0xFFFFFFFFu, Color3B::WHITE, 128, false, 0xFF808080u},
        {"tinted copy", 0xFF808080u, Color3B{0, 255, 128}, 255, false, 0xFF008040u},
        {"tinted copy at half", 0xFF808080u, Color3B{255, 0, 0}, 128, false, 0xFF400000u},
        {"white brush", 0xFFFFFFFFu, Color3B{255, 128, 0}, 255, false, 0xFFFF8000u},
        {"white brush at half", 0xFFFFFFFFu, Color3B{0, 0, 255}, 128, false, 0xFF000080u},
        {"particle tint", 0xFF808080u, Color3B{255, 0, 255}, 128, true, 0xFF400040u},
    };
    for (const Case& k : cases) {
        Canvas c(3, 3, 0xFF000000u);
        RefPtr<Texture> t = solidTexture(3, 3, k.texel);
        Quad q = quadOf(t.get(), AffineTransform::identity());
        q.color = k.color;
        q.opacity = k.opacity;
        q.transientTint = k.transient;
        // For "tinted copy at half", red is 0x80 * 128 / 255 = 0x40 and the zero tint removes
        // green and blue. The black underneath adds no colour but brings alpha back to 0xFF.
        c.renderer->drawQuad(q);
        // The tolerance of 3 leaves room for the tint, the opacity and the blend each rounding.
        EXPECT_TRUE(near(c.at(1, 1), k.expected, 3)) << k.what;
    }
}

TEST_F(RenderTest, EraserClearsExactlyWhereTheBrushIsOpaque) {
    Canvas c(8, 8, 0xFF00FF00u);
    // A 4x4 brush: left half opaque, right half empty.
    std::vector<uint32_t> px(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px[size_t(y * 4 + x)] = x < 2 ? 0xFFFFFFFFu : 0u;
    RefPtr<Texture> brush(Texture::createWithPixels(4, 4, px));
    // Moved by (2, 2), the opaque half lands on columns 2 and 3. Design y 2 to 6 is rows 2 to 5 of
    // the 8-high canvas, whichever end is counted from.
    Quad q = quadOf(brush.get(), AffineTransform::translation(2, 2));
    // Erasing keeps the destination times one minus the brush's alpha: full alpha leaves 0 in
    // every channel, alpha included, and zero alpha leaves the green untouched. Both ends are
    // exact, so no tolerance is needed.
    q.blend = BlendFunc::ERASE;
    c.renderer->drawQuad(q);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool erased = x >= 2 && x < 4 && y >= 2 && y < 6;
            EXPECT_EQ(c.at(x, y), erased ? 0u : 0xFF00FF00u) << x << "," << y;
        }
    // Tinting a white brush must not turn the eraser into paint.
    Canvas d(4, 4, 0xFF00FF00u);
    RefPtr<Texture> white = solidTexture(2, 2, 0xFFFFFFFFu);
    Quad e = quadOf(white.get(), AffineTransform::translation(1, 1));
    e.blend = BlendFunc::ERASE;
    // Only the brush's alpha may count when erasing, so the red tint must leave no colour behind.
    e.color = Color3B{255, 0, 0};
    d.renderer->drawQuad(e);
    EXPECT_EQ(d.at(1, 1), 0u);
    EXPECT_EQ(d.at(0, 0), 0xFF00FF00u);
}

TEST_F(RenderTest, AdditiveBlendAddsAndSaturates) {
    Canvas c(2, 2, 0xFF804000u);
    RefPtr<Texture> t = solidTexture(2, 2, 0x80A06000u);
    Quad q = quadOf(t.get(), AffineTransform::identity());
    q.blend = BlendFunc::ADDITIVE;
    // Alpha 0x80 + 0x80 and red 0x80 + 0xA0 both pass 0xFF and must stop there instead of wrapping
    // into the next channel. Green 0x40 + 0x60 = 0xA0 still fits.
    c.renderer->drawQuad(q);
    EXPECT_TRUE(near(c.at(0, 0), 0xFFFFA000u));

    // The particle path (colour folded into each sample, a quarter turn plus a scale).
    Canvas d(4, 4, 0xFF402000u);
    // Transforms apply from right to left: the picture is doubled to 4 x 4, turned clockwise to y
    // -4 to 0, then lifted by 4, so it covers the whole canvas.
    Quad p = quadOf(t.get(), AffineTransform::translation(0, 4) * AffineTransform::rotationDegrees(90) *
                                 AffineTransform::scaling(2, 2));
    p.blend = BlendFunc::ADDITIVE;
    p.transientTint = true;
    p.color = Color3B{255, 128, 0};
    // Opacity scales alpha along with the colour. Red comes to 0x40 + 0x50 = 0x90 and green to
    // 0x20 + 0x18 = 0x38, while alpha saturates at 0xFF.
    p.opacity = 128;
    d.renderer->drawQuad(p);
    // 0x80A06000 tinted (1, 0.5, 0) at half: 0x40501800, added.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_TRUE(near(d.at(x, y), 0xFF903800u)) << x << "," << y;
}

TEST_F(RenderTest, UnsupportedBlendPairDrawsNormallyAndLogsOnce) {
    Canvas c(2, 2, 0xFF000000u);
    RefPtr<Texture> t = solidTexture(2, 2, 0xFFFF0000u);
    Quad q = quadOf(t.get(), AffineTransform::identity());
    q.blend = BlendFunc{0x306, 0x307};  // DST_COLOR, ONE_MINUS_DST_COLOR
    // Drawing twice shows that the second use of the pair adds no log line. With normal blending
    // the opaque red simply replaces the black.
    c.renderer->drawQuad(q);
    c.renderer->drawQuad(q);
    EXPECT_EQ(c.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(countEvents("not supported"), 1);
}

TEST_F(RenderTest, QuarterTurnsAndFlipsPlaceEveryPixel) {
    // A 3x2 picture with distinct pixels; rows top to bottom.
    std::vector<uint32_t> px = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u, 0xFF000006u};
    // The top row holds 1 2 3 and the bottom row 4 5 6, so a corner's value tells where it came
    // from.
    RefPtr<Texture> t(Texture::createWithPixels(3, 2, px));
    {
        // Rotated 90 degrees clockwise about the origin, then moved back on screen.
        Canvas c(2, 3, 0u);
        // Turning about the origin puts the picture at x 0 to 2 and y -3 to 0; lifting it by 3
        // fits it exactly to the 2 x 3 canvas.
        AffineTransform m = AffineTransform::translation(0, 3) * AffineTransform::rotationDegrees(90);
        c.renderer->drawQuad(quadOf(t.get(), m));
        // Clockwise: the picture's left column becomes the top row, read right to left.
        EXPECT_EQ(c.at(0, 0), 0xFF000004u);
        // The full result, from the top, is 4 1, then 5 2, then 6 3.
        EXPECT_EQ(c.at(1, 0), 0xFF000001u);
        EXPECT_EQ(c.at(0, 2), 0xFF000006u);
        EXPECT_EQ(c.at(1, 2), 0xFF000003u);
    }
    {
        Canvas c(3, 2, 0u);
        Quad q = quadOf(t.get(), AffineTransform::identity());
        // Mirrored left to right, the rows read 3 2 1 and 6 5 4.
        q.flipX = true;
        c.renderer->drawQuad(q);
        EXPECT_EQ(c.at(0, 0), 0xFF000003u);
        EXPECT_EQ(c.at(2, 1), 0xFF000004u);
        // The first flip is switched off so the second is tested alone. The picture is opaque, so
        // it covers the earlier draw, and the rows now read 4 5 6 over 1 2 3.
        q.flipX = false;
        q.flipY = true;
        c.renderer->drawQuad(q);
        EXPECT_EQ(c.at(0, 0), 0xFF000004u);
        EXPECT_EQ(c.at(2, 1), 0xFF000003u);
    }
    {
        // A sub-rectangle (the middle column) scaled by 180 degrees.
        Canvas c(1, 2, 0u);
        // A half turn sends the 1 x 2 piece to x -1 to 0 and y -2 to 0, and the translation brings
        // it back onto the canvas.
        Quad q = quadOf(t.get(), AffineTransform::translation(1, 2) * AffineTransform::rotationDegrees(180));
        // The transform acts on the piece from its own corner, not from its place in the texture;
        // otherwise the offset of 1 would push it off this one-column canvas. The column 2 over 5
        // comes out as 5 over 2.
        q.texRect = Rect(1, 0, 1, 2);
        c.renderer->drawQuad(q);
        EXPECT_EQ(c.at(0, 0), 0xFF000005u);
        EXPECT_EQ(c.at(0, 1), 0xFF000002u);
    }
}

TEST_F(RenderTest, RotatedScaledPictureStaysInsideItsBoundingBox) {
    for (float degrees : {30.0f, 135.0f, -70.0f}) {
        Canvas c(100, 100, 0u);
        RefPtr<Texture> t = solidTexture(20, 10, 0xFFFFFFFFu);
        // Read from the right: the picture's centre goes to the origin, it is scaled to 30 x 20,
        // turned, and placed with its centre at (50, 40).
        AffineTransform m = AffineTransform::translation(50, 40) * AffineTransform::rotationDegrees(degrees) *
                            AffineTransform::scaling(1.5f, 2.0f) * AffineTransform::translation(-10, -5);
        c.renderer->drawQuad(quadOf(t.get(), m));
        Rect box = m.applyToRect(Rect(0, 0, 20, 10));
        int drawn = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                if (c.at(x, y) == 0) continue;
                ++drawn;
                // Takes the pixel's centre and turns the row, counted from the top, into design y,
                // so it can be compared with the box.
                float dx = x + 0.5f, dy = 100 - (y + 0.5f);
                // One unit of slack allows for edge pixels that the slanted outline covers only in
                // part.
                EXPECT_TRUE(dx > box.getMinX() - 1 && dx < box.getMaxX() + 1 && dy > box.getMinY() - 1 &&
                            dy < box.getMaxY() + 1)
                    << degrees << ": " << x << "," << y;
            }
        // The painted area is the picture's area (30 x 20 = 600), give or take its edge.
        EXPECT_NEAR(drawn, 600, 120) << degrees;
        // Design y = 40 is row 100 - 40 = 60. Full alpha here rules out a gap in the middle, which
        // the area count could miss.
        EXPECT_EQ(c.at(50, 60) >> 24, 0xFFu) << degrees;  // the centre is covered
    }
}

TEST_F(RenderTest, AxisAlignedScaleCoversItsRectangleWithCrispEdges) {
    Canvas c(10, 10, 0u);
    RefPtr<Texture> t = solidTexture(4, 2, 0xFFFF0000u);
    // Scaling makes the 4 x 2 picture 8 x 6. The exact comparison below also rules out
    // half-blended pixels along its border, which filtering an enlarged picture could leave.
    c.renderer->drawQuad(quadOf(t.get(), AffineTransform::translation(1, 1) * AffineTransform::scaling(2, 3)));
    // Design (1,1)-(9,7): columns 1..8, rows 3..8 from the top.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 1 && x <= 8 && y >= 3 && y <= 8;
            EXPECT_EQ(c.at(x, y), inside ? 0xFFFF0000u : 0u) << x << "," << y;
        }
}

TEST_F(RenderTest, SolidQuadsFillAndCircleMaskBlackensOutside) {
    Canvas c(20, 20, 0u);
    // With no texture set, the quad is a solid fill: texRect gives its size, and colour and
    // opacity give the paint.
    Quad q;
    q.texRect = Rect(0, 0, 20, 20);
    q.color = Color3B{0, 0, 255};
    q.opacity = 255;
    c.renderer->drawQuad(q);
    EXPECT_EQ(c.at(10, 10), 0xFF0000FFu);
    // With a radius of 5 about (10, 10), pixel (13, 10) lies about 3.5 away and keeps its blue,
    // while (19, 10) lies about 9.5 away and turns opaque black.
    c.renderer->applyCircleMask(Vec2(10, 10), 5);
    EXPECT_EQ(c.at(10, 10), 0xFF0000FFu);
    EXPECT_EQ(c.at(0, 0), 0xFF000000u);
    EXPECT_EQ(c.at(19, 10), 0xFF000000u);
    EXPECT_EQ(c.at(13, 10), 0xFF0000FFu);
    // A radius of zero leaves no inside at all, so even the centre goes black.
    c.renderer->applyCircleMask(Vec2(10, 10), 0);
    EXPECT_EQ(c.at(10, 10), 0xFF000000u);

    // A rotated solid rectangle covers its centre and not the far corners.
    Canvas d(20, 20, 0u);
    Quad r;
    r.texRect = Rect(0, 0, 10, 10);
    r.color = Color3B::RED;
    // The square is centred on the origin before the turn, so it spins in place at (10, 10). Its
    // corners reach about 7.1 from there, well short of the canvas corners.
    r.transform = AffineTransform::translation(10, 10) * AffineTransform::rotationDegrees(45) *
                  AffineTransform::translation(-5, -5);
    d.renderer->drawQuad(r);
    EXPECT_EQ(d.at(10, 10), 0xFFFF0000u);
    EXPECT_EQ(d.at(0, 0), 0u);
    EXPECT_EQ(d.at(19, 19), 0u);
}

TEST_F(RenderTest, ClearWritesPremultipliedColour) {
    Canvas c(2, 2, 0xFFFFFFFFu);
    // Red is stored as 1 * 0.5 = 0x80 beside alpha 0x80. The clear replaces the old white;
    // blending over it would leave the pixel opaque.
    c.renderer->clear(Color4F{1, 0, 0, 0.5f});
    EXPECT_TRUE(near(c.at(1, 1), 0x80800000u, 1));
}

TEST_F(RenderTest, RenderTargetStackIsInnermostFirst) {
    Canvas a(1, 1, 0), b(1, 1, 0);
    EXPECT_EQ(Renderer::current(), nullptr);
    Renderer::pushCurrent(a.renderer.get());
    Renderer::pushCurrent(b.renderer.get());
    EXPECT_EQ(Renderer::current(), b.renderer.get());
    Renderer::popCurrent();
    EXPECT_EQ(Renderer::current(), a.renderer.get());
    // Only a is on the stack by now. Destroying it has to take its entry away, or current() would
    // hand out a pointer to a dead renderer.
    a.renderer.reset();  // a destroyed renderer leaves the stack
    EXPECT_EQ(Renderer::current(), nullptr);
    Renderer::popCurrent();  // unbalanced: a log line, no crash
    EXPECT_EQ(countEvents("without a matching begin"), 1);
}

// ---- codecs and the texture cache

namespace {
// Mixes opaque and half-transparent pixels, with the colour multiplied by alpha as textures store
// it: at (3, 0) alpha is 0x80 and red is 60 * 128 / 255 = 30.
std::vector<uint32_t> testPicture(int w, int h) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = (x + y) % 3 == 0 ? 0x80u : 0xFFu;
            uint32_t r = (uint32_t(x) * 20) * a / 255, g = (uint32_t(y) * 30) * a / 255, b = 0x40u * a / 255;
            px[size_t(y * w + x)] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    return px;
}
}  // namespace

TEST_F(RenderTest, PngAndJpegRoundTrips) {
    const int w = 7, h = 5;
    std::vector<uint32_t> px = testPicture(w, h);
    // PNG stores colour not multiplied by alpha, so saving divides by alpha and loading multiplies
    // again. The rounding in the half-transparent pixels is why the comparison allows 2.
    std::vector<uint8_t> png = image::encodePNG(w, h, px.data());
    auto d = image::decode(png);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->width, w);
    ASSERT_EQ(d->height, h);
    for (size_t i = 0; i < px.size(); ++i) EXPECT_TRUE(near(d->pixels[i], px[i], 2)) << i;

    // JPEG: opaque, lossy; a flat picture comes back close.
    std::vector<uint32_t> flat(16 * 16, 0xFF3080C0u);
    std::vector<uint8_t> jpg = image::encodeJPEG(16, 16, flat.data(), 95);
    auto j = image::decode(jpg);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->width, 16);
    EXPECT_TRUE(near(j->pixels[100], 0xFF3080C0u, 4));

    TempFolder dir;
    dir.write("a.png", png);
    dir.write("b.jpg", jpg);
    int rw = 0, rh = 0;
    EXPECT_TRUE(image::readSize(dir.path + "a.png", rw, rh));
    // Folds both sizes into one check: 7 * 100 + 5 = 705, and below 16 * 100 + 16 = 1616.
    EXPECT_EQ(rw * 100 + rh, 705);
    EXPECT_TRUE(image::readSize(dir.path + "b.jpg", rw, rh));
    EXPECT_EQ(rw * 100 + rh, 1616);
    // A file that is not there gives a zero size.
    EXPECT_EQ(TextureCache::imageSizeFromHeader(dir.path + "nothing.png"), Size::ZERO);
}

TEST_F(RenderTest, CacheLoadsByContentNotNameAndOnce) {
    TempFolder dir;
    FileUtils::instance().setAssetPaths({dir.path});
    std::vector<uint32_t> flat(8 * 4, 0xFF20A040u);
    dir.write("photo.png", image::encodeJPEG(8, 4, flat.data(), 95));  // JPEG data under a .png name
    Texture* t = TextureCache::instance().addImage("photo.png");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->getPixelsWide(), 8);
    EXPECT_EQ(t->getPixelsHigh(), 4);
    EXPECT_TRUE(near(t->pixelAt(3, 2), 0xFF20A040u, 4));
    // The same pointer shows that the second request was served from the cache.
    EXPECT_EQ(TextureCache::instance().addImage("photo.png"), t);
    EXPECT_EQ(countEvents("\"missing\""), 0);

    // The drain must come first: a reference still waiting in the pool would count as use and keep
    // the texture in the cache. After the removal, t must not be touched.
    AutoreleasePool::instance().drain();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().getTextureForKey("photo.png"), nullptr);
}

TEST_F(RenderTest, BrokenOrMissingPictureGivesPlaceholderAndMissingEvent) {
    TempFolder dir;
    FileUtils::instance().setAssetPaths({dir.path});
    std::vector<uint32_t> px = testPicture(32, 32);
    std::vector<uint8_t> png = image::encodePNG(32, 32, px.data());
    // Half the file keeps a valid start, so decoding begins and then fails. The garbage file fails
    // from its first bytes, and the absent one is never found.
    png.resize(png.size() / 2);
    dir.write("truncated.png", png);
    dir.write("garbage.png", {1, 2, 3, 4, 5});
    for (const char* name : {"truncated.png", "garbage.png", "absent.png"}) {
        // Cleared for each name, so the counts below belong to this file alone.
        trace::clearMemory();
        Texture* t = TextureCache::instance().addImage(name);
        ASSERT_NE(t, nullptr) << name;
        // Callers get a texture they can draw, with a width above zero, instead of null.
        EXPECT_TRUE(t->isPlaceholder()) << name;
        EXPECT_GT(t->getPixelsWide(), 0);
        EXPECT_EQ(countEvents(std::string("\"ev\":\"missing\",\"file\":\"") + name + "\""), 1) << name;
        // A file that exists but cannot be decoded logs two lines, and one that is not found logs
        // one.
        EXPECT_EQ(countEvents("\"ev\":\"log\""), name == std::string("absent.png") ? 1 : 2) << name;
    }
}

TEST_F(RenderTest, RewrittenFileInWritableFolderIsReadAgain) {
    TempFolder dir;
    FileUtils::instance().setAssetPaths({});
    FileUtils::instance().setWritablePath(dir.path);
    std::vector<uint32_t> a(4, 0xFFFF0000u), b(9, 0xFF0000FFu);
    ASSERT_TRUE(FileUtils::instance().writeToWritableFolder("shot.png", image::encodePNG(2, 2, a.data())));
    Texture* first = TextureCache::instance().addImage(dir.path + "shot.png");
    EXPECT_EQ(first->getPixelsWide(), 2);
    // The new picture is 3 x 3 instead of 2 x 2, so a stale cache entry would show up as a width
    // of 2. The path is unchanged, so the cache must notice the rewrite by something other than
    // the name.
    ASSERT_TRUE(FileUtils::instance().writeToWritableFolder("shot.png", image::encodePNG(3, 3, b.data())));
    Texture* second = TextureCache::instance().addImage(dir.path + "shot.png");
    EXPECT_EQ(second->getPixelsWide(), 3);
    EXPECT_EQ(second->pixelAt(0, 0), 0xFF0000FFu);
}

TEST_F(RenderTest, LargeOpaquePictureReplacesAndNoticesWhenItStopsBeingOpaque) {
    Canvas c(300, 300, 0xFFFF0000u);
    RefPtr<Texture> t = solidTexture(300, 300, 0xFF00FF00u);
    // Opaque throughout, the picture can simply overwrite what is there, and red turns to green.
    c.renderer->drawQuad(quadOf(t.get(), AffineTransform::identity()));
    EXPECT_EQ(c.at(10, 10), 0xFF00FF00u);
    // A hole punched into the picture (as a canvas gets erased) shows what is under it.
    t->data()[10 * 300 + 10] = 0;
    // The pixel was written straight into the buffer, so the texture has to be told. Anything
    // remembered about its being opaque must be worked out again, or the hole would be copied as
    // an empty pixel.
    t->markDirty();
    // The canvas is green from the first draw, so it is cleared to red to make clear what shows
    // through the hole.
    c.renderer->clear(Color4F{1, 0, 0, 1});
    c.renderer->drawQuad(quadOf(t.get(), AffineTransform::identity()));
    EXPECT_EQ(c.at(10, 10), 0xFFFF0000u);
    EXPECT_EQ(c.at(11, 10), 0xFF00FF00u);
}

TEST_F(RenderTest, SameNameInAnotherFolderIsAnotherPicture) {
    TempFolder one, two;
    std::vector<uint32_t> red(4, 0xFFFF0000u), blue(4, 0xFF0000FFu);
    one.write("pic.png", image::encodePNG(2, 2, red.data()));
    two.write("pic.png", image::encodePNG(2, 2, blue.data()));
    FileUtils::instance().setAssetPaths({one.path});
    EXPECT_EQ(TextureCache::instance().addImage("pic.png")->pixelAt(0, 0), 0xFFFF0000u);
    // The first texture is still cached when the folder changes, so a cache keyed by the bare name
    // would return red here instead of blue.
    FileUtils::instance().setAssetPaths({two.path});
    EXPECT_EQ(TextureCache::instance().addImage("pic.png")->pixelAt(0, 0), 0xFF0000FFu);
    FileUtils::instance().setAssetPaths({});
    // With no folder to search, neither cached picture may stand in for the name: the result is a
    // placeholder and one missing event.
    EXPECT_TRUE(TextureCache::instance().addImage("pic.png")->isPlaceholder());
    EXPECT_EQ(countEvents("\"ev\":\"missing\",\"file\":\"pic.png\""), 1);
}
