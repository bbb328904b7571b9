// Sprites, render textures, labels and particle systems drawn into small canvases.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FontFallback.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/FileSizeLimit.h"
#include "support/Harness.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Gives a test its own temporary folder, with assets/ to read from and writable/ to save into, and
// points the global FileUtils at them. Trace lines are caught in memory so that tests can count
// events.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gd_drawing_XXXXXX";
        // mkdtemp fills in the X's in place, so the template must be a writable array. The slash
        // added next is relied on wherever a name is appended to m_dir.
        m_dir = mkdtemp(tmpl);
        m_dir += "/";
        fs::create_directories(m_dir + "assets/fonts");
        fs::create_directories(m_dir + "writable");
        FileUtils::instance().setAssetPaths({m_dir + "assets"});
        FileUtils::instance().setWritablePath(m_dir + "writable");
        setLogToStderr(false);
        trace::captureToMemory(true);
        trace::clearMemory();
    }
    void TearDown() override {
        // The pool is drained first, so that autoreleased nodes drop their textures before the
        // cache is emptied. Emptying the cache keeps a picture of this test from being served to a
        // later one that uses the same name.
        AutoreleasePool::instance().drain();
        TextureCache::instance().removeAllTextures();
        trace::captureToMemory(false);
        trace::clearMemory();
        setLogToStderr(true);
        fs::remove_all(m_dir);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on return. Folders are not created: a name such as fx/spark.png needs its folder made
    // beforehand.
    void writeAsset(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(m_dir + "assets/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The pixel is 0xAARRGGBB, so 0xFFFF0000 gives an opaque red picture.
    void writePicture(const std::string& name, int w, int h, uint32_t pixel) {
        std::vector<uint32_t> px(size_t(w) * size_t(h), pixel);
        writeAsset(name, image::encodePNG(w, h, px.data()));
    }
    // Counts lines that contain the text, not occurrences within a line. Log lines are captured
    // beside events, so a needle meant for one kind of event has to include its quoted "ev" part.
    static int countEvents(const std::string& needle) {
        int n = 0;
        for (const std::string& line : trace::memoryLines()) n += line.find(needle) != std::string::npos;
        return n;
    }
    std::string m_dir;
};

struct Canvas {
    RefPtr<Texture> texture;
    std::unique_ptr<Renderer> renderer;
    Canvas(int w, int h)
        : texture(Texture::createWithPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0))),
          renderer(createPixmanRenderer(texture.get())) {}
    uint32_t at(int x, int y) const { return texture->pixelAt(x, y); }
    void draw(Node* n) { n->visit(*renderer, AffineTransform::identity(), 255); }
};

}  // namespace

TEST_F(DrawingTest, SpriteTakesPictureSizeAndMissingFileShowsPlaceholder) {
    writePicture("box.png", 12, 8, 0xFFFF0000u);
    Sprite* s = Sprite::create("box.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(12, 8));
    EXPECT_EQ(countEvents("\"missing\""), 0);

    // A file that is not found must still give a usable sprite with a size, so that callers need
    // no null check; the loss shows in the placeholder and the trace.
    Sprite* missing = Sprite::create("nowhere/ghost.png");
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(missing->getTexture(), nullptr);
    EXPECT_TRUE(missing->getTexture()->isPlaceholder());
    EXPECT_GT(missing->getContentSize().width, 0);
    EXPECT_EQ(countEvents("\"ev\":\"missing\",\"file\":\"nowhere/ghost.png\""), 1);
    EXPECT_EQ(countEvents("ghost.png"), 2);  // the log line and the missing event
}

TEST_F(DrawingTest, SpriteDrawsCentredWithFlipColourAndOpacity) {
    // Left half red, right half blue.
    std::vector<uint32_t> px(4 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) px[size_t(y * 4 + x)] = x < 2 ? 0xFFFF0000u : 0xFF0000FFu;
    RefPtr<Texture> t(Texture::createWithPixels(4, 2, px));
    Canvas c(8, 8);
    Sprite* s = Sprite::createWithTexture(t.get());
    s->setPosition(4, 4);  // anchor in the middle: covers (2,3)-(6,5)
    c.draw(s);
    // One pixel from each colour half, then one just left of the sprite and one just above it, to
    // catch an offset of a single pixel.
    EXPECT_EQ(c.at(2, 3), 0xFFFF0000u);
    EXPECT_EQ(c.at(5, 4), 0xFF0000FFu);
    EXPECT_EQ(c.at(1, 3), 0u);
    EXPECT_EQ(c.at(2, 2), 0u);

    // Flipping mirrors the picture inside its box and must not move the box.
    Rect before = s->getBoundingBox();
    s->setFlippedX(true);
    EXPECT_EQ(s->getBoundingBox(), before);
    c.draw(s);
    EXPECT_EQ(c.at(2, 3), 0xFF0000FFu);
    EXPECT_EQ(c.at(5, 4), 0xFFFF0000u);

    // A fresh canvas is needed here: at half opacity the earlier picture would show through and
    // spoil the numbers.
    Canvas d(8, 8);
    s->setFlippedX(false);
    s->setColor(Color3B{0, 255, 255});
    s->setOpacity(128);
    d.draw(s);
    // Stored colours are premultiplied by alpha. Red times cyan leaves no colour, so only the
    // alpha of 128 remains; the tolerance of 1 << 24 is one step of alpha.
    EXPECT_NEAR(double(d.at(2, 3)), double(0x80000000u), double(1u << 24)) << "red tinted cyan is black at half";
    // Blue passes the cyan tint whole and is then scaled by the opacity: 255 * 128 / 255 = 128.
    EXPECT_NEAR(double(d.at(5, 4) & 0xFF), 128, 2);
    EXPECT_NEAR(double(d.at(5, 4) >> 24), 128, 2);
}

TEST_F(DrawingTest, FramesSwitchPictureAndSize) {
    RefPtr<Texture> sheet(Texture::createWithPixels(8, 4, std::vector<uint32_t>(32, 0xFFFFFFFFu)));
    SpriteFrame* a = SpriteFrame::createWithTexture(sheet.get(), Rect(0, 0, 4, 4));
    SpriteFrame* b = SpriteFrame::createWithTexture(sheet.get(), Rect(4, 0, 2, 3));
    Sprite* s = Sprite::createWithSpriteFrame(a);
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    EXPECT_TRUE(s->isFrameDisplayed(a));
    // The content size follows the frame, from 4x4 to 2x3, though both frames lie on the same
    // texture.
    s->setDisplayFrame(b);
    EXPECT_EQ(s->getContentSize(), Size(2, 3));
    EXPECT_TRUE(s->isFrameDisplayed(b));
    EXPECT_FALSE(s->isFrameDisplayed(a));
    Animation* anim = Animation::createWithSpriteFrames({a, b}, 0.25f);
    anim->setLoops(3);
    // Two frames of 0.25 s, played three times: 2 * 0.25 * 3 = 1.5.
    EXPECT_FLOAT_EQ(anim->getDuration(), 1.5f);
}

TEST_F(DrawingTest, RenderTextureVisitIgnoresAncestorsTransforms) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    RefPtr<Texture> white(Texture::createWithPixels(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu)));
    // A brush inside a moved, scaled, rotated parent.
    RefPtr<Node> parent(Node::create());
    // If any of these three settings reached the drawing, the brush would be moved, enlarged or
    // turned, and the pixel checks below would fail.
    parent->setPosition(100, 50);
    parent->setScale(3);
    parent->setRotation(30);
    Node* holder = Node::create();
    holder->setPosition(4, 4);  // own transform: applies
    parent->addChild(holder);
    Sprite* brush = Sprite::createWithTexture(white.get());
    brush->setPosition(2, 2);  // descendant's transform: applies
    holder->addChild(brush);

    rt->begin();
    // visit() without arguments draws to the current renderer, which begin() sets and end() takes
    // away again.
    holder->visit();
    rt->end();
    // Brush centre at design (6,6): pixels x 5..6, rows 16-7..16-6 = 9..10.
    const Texture* t = rt->getTexture();
    int painted = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) painted += t->pixelAt(x, y) != 0;
    // Exactly the 2x2 brush: a scaled or turned one would cover a different number of pixels.
    EXPECT_EQ(painted, 4);
    EXPECT_EQ(t->pixelAt(5, 9), 0xFFFFFFFFu);
    EXPECT_EQ(t->pixelAt(6, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Renderer::current(), nullptr);

    // Outside begin/end, visit() draws nowhere.
    rt->clear(0, 0, 0, 0);
    holder->visit();
    EXPECT_EQ(rt->getTexture()->pixelAt(5, 9), 0u);
}

TEST_F(DrawingTest, RenderTextureShowsAsCentredSpriteAndErases) {
    RenderTexture* rt = RenderTexture::create(4, 4);
    rt->beginWithClear(0, 1, 0, 1);
    rt->end();
    Canvas c(8, 8);
    rt->setPosition(4, 4);
    c.draw(rt);
    EXPECT_EQ(c.at(2, 2), 0xFF00FF00u);
    EXPECT_EQ(c.at(5, 5), 0xFF00FF00u);
    EXPECT_EQ(c.at(1, 1), 0u);
    EXPECT_EQ(c.at(6, 6), 0u);

    // The eraser brush clears where it is opaque.
    RefPtr<Texture> white(Texture::createWithPixels(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu)));
    RefPtr<Sprite> eraser(Sprite::createWithTexture(white.get()));
    eraser->setBlendFunc(BlendFunc::ERASE);
    eraser->setPosition(1, 1);
    rt->begin();
    eraser->visit();
    rt->end();
    std::vector<uint8_t> rgba = rt->readPixelsRGBA();
    EXPECT_EQ(rgba[(2 * 4 + 0) * 4 + 3], 0);  // bottom-left 2x2 erased (rows 2..3 from the top)
    EXPECT_EQ(rgba[(3 * 4 + 1) * 4 + 3], 0);
    EXPECT_EQ(rgba[(0 * 4 + 0) * 4 + 3], 255);  // the rest kept
    EXPECT_EQ(rgba[(3 * 4 + 2) * 4 + 1], 255);
}

TEST_F(DrawingTest, RenderTextureSavesPngAndJpegAtomicallyWithSaveEvent) {
    RenderTexture* rt = RenderTexture::create(10, 6);
    rt->beginWithClear(1, 0, 0, 1);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("photo.png", RenderTexture::Format::PNG));
    ASSERT_TRUE(rt->saveToFile("photo.jpg", RenderTexture::Format::JPEG));
    EXPECT_EQ(countEvents("\"ev\":\"save\",\"file\":\"photo.png\""), 1);
    EXPECT_EQ(countEvents("\"ev\":\"save\",\"file\":\"photo.jpg\""), 1);
    for (const char* name : {"photo.png", "photo.jpg"}) {
        auto d = image::decodeFile(m_dir + "writable/" + name);
        ASSERT_TRUE(d) << name;
        EXPECT_EQ(d->width, 10);
        EXPECT_EQ(d->height, 6);
        // Pixel 20 is the start of the third row in a picture 10 wide. JPEG is lossy, so red is
        // checked by limits and not by its exact value.
        EXPECT_GT((d->pixels[20] >> 16) & 0xFF, 240u) << name;
        EXPECT_LT(d->pixels[20] & 0xFF, 16u) << name;
    }
    {
        // The disk fills up part-way through a new version: the old picture stays whole.
        gdtest::FileSizeLimit full(16);
        rt->clear(0, 1, 0, 1);
        EXPECT_FALSE(rt->saveToFile("photo.png"));
    }
    auto kept = image::decodeFile(m_dir + "writable/photo.png");
    ASSERT_TRUE(kept);
    // The failed save was of a green picture, so exact red proves that the old file was not
    // touched.
    EXPECT_EQ(kept->pixels[20], 0xFFFF0000u);
    // A save that fails must also clean up after itself and leave no temporary file in the folder.
    for (const auto& entry : fs::directory_iterator(m_dir + "writable"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);

    // Saving again under the same name: a sprite made afterwards shows the new picture.
    Sprite* shown = Sprite::create(m_dir + "writable/photo.png");
    EXPECT_EQ(shown->getTexture()->pixelAt(0, 0), 0xFFFF0000u);
    // The first sprite has put this path into the texture cache, so the save has to make the cache
    // forget it; otherwise the next sprite would still be red.
    rt->clear(0, 0, 1, 1);
    ASSERT_TRUE(rt->saveToFile("photo.png"));
    Sprite* again = Sprite::create(m_dir + "writable/photo.png");
    EXPECT_EQ(again->getTexture()->pixelAt(0, 0), 0xFF0000FFu);

    // A name that climbs out of the writable folder is refused, and so is a render texture with a
    // side of zero.
    EXPECT_FALSE(rt->saveToFile("../escape.png"));
    EXPECT_EQ(RenderTexture::create(0, 5), nullptr);
}

TEST_F(DrawingTest, LabelRasterisesTextAndFallsBackToADefaultFont) {
    // The fixture's fonts folder is empty, so the named font cannot come from the assets and the
    // label has to fall back. The text must still be drawn, with one log line about it.
    Label* l = Label::createWithTTF("Hello", "Carter One", 32);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->getTexture(), nullptr);
    const Size one = l->getContentSize();
    EXPECT_GT(one.width, 40);
    EXPECT_GT(one.height, 20);
    int inked = 0;
    const Texture* t = l->getTexture();
    for (int y = 0; y < t->getPixelsHigh(); ++y)
        for (int x = 0; x < t->getPixelsWide(); ++x) inked += (t->pixelAt(x, y) >> 24) > 128;
    EXPECT_GT(inked, 50);
    EXPECT_EQ(countEvents("Carter One"), 1);  // one line about the missing font

    // The new text is drawn again at once: two equal lines double the height, within rounding, and
    // leave the width as it was.
    l->setString("Hello\nHello");
    EXPECT_NEAR(l->getContentSize().height, 2 * one.height, 2);
    EXPECT_FLOAT_EQ(l->getContentSize().width, one.width);

    // Wrapped into a box: no line wider than the box.
    Label* boxed = Label::createWithTTF("one two three four five six", "Carter One", 20, Size(90, 0));
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, 90);
    EXPECT_GT(boxed->getContentSize().height, 3 * 20);
}

// Counts pixels more than half opaque, which leaves out the faint edges of the letters. A label
// without a texture counts as 0.
int inkedPixels(const Label* l) {
    int inked = 0;
    const Texture* t = l->getTexture();
    for (int y = 0; t && y < t->getPixelsHigh(); ++y)
        for (int x = 0; x < t->getPixelsWide(); ++x) inked += (t->pixelAt(x, y) >> 24) > 128;
    return inked;
}

// The label's own font is Latin; the Devanagari comes from an installed font that has it,
// shaped (the conjunct and the vowel signs), not drawn as missing-glyph boxes.
TEST_F(DrawingTest, LabelDrawsADevanagariWordWithoutMissingGlyphBoxes) {
    Label* hindi = Label::createWithTTF("स्टिकर चुनो", "Carter One", 32);
    ASSERT_NE(hindi, nullptr);
    EXPECT_EQ(hindi->getMissingGlyphCount(), 0);
    EXPECT_GT(inkedPixels(hindi), 200);
    EXPECT_EQ(countEvents("no installed font"), 0);

    // A character no font has still draws the box, and is counted and logged once.
    Label* none = Label::createWithTTF("\uE000\uE001", "Carter One", 32);
    EXPECT_EQ(none->getMissingGlyphCount(), 2);
    // Draws the same text again at another size, which must not log the lack of a font a second
    // time.
    none->setFontSize(30);
    EXPECT_EQ(countEvents("no installed font"), 1);
}

// A fallback font is taken only for a character it has. The shipped Devanagari font is offered
// for every character the label's font lacks; for one that no font has, the label keeps its own
// font's missing-glyph box and its own line, and that font is not pulled into the line.
TEST_F(DrawingTest, FallbackFontOnlyForCharactersItHas) {
    fs::copy_file(std::string(GD_TEST_ASSETS) + "/fonts/Noto Sans Devanagari.ttf",
                  m_dir + "assets/fonts/Noto Sans Devanagari.ttf");
    const Size latin = Label::createWithTTF("AB", "Carter One", 32)->getContentSize();
    Label* none = Label::createWithTTF("A\uE000B", "Carter One", 32);
    EXPECT_EQ(none->getMissingGlyphCount(), 1);
    EXPECT_FLOAT_EQ(none->getContentSize().height, latin.height);
    // The shipped font does join the line for a character it has (its line is taller).
    Label* hindi = Label::createWithTTF("A\u0905B", "Carter One", 32);
    EXPECT_EQ(hindi->getMissingGlyphCount(), 0);
    EXPECT_GT(hindi->getContentSize().height, latin.height);

    // Whatever an installed font offers for a character has it.
    fs::remove(m_dir + "assets/fonts/Noto Sans Devanagari.ttf");
    for (char32_t cp : {char32_t(0xE000), char32_t(0x10FFFD), char32_t(0x0905), char32_t(0x4E2D)})
        for (const FontFile& f : fallbackFontsFor(cp)) {
            FT_Library lib = nullptr;
            ASSERT_EQ(FT_Init_FreeType(&lib), 0);
            FT_Face face = nullptr;
            ASSERT_EQ(FT_New_Face(lib, f.path.c_str(), f.index, &face), 0) << f.path;
            EXPECT_NE(FT_Get_Char_Index(face, FT_ULong(cp)), 0u)
                << f.path << " offered for U+" << std::hex << unsigned(cp);
            FT_Done_Face(face);
            FT_Done_FreeType(lib);
        }
}

// Kerning comes from the font's GPOS table through the shaper: a kerned pair is narrower
// than its two letters apart.
TEST_F(DrawingTest, LabelKernsPairsFromTheFont) {
    for (const char* pair : {"AV", "To"}) {
        const std::string s = pair;
        // The margin of 2 at size 60 keeps rounding of the three widths from passing as kerning.
        float together = Label::createWithTTF(s, "Carter One", 60)->getContentSize().width;
        float apart = Label::createWithTTF(s.substr(0, 1), "Carter One", 60)->getContentSize().width +
                      Label::createWithTTF(s.substr(1), "Carter One", 60)->getContentSize().width;
        EXPECT_LT(together, apart - 2) << pair;
    }
}

TEST_F(DrawingTest, ParticlesRepeatUnderTheSameSeed) {
    // The picture is named relative to the particle file's own folder, so spark.png is found as
    // fx/spark.png. The two blend numbers have to read as ADDITIVE.
    const char* plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><real>60</real>
  <key>duration</key><real>-1</real>
  <key>emitterType</key><integer>0</integer>
  <key>angle</key><real>90</real><key>angleVariance</key><real>40</real>
  <key>speed</key><real>80</real><key>speedVariance</key><real>20</real>
  <key>gravityx</key><real>0</real><key>gravityy</key><real>-50</real>
  <key>radialAcceleration</key><real>5</real><key>tangentialAcceleration</key><real>3</real>
  <key>particleLifespan</key><real>1.5</real><key>particleLifespanVariance</key><real>0.5</real>
  <key>startParticleSize</key><real>12</real><key>startParticleSizeVariance</key><real>4</real>
  <key>finishParticleSize</key><real>2</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>
  <key>startColorBlue</key><real>0.2</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>sourcePositionVariancex</key><real>10</real><key>sourcePositionVariancey</key><real>0</real>
  <key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
  <key>textureFileName</key><string>spark.png</string>
</dict></plist>)";
    fs::create_directories(m_dir + "assets/fx");
    // The pair of pointers builds the byte vector without the string's closing zero.
    writeAsset("fx/sparks.plist", {plist, plist + std::strlen(plist)});
    writePicture("fx/spark.png", 8, 8, 0xFFFFFFFFu);

    // Seeds before the system is made, so that whatever it draws at random, on creation or later,
    // repeats. The steps are a fixed 1/60 s, since real time would make runs differ.
    auto run = [&](uint64_t seed) {
        random::seed(seed);
        RefPtr<ParticleSystem> ps(ParticleSystem::create("fx/sparks.plist"));
        EXPECT_TRUE(ps->isLoaded());
        EXPECT_EQ(ps->getBlendFunc(), BlendFunc::ADDITIVE);
        ps->setPosition(32, 20);
        for (int i = 0; i < 45; ++i) ps->update(1.0f / 60);
        Canvas c(64, 64);
        c.draw(ps.get());
        // Copies the pixels out, because the canvas and its texture end with this call.
        return std::vector<uint32_t>(c.texture->data(), c.texture->data() + 64 * 64);
    };
    std::vector<uint32_t> a = run(42), b = run(42), other = run(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    // Two blank canvases would be equal too, so this makes sure that something was drawn.
    size_t lit = 0;
    for (uint32_t p : a) lit += p != 0;
    EXPECT_GT(lit, 20u);
    EXPECT_EQ(countEvents("\"missing\""), 0);
}

TEST_F(DrawingTest, ParticleSystemStopsRestartsAndEmitsFromWhereTheEmitterIs) {
    RefPtr<ParticleSystem> ps(ParticleSystem::createWithTotalParticles(50));
    ps->setEmissionRate(100);
    ps->setLife(10);
    ps->setDuration(0.2f);
    for (int i = 0; i < 30; ++i) ps->update(1.0f / 60);
    EXPECT_FALSE(ps->isActive());  // ran its duration
    size_t emitted = ps->getParticleCount();
    // 100 a second for 0.2 s gives 20, well under the total of 50. With a life of 10 s none has
    // died by now, although 0.5 s have passed.
    EXPECT_NEAR(double(emitted), 20, 2);
    for (int i = 0; i < 10; ++i) ps->update(1.0f / 60);
    EXPECT_EQ(ps->getParticleCount(), emitted);  // stopped: live ones stay, no new ones

    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
    ps->setDuration(ParticleSystem::DURATION_INFINITY);
    ps->setPosition(100, 0);
    // Six steps of 1/60 s at 100 a second give about ten particles at each of the two places.
    for (int i = 0; i < 6; ++i) ps->update(1.0f / 60);
    ps->setPosition(-100, 0);
    for (int i = 0; i < 6; ++i) ps->update(1.0f / 60);
    // Free movement: the earlier particles stay where they were emitted.
    int right = 0, left = 0;
    // The start of a particle is where the emitter stood when it was born. Were it to follow the
    // emitter, all would now count as left.
    for (const auto& p : ps->particles()) (p.start.x > 0 ? right : left)++;
    EXPECT_GT(right, 0);
    EXPECT_GT(left, 0);
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
}

// Cut off, absent and empty files all give a system that exists but does nothing, so a scene that
// uses one keeps running. The log has to say which file it was and why.
TEST_F(DrawingTest, UnreadableParticleFileGivesInactiveSystemAndMissingEvent) {
    writeAsset("broken.plist", {'<', 'p', 'l', 'i'});
    writeAsset("empty.plist", {});
    const std::pair<const char*, const char*> cases[] = {
        {"broken.plist", "particle file broken.plist cannot be read: "},
        {"absent.plist", "particle file absent.plist cannot be read: file not found"},
        {"empty.plist", "particle file empty.plist cannot be read: the file is empty"},
    };
    for (const auto& [name, said] : cases) {
        trace::clearMemory();
        ParticleSystem* ps = ParticleSystem::create(name);
        ASSERT_NE(ps, nullptr);
        EXPECT_FALSE(ps->isLoaded());
        EXPECT_FALSE(ps->isActive());
        // Updating a system that did not load must be harmless and emit nothing.
        ps->update(0.5f);
        EXPECT_EQ(ps->getParticleCount(), 0u);
        EXPECT_EQ(countEvents(std::string("\"ev\":\"missing\",\"file\":\"") + name + "\""), 1) << name;
        EXPECT_EQ(countEvents(said), 1) << name;
    }
}

TEST_F(DrawingTest, ParticlePictureNamedOutsideTheAssetFoldersIsRefused) {
    // A red picture beside the asset folder, where a hostile particle file points.
    std::vector<uint32_t> red(4 * 4, 0xFFFF0000u);
    std::vector<uint8_t> png = image::encodePNG(4, 4, red.data());
    std::ofstream(m_dir + "outside.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    for (const std::string& picture :
         {std::string("../outside.png"), std::string("fx/../../outside.png"), m_dir + "outside.png"}) {
        trace::clearMemory();
        const std::string plist =
            "<plist><dict><key>maxParticles</key><real>5</real><key>textureFileName</key>"
            "<string>" +
            picture + "</string></dict></plist>";
        writeAsset("hostile.plist", {plist.begin(), plist.end()});
        RefPtr<ParticleSystem> ps(ParticleSystem::create("hostile.plist"));
        ASSERT_TRUE(ps && ps->isLoaded()) << picture;
        ASSERT_TRUE(ps->getTexture());
        EXPECT_NE(ps->getTexture()->pixelAt(0, 0), 0xFFFF0000u) << picture << " was read";
        EXPECT_EQ(countEvents("particle file hostile.plist: picture \\\"" + picture + "\\\" refused"), 1) << picture;
    }
}

// ---- inside a running scene

TEST(ParticlesInScene, AdvanceOnlyInTheRunningSceneAndRemoveThemselvesWhenDone) {
    gdtest::Harness h;
    // Held here because the system removes itself from the scene later, and the test reads it
    // after that.
    RefPtr<ParticleSystem> ps(ParticleSystem::createWithTotalParticles(40));
    ps->setEmissionRate(200);
    ps->setLife(0.2f);
    ps->setDuration(0.1f);
    ps->setAutoRemoveOnFinish(true);
    h.step(10);
    EXPECT_EQ(ps->getParticleCount(), 0u) << "not in a scene yet: no time passes for it";

    Scene* scene = Scene::create();
    scene->addChild(ps.get());
    h.run(scene);
    h.step(6);
    // Six frames are 0.1 s, so about 20 have been emitted, and with a life of 0.2 s none has died
    // yet.
    EXPECT_GT(ps->getParticleCount(), 5u);
    // Thirty frames are 0.5 s, more than the 0.1 s of emission and the 0.2 s of life together.
    h.step(30);  // duration over, the last particles die, the system leaves its parent
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Further frames show that the scene runs on after a child has taken itself out.
    h.step(2);
}

TEST_F(DrawingTest, TurnedAndScaledSpritePaintsOnlyInsideItsBoundingBox) {
    RefPtr<Texture> white(Texture::createWithPixels(30, 12, std::vector<uint32_t>(360, 0xFFFFFFFFu)));
    for (float degrees : {25.0f, 90.0f, 200.0f}) {
        Canvas c(120, 120);
        Sprite* s = Sprite::createWithTexture(white.get());
        s->setPosition(60, 55);
        s->setScale(1.5f, 2.5f);
        s->setRotation(degrees);
        c.draw(s);
        const Rect box = s->getBoundingBox();
        int painted = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                if (c.at(x, y) == 0) continue;
                ++painted;
                // Takes the middle of the pixel and turns the row into a height from the bottom,
                // to match the bounding box.
                const float dx = x + 0.5f, dy = 120 - (y + 0.5f);
                // One unit of slack on each side allows for pixels that the turned edges only
                // partly cover.
                EXPECT_TRUE(dx > box.getMinX() - 1 && dx < box.getMaxX() + 1 && dy > box.getMinY() - 1 &&
                            dy < box.getMaxY() + 1)
                    << degrees << ": " << x << "," << y;
            }
        // The scale makes 30x12 into 45x30 = 1350, which turning does not change. Without this
        // check an empty canvas would pass the loop above.
        EXPECT_NEAR(painted, 45 * 30, 150) << degrees;  // the picture's drawn area
    }
}

TEST(RoundFadeFrame, ShowsTheIncomingSceneOnlyInsideTheGrowingCircle) {
    gdtest::Harness h;
    Scene* a = Scene::create();
    a->addChild(LayerColor::create(Color4B{255, 0, 0, 255}));
    h.run(a);
    Scene* b = Scene::create();
    b->addChild(LayerColor::create(Color4B{0, 255, 0, 255}));
    Director::getInstance().replaceScene(TransitionRoundFade::create(1.0f, b));
    h.step(15);  // first half: the red scene closing
    // Steps move the fade on; the frame is drawn by hand before its pixels are read.
    Director::getInstance().drawFrame();
    Texture* fb = Director::getInstance().getFramebuffer();
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->pixelAt(384, 512), 0xFFFF0000u);
    EXPECT_EQ(fb->pixelAt(5, 5), 0xFF000000u);
    h.step(30);  // three quarters: the green scene opening, radius half the screen's diagonal
    Director::getInstance().drawFrame();
    EXPECT_EQ(fb->pixelAt(384, 512), 0xFF00FF00u);
    // The full radius is half the diagonal of 768x1024, sqrt(384^2 + 512^2) = 640. At three
    // quarters of the fade it is 320, so 300 above the centre is inside and 340 is outside.
    EXPECT_EQ(fb->pixelAt(384, 512 - 300), 0xFF00FF00u);
    EXPECT_EQ(fb->pixelAt(384, 512 - 340), 0xFF000000u);  // radius 0.5 * 640 = 320
    EXPECT_EQ(fb->pixelAt(0, 0), 0xFF000000u);
    // 75 frames in all, past the 60 of the fade, so the green scene fills the screen to the
    // corner.
    h.step(30);
    Director::getInstance().drawFrame();
    EXPECT_EQ(fb->pixelAt(0, 0), 0xFF00FF00u);
}

TEST_F(DrawingTest, RadiusModeParticlesCircleTheirEmissionPoint) {
    const char* plist = R"(<plist version="1.0"><dict>
  <key>maxParticles</key><integer>20</integer><key>duration</key><real>-1</real>
  <key>emitterType</key><integer>1</integer>
  <key>particleLifespan</key><real>2</real>
  <key>startParticleSize</key><real>4</real><key>finishParticleSize</key><real>-1</real>
  <key>angle</key><real>0</real><key>angleVariance</key><real>180</real>
  <key>maxRadius</key><real>50</real><key>minRadius</key><real>10</real>
  <key>rotatePerSecond</key><real>90</real>
  <key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>1</real>
</dict></plist>)";
    writeAsset("ring.plist", {plist, plist + std::strlen(plist)});
    RefPtr<ParticleSystem> ps(ParticleSystem::create("ring.plist"));
    ASSERT_TRUE(ps->isLoaded());
    // With the emission point at the origin, the length of a particle's position is its distance
    // from that point.
    ps->setPosition(0, 0);
    for (int i = 0; i < 60; ++i) ps->update(1.0f / 60);  // one second: about 10 emitted
    // Keeps the loop below from passing without a single particle to check.
    ASSERT_GT(ps->getParticleCount(), 5u);
    for (const auto& p : ps->particles()) {
        // The radius shrinks from 50 towards 10 over the 2 s life; size stays (finish -1).
        const float age = 2.0f - p.timeToLive;
        // The radius falls by 40 over 2 s, so by 20 a second: at age 1 it is 30. Turning by 90
        // degrees a second moves the particle round the circle but does not change this distance.
        EXPECT_NEAR(p.pos.length(), 50 - 20 * age, 0.5f);
        EXPECT_FLOAT_EQ(p.size, 4);
    }
}
